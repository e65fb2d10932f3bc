"""check_register_map.py REGISTERS_JSON PAGE

The register map as a browser shows it: headless Chromium loads the page,
its DOM has one row per register that read_reg reads back, showing the
register's address and its run's name, with cells spanning exactly bits
7..0; and its screenshot is not one colour. Exits 77 (skipped) when there
is no chromium."""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from html.parser import HTMLParser

SKIPPED = 77


class Rows(HTMLParser):
    """The text and bit cells of every map row (a <tr> with an id)."""

    def __init__(self) -> None:
        super().__init__()
        self.rows: dict[str, dict] = {}
        self.row: dict | None = None
        self.in_cell = False

    def handle_starttag(self, tag: str, attrs: list) -> None:
        attributes = dict(attrs)
        if tag == "tr" and attributes.get("id"):
            self.row = {"text": "", "bits": 0}
            self.rows[attributes["id"]] = self.row
        elif tag == "td" and self.row is not None:
            if attributes.get("class") != "writers":
                self.row["bits"] += int(attributes.get("colspan", "1"))

    def handle_endtag(self, tag: str) -> None:
        if tag == "tr":
            self.row = None

    def handle_data(self, data: str) -> None:
        if self.row is not None:
            self.row["text"] += data + " "


def chromium(page: str, *arguments: str) -> bytes:
    with tempfile.TemporaryDirectory() as profile:
        result = subprocess.run(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu",
             f"--user-data-dir={profile}", *arguments,
             "file://" + os.path.abspath(page)],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False, timeout=600)
    if result.returncode != 0:
        sys.exit(f"chromium {' '.join(arguments)} failed: {result.stderr.decode()}")
    return result.stdout


def pixels(png: bytes) -> set[bytes]:
    """The distinct pixel values of an 8-bit, non-interlaced PNG."""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("the screenshot is not a PNG")
    position, data = 8, b""
    width = height = channels = 0
    while position < len(png):
        length, kind = struct.unpack(">I4s", png[position:position + 8])
        chunk = png[position + 8:position + 8 + length]
        position += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            if depth != 8 or interlace != 0 or colour not in (0, 2, 4, 6):
                sys.exit(f"screenshot PNG: depth {depth}, colour {colour}, interlace {interlace}")
            channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
        elif kind == b"IDAT":
            data += chunk
    raw = zlib.decompress(data)
    stride = width * channels
    previous = bytearray(stride)
    seen: set[bytes] = set()
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            upper_left = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - upper_left
                a, b, c = abs(guess - left), abs(guess - up), abs(guess - upper_left)
                nearest = left if a <= b and a <= c else up if b <= c else upper_left
                line[i] = (line[i] + nearest) & 0xFF
        for x in range(0, stride, channels):
            seen.add(bytes(line[x:x + channels]))
        previous = line
    return seen


def run_names(description: dict) -> dict[int, str]:
    runs = [block["run"] for block in description["blocks"]]
    runs += [step["run"] for step in description["write_reg"]["steps"]]
    runs += [entry["run"] for steps in description["test_registers"].values() for entry in steps]
    return {address: run["name"] for run in runs for address in run["registers"]}


def main(json_path: str, page: str) -> int:
    if shutil.which("chromium") is None:
        print("no chromium: skipped")
        return SKIPPED
    with open(json_path, encoding="utf-8") as f:
        description = json.load(f)
    names = run_names(description)

    rows = Rows()
    rows.feed(chromium(page, "--dump-dom").decode("utf-8"))
    problems = []
    for address in description["read_back"]:
        row = rows.rows.get(f"r0x{address:02x}")
        if row is None:
            problems.append(f"register 0x{address:02x}: no row")
            continue
        words = row["text"].split()
        if words[:2] != [f"0x{address:02x}", names[address]]:
            problems.append(f"register 0x{address:02x} ({names[address]}) shows {words[:2]}")
        if row["bits"] != 8:
            problems.append(f"register 0x{address:02x}: cells for {row['bits']} bits")
    if len(rows.rows) != len(description["read_back"]):
        problems.append(f"{len(rows.rows)} rows for {len(description['read_back'])} registers")

    with tempfile.TemporaryDirectory() as scratch:
        shot = os.path.join(scratch, "register-map.png")
        chromium(page, f"--screenshot={shot}", "--window-size=1100,900")
        with open(shot, "rb") as f:
            colours = len(pixels(f.read()))
    if colours < 3:
        problems.append(f"the screenshot has {colours} colour(s): blank")

    for problem in problems:
        print(problem)
    print(f"{len(rows.rows)} registers shown, screenshot of {colours} colours")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
