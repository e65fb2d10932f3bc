"""The guides' tables of facts that registers.json holds (the exports'
registers, the field limits, the results and FTCSPI's status names) and of
the USB counts that ftdi_usb_round_trips measures, made from those.

Each table stands in its document between a BEGIN and an END line:

    <!-- BEGIN generated KIND: ... -->
    | ... |
    <!-- END generated KIND -->

Columns the data does not give (measured times, what a status usually
means, notes) are written by hand and kept, row by row, from the table as it
stands; a hand cell left empty is a fault. Without --update this fails when
a document's table differs from the one made here; with --update it writes
the tables into the documents.

Usage: guide_tables.py --json registers.json [--round-trips PROGRAM]
                       [--update] DOCUMENT...
PROGRAM is ftdi_usb_round_trips: without it the USB counts that only it
measures are kept as they stand and the others are made from registers.json.
"""

import argparse
import json
import re
import subprocess
import sys
from pathlib import Path

BEGIN = re.compile(r"^<!-- BEGIN generated ([a-z-]+): .*-->$")
NOTE = "made by describe/guide_tables.py from {source}; {hand}do not edit by hand"


class Fault(Exception):
    pass


def hexes(registers):
    """Registers in sending order: 0x00, or 0x06..0x03 for a run."""
    if len(registers) == 1:
        return f"0x{registers[0]:02x}"
    return f"0x{registers[0]:02x}..0x{registers[-1]:02x}"


def singles(registers):
    """Registers each of a run of its own, consecutive ones joined:
    0x10..0x14, 0x19."""
    groups = []
    for register in registers:
        if groups and register == groups[-1][-1] + 1:
            groups[-1].append(register)
        else:
            groups.append([register])
    return ", ".join(hexes([g[0], g[-1]] if len(g) > 1 else g) for g in groups)


def code(text):
    return f"`{text}`"


