"""check_labview_errors.py REGISTERS_JSON ERROR_FILE

LabVIEW's error file for the library, read as XML: the root is <nidocument>,
every <nierror> has a numeric code and a text, no code comes twice, and the
codes are exactly those of registers.json's two lists: 5000 + s for every
FTCSPI status s but 0, 6000 + r for every result r of the library's own,
and 5997 for a result that is none of them."""

import json
import sys
import xml.etree.ElementTree as ElementTree


def main(json_path: str, errors_path: str) -> int:
    with open(json_path, encoding="utf-8") as f:
        description = json.load(f)
    expected = {5000 + s["status"] for s in description["ftcspi_statuses"] if s["status"] != 0}
    expected |= {6000 + r["result"] for r in description["library_results"]}
    expected.add(5997)
    if not all(5000 <= code <= 9999 for code in expected):
        print(f"codes outside LabVIEW's user range 5000..9999: {sorted(expected)}")
        return 1

    root = ElementTree.parse(errors_path).getroot()
    problems = []
    if root.tag != "nidocument":
        problems.append(f"root element <{root.tag}>, not <nidocument>")
    codes = []
    for entry in root:
        if entry.tag == "nicomment":
            continue
        if entry.tag != "nierror":
            problems.append(f"element <{entry.tag}>")
            continue
        code = int(entry.get("code", "x"))
        codes.append(code)
        if not (entry.text or "").strip().startswith("VRX5120: "):
            problems.append(f"code {code}: text {entry.text!r}")
    if len(codes) != len(set(codes)):
        problems.append("a code comes twice")
    if set(codes) != expected:
        problems.append(
            f"codes missing: {sorted(expected - set(codes))}, not listed: {sorted(set(codes) - expected)}"
        )
    for problem in problems:
        print(f"{errors_path}: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
