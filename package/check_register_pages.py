"""check_register_pages.py REGISTERS_JSON PAGE
   check_register_pages.py REGISTERS_JSON --tool TOOL WORK

The register pages as a browser shows them. Headless Chromium loads each
page: its DOM has a row per register that read_reg reads back, showing the
register's address and its run's name, with cells spanning exactly bits
7..0; and its screenshot is not one colour.

PAGE is the register map. With --tool, the tool on a simulated chip of its
own (state file in WORK) writes the pages of `read --all --html` and of
`apply --verify --html` for a table one of whose rows fails: the read page
marks nothing, the verify page marks that register's row and no other, and
both show the bytes read. Exits 77 (skipped) when there is no chromium."""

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
    """The text, bit cells and marks of every map row (a <tr> with an id):
    cells of the classes writers and byte are no bits, the byte cells'
    text is kept apart."""

    def __init__(self) -> None:
        super().__init__()
        self.rows: dict[str, dict] = {}
        self.row: dict | None = None
        self.in_byte = False

    def handle_starttag(self, tag: str, attrs: list) -> None:
        attributes = dict(attrs)
        classes = (attributes.get("class") or "").split()
        if tag == "tr" and attributes.get("id"):
            self.row = {"text": "", "bits": 0, "bytes": "", "marked": "differs" in classes}
            self.rows[attributes["id"]] = self.row
        elif tag == "td" and self.row is not None:
            self.in_byte = "byte" in classes
            if "differs" in classes:
                self.row["marked"] = True
            if "writers" not in classes and not self.in_byte:
                self.row["bits"] += int(attributes.get("colspan", "1"))

    def handle_endtag(self, tag: str) -> None:
        if tag in ("td", "tr"):
            self.in_byte = False
        if tag == "tr":
            self.row = None

    def handle_data(self, data: str) -> None:
        if self.row is not None:
            self.row["text"] += data + " "
            if self.in_byte:
                self.row["bytes"] += data + " "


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


def check_page(description: dict, page: str, shot_name: str) -> tuple[Rows, list[str]]:
    """The rows of every register read back, and the screenshot's colours."""
    names = run_names(description)
    rows = Rows()
    rows.feed(chromium(page, "--dump-dom").decode("utf-8"))
    problems = []
    for address in description["read_back"]:
        row = rows.rows.get(f"r0x{address:02x}")
        if row is None:
            problems.append(f"{page}: register 0x{address:02x}: no row")
            continue
        words = row["text"].split()
        if words[:2] != [f"0x{address:02x}", names[address]]:
            problems.append(f"{page}: register 0x{address:02x} ({names[address]}) shows {words[:2]}")
        if row["bits"] != 8:
            problems.append(f"{page}: register 0x{address:02x}: cells for {row['bits']} bits")

    with tempfile.TemporaryDirectory() as scratch:
        shot = os.path.join(scratch, shot_name)
        chromium(page, f"--screenshot={shot}", "--window-size=1100,900")
        with open(shot, "rb") as f:
            colours = len(pixels(f.read()))
    if colours < 3:
        problems.append(f"{page}: the screenshot has {colours} colour(s): blank")
    print(f"{page}: {len(rows.rows)} registers shown, screenshot of {colours} colours")
    return rows, problems


def check_map(description: dict, page: str) -> list[str]:
    rows, problems = check_page(description, page, "register-map.png")
    if len(rows.rows) != len(description["read_back"]):
        problems.append(f"{len(rows.rows)} rows for {len(description['read_back'])} registers")
    return problems


def run_tool(tool: str, expected_exit: int, *arguments: str) -> None:
    result = subprocess.run([tool, "-q", "--state", "state", *arguments],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False,
                            timeout=600)
    if result.returncode != expected_exit:
        sys.exit(f"vrx5120 {' '.join(arguments)}: exit {result.returncode}, not "
                 f"{expected_exit}\n{result.stdout.decode()}{result.stderr.decode()}")


def check_tool_pages(description: dict, tool: str, work: str) -> list[str]:
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    os.chdir(work)
    run_tool(tool, 0, "--reset", "set", "TXCFG", "b7=1", "b5=1", "b4_2=4", "b1_0=3")
    run_tool(tool, 0, "read", "--all", "--html", "read.html")
    # The second row's transfer fails: register 0x0b keeps its 0.
    with open("t.csv", "w", encoding="ascii") as f:
        f.write("command,data\n0x01,0x93\n0x4b,0x12\n")
    run_tool(tool, 4, "--sim-fail", "2:4", "apply", "t.csv", "--verify", "--html", "verify.html")

    problems = []
    read, found = check_page(description, "read.html", "read.png")
    problems += found
    verify, found = check_page(description, "verify.html", "verify.png")
    problems += found
    if read.rows.get("r0x01", {}).get("bytes", "").split() != ["0xb3"]:
        problems.append(f"read.html: register 0x01 shows bytes {read.rows.get('r0x01')}")
    for row_id, row in read.rows.items():
        if row["marked"]:
            problems.append(f"read.html: {row_id} is marked")
    for row_id, row in verify.rows.items():
        if row["marked"] != (row_id == "r0x0b"):
            problems.append(f"verify.html: {row_id} is {'' if row['marked'] else 'not '}marked")
    if verify.rows.get("r0x0b", {}).get("bytes", "").split() != ["0x00", "0x12", "differs"]:
        problems.append(f"verify.html: register 0x0b shows {verify.rows.get('r0x0b')}")
    if verify.rows.get("r0x01", {}).get("bytes", "").split() != ["0x93", "0x93"]:
        problems.append(f"verify.html: register 0x01 shows {verify.rows.get('r0x01')}")
    return problems


def main(json_path: str, *arguments: str) -> int:
    if shutil.which("chromium") is None:
        print("no chromium: skipped")
        return SKIPPED
    with open(json_path, encoding="utf-8") as f:
        description = json.load(f)
    if arguments[0] == "--tool":
        problems = check_tool_pages(description, os.path.abspath(arguments[1]),
                                    os.path.abspath(arguments[2]))
    else:
        problems = check_map(description, arguments[0])
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