class Tables:
    """Every kind of table: its columns, its source, and its rows as
    (key, [cells]) with None for a cell written by hand."""

    def __init__(self, description, round_trips):
        self.j = description
        self.round_trips = round_trips
        self._counts = None

    def kinds(self):
        return {
            "export-registers": self.export_registers,
            "field-limits": self.field_limits,
            "library-results": self.library_results,
            "ftcspi-statuses": self.ftcspi_statuses,
            "usb-counts": self.usb_counts,
            "listing-counts": self.listing_counts,
        }

    def blocks(self):
        return {b["export"]: b for b in self.j["blocks"]}

    def export_registers(self, _keys):
        """Which registers each export writes or reads, and its waits."""
        blocks = self.blocks()
        steps = self.j["write_reg"]["steps"]
        tests = self.j["test_registers"]
        rows = []
        for export in self.j["exports"]:
            name = export["name"]
            waits = None
            if name in blocks:
                registers = hexes(blocks[name]["run"]["registers"])
            elif name == "write_reg":
                registers = f"the {len(steps)} runs of the block exports, one after the other"
                waits = f"{self.j['write_reg']['total_wait_ms']} ms"
            elif name == "read_reg":
                registers = f"one register, or it and {len(self.j['read_back'])} more"
            elif name == "load_excel":
                registers = "one table row"
            elif name in tests:
                registers = singles(r for t in self.runs_of(tests[name]) for r in t["run"]["registers"])
            else:
                raise Fault(f"registers.json: export {name} is of no kind the table knows")
            rows.append((code(name), [registers, waits]))
        return ["Function", "Registers", "Waits"], rows, "registers.json (Waits but write_reg's by hand)"

    @staticmethod
    def runs_of(entry):
        return entry if isinstance(entry, list) else [entry]

    def field_limits(self, _keys):
        """Every field a block export or write_reg limits."""
        wr = {s["run"]["name"]: s["run"] for s in self.j["write_reg"]["steps"]}
        rows = []
        for export, block in self.blocks().items():
            own = {f["member"]: f for f in block["run"]["fields"]}
            other = {f["member"]: f for f in wr.get(block["run"]["name"], {"fields": []})["fields"]}
            for member in own:
                mine, theirs = own[member], other.get(member)
                if mine["limit"] is None and (theirs is None or theirs["limit"] is None):
                    continue

                def limit(field):
                    if field is None or field["limit"] is None:
                        return "none"
                    back = ", written back" if field["written_back"] else ""
                    return f"{field['limit']:#x}{back}"

                rows.append((f"{code(export)} {code(member)}", [limit(mine), limit(theirs)]))
        return ["Field", "Limit of its export", "Limit in `write_reg`"], rows, "registers.json"

    def library_results(self, _keys):
        """The library's results: 0, its own codes, and FTCSPI's statuses."""
        success = next(s["name"] for s in self.j["ftcspi_statuses"] if s["status"] == 0)
        rows = [("0", [success, None])]
        for result in self.j["library_results"]:
            rows.append((str(result["result"]), [result["name"], None]))
        rows.append(("other", ["the FTCSPI status", None]))
        return ["Result", "Name", "Meaning"], rows, "registers.json (Meaning by hand)"

    def ftcspi_statuses(self, keys):
        """FTCSPI's statuses that the table names (the rows are chosen by
        hand), with their names."""
        names = {str(s["status"]): s["name"] for s in self.j["ftcspi_statuses"]}
        rows = []
        for key in keys:
            statuses = [k.strip() for k in key.split(",")]
            unknown = [s for s in statuses if s not in names]
            if unknown:
                raise Fault(f"no FTCSPI status {', '.join(unknown)} in registers.json")
            rows.append((key, [", ".join(names[s] for s in statuses), None]))
        return ["Status", "Name", "Usually means"], rows, "registers.json (the rows and Usually means by hand)"

    # The USB counts: per row, the round-trip program's calls whose counts it
    # shows (joined by " / " when several), and what registers.json says of
    # the exports' writes and replies.
    USB_ROWS = [
        ("listing (count, then name and location; control: the strings)", ["listing (count, name)"]),
        ("`ftcspi_open_ex` (control: strings, reset, baud rate)", ["ftcspi_open_ex"]),
        ("`ftcspi_init_device`", ["ftcspi_init_device"]),
        ("one register (`COMMon` ... `DAC_B_AUX`, `minus`)", ["blocks"]),
        ("`DAC_Current`", ["DAC_Current"]),
        ("`write_reg`", ["write_reg"]),
        (
            "`read_reg`, one / `read_all` (each reply checked: 2 bytes more out and in)",
            ["read_reg (one)", "read_reg (all)"],
        ),
        ("`load_excel`", ["load_excel"]),
        ("`ftcspi_close` (CS released; a bit-mode reset)", ["ftcspi_close"]),
    ]

    def printed(self, argument):
        """The rows of the table that ftdi_usb_round_trips ARGUMENT prints,
        as lists of cells."""
        run = subprocess.run([self.round_trips, argument], capture_output=True, text=True)
        if run.returncode != 0:
            raise Fault(f"{self.round_trips} {argument} failed: {run.stdout}{run.stderr}")
        return parse_rows([line for line in run.stdout.splitlines() if line.startswith("|")])

    def measured(self):
        """ftdi_usb_round_trips' counts on the FT2232D: call -> (writes,
        replies, control transfers)."""
        if self._counts is None:
            self._counts = {cells[0]: (cells[1], cells[2], cells[4]) for cells in self.printed("FT2232D")}
        return self._counts

    def listing_counts(self, keys):
        """What listing and an open cost with 1, 2, 4 and 8 FT2232Ds, as
        ftdi_usb_round_trips counts them (kept as they stand without it)."""
        header = [
            "FT2232Ds",
            "listing: string requests",
            "listing: device opens",
            "open: string requests",
            "open: device opens",
        ]
        if not self.round_trips:
            return header, [(key, [None] * 4) for key in keys], "ftdi_usb_round_trips listing"
        return header, [(cells[0], cells[1:]) for cells in self.printed("listing")], "ftdi_usb_round_trips listing"

    def described(self):
        """What registers.json says of the exports' USB traffic over the
        FTCSPI on libftdi1: a write per register run, a write and a reply per
        register read, no control transfer."""
        j = self.j
        counts = {name: ("1", "0", "0") for name in self.blocks()}
        counts["minus"] = ("1", "0", "0")
        counts["DAC_Current"] = (str(len(j["test_registers"]["DAC_Current"])), "0", "0")
        counts["write_reg"] = (str(len(j["write_reg"]["steps"])), "0", "0")
        all_reads = str(1 + len(j["read_back"]))
        counts["read_reg (one)"] = ("1", "1", "0")
        counts["read_reg (all)"] = (all_reads, all_reads, "0")
        counts["load_excel"] = ("1", "0", "0")
        return counts

    def usb_counts(self, _keys):
        described = self.described()
        measured = self.measured() if self.round_trips else None
        block_names = [*self.blocks(), "minus"]
        if measured is not None:
            for call, counts in described.items():
                if measured.get(call) != counts:
                    raise Fault(
                        f"{call}: {self.round_trips} counts {measured.get(call)} "
                        f"(writes, replies, control), registers.json says {counts}"
                    )
        rows = []
        for label, calls in self.USB_ROWS:
            per_call = []
            for call in calls:
                if call == "blocks":
                    source = measured if measured is not None else described
                    found = {source.get(name) for name in block_names}
                    if len(found) != 1 or None in found:
                        raise Fault(f"the one-register exports differ: {sorted(map(str, found))}")
                    per_call.append(found.pop())
                elif measured is not None:
                    if call not in measured:
                        raise Fault(f"{self.round_trips} printed no row {call!r}")
                    per_call.append(measured[call])
                else:
                    per_call.append(described.get(call))
            if None in per_call:
                cells = [None, None, None]
            else:
                cells = [" / ".join(c[i] for c in per_call) for i in range(3)]
            rows.append((label, [*cells, None]))
        return (
            ["call", "USB writes", "replies", "control transfers", "time"],
            rows,
            "registers.json and ftdi_usb_round_trips' counts (time by hand)",
        )


def parse_rows(lines):
    """The table's rows (header and rule left out) as lists of cells."""
    rows = [[c.strip() for c in line.strip()[1:-1].split("|")] for line in lines if line.startswith("|")]
    return rows[2:]


def render(kind, made, old_rows):
    header, rows, source = made
    hand = {row[0]: row[1:] for row in old_rows}
    lines = []
    for key, cells in rows:
        kept = hand.get(key, [])
        filled = []
        for i, cell in enumerate(cells):
            if cell is None:
                cell = kept[i] if i < len(kept) else ""
                if not cell:
                    raise Fault(f"{kind}: row {key!r}: column {header[i + 1]!r} is written by hand and empty")
            filled.append(cell)
        lines.append("| " + " | ".join([key, *filled]) + " |")
    hand_note = "hand-written columns kept; " if "by hand" in source else ""
    return [
        f"<!-- BEGIN generated {kind}: {NOTE.format(source=source, hand=hand_note)} -->",
        "| " + " | ".join(header) + " |",
        "|" + "---|" * len(header),
        *lines,
        f"<!-- END generated {kind} -->",
    ]


def process(path, tables, update):
    """The document with its tables made afresh, and how many there were."""
    lines = path.read_text().split("\n")
    out, count, i = [], 0, 0
    kinds = tables.kinds()
    while i < len(lines):
        match = BEGIN.match(lines[i])
        if not match:
            out.append(lines[i])
            i += 1
            continue
        kind = match.group(1)
        if kind not in kinds:
            raise Fault(f"{path}:{i + 1}: no table kind {kind!r}")
        end = f"<!-- END generated {kind} -->"
        try:
            j = lines.index(end, i + 1)
        except ValueError:
            raise Fault(f"{path}:{i + 1}: no {end!r} after it") from None
        old = parse_rows(lines[i + 1 : j])
        out.extend(render(kind, kinds[kind]([row[0] for row in old]), old))
        count += 1
        i = j + 1
    return "\n".join(out), count


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--json", required=True, type=Path)
    parser.add_argument("--round-trips")
    parser.add_argument("--update", action="store_true")
    parser.add_argument("documents", nargs="+", type=Path)
    args = parser.parse_args()
    tables = Tables(json.loads(args.json.read_text()), args.round_trips)
    stale, total = [], 0
    try:
        for path in args.documents:
            text, count = process(path, tables, args.update)
            total += count
            if text != path.read_text():
                if args.update:
                    path.write_text(text)
                    print(f"{path}: tables written")
                else:
                    stale.append(str(path))
    except Fault as fault:
        print(f"guide_tables: {fault}", file=sys.stderr)
        return 1
    if stale:
        print(
            "guide_tables: stale tables in " + ", ".join(stale) + "; rewrite them with "
            "describe/guide_tables.py --update (see its first comment)",
            file=sys.stderr,
        )
        return 1
    print(f"{total} generated tables in {len(args.documents)} documents are current")
    return 0


if __name__ == "__main__":
    sys.exit(main())
