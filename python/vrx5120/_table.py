"""Register tables, in the vrx5120 tool's format: one row per line (LF, CRLF
or CR), command byte then data byte, separated by ',' or ';' (blanks around
them allowed) or by tabs, each decimal or 0x hex from 0 to 255; '#' starts a
comment, blank lines are skipped, a UTF-8 byte order mark is skipped, and a
first line of words only ("command,data") is a header. The whole table is
checked before anything is sent."""

from __future__ import annotations

import os
import re
from dataclasses import dataclass
from typing import Iterable, List, Optional, Sequence, Tuple, Union

from ._errors import TableError
from .records import DESCRIPTION

# The command byte's layout, from the register description.
_COMMAND_BYTE = DESCRIPTION.raw["command_byte"]
READ_FLAG: int = _COMMAND_BYTE["read_flag"]
LENGTH_CODE: int = _COMMAND_BYTE["length_field"]
LENGTH_SHIFT: int = _COMMAND_BYTE["length_shift"]
ADDRESS_MASK: int = _COMMAND_BYTE["address_field"]
MAX_REPORTED = 20
MAX_ROWS = 100_000
MAX_BYTES = 1 << 20
_BOM = "\ufeff"
_LINE_ENDS = re.compile(r"\r\n|\r|\n")
_WORDS = re.compile(r"[A-Za-z]+(?:[ _-][A-Za-z]+)*")


def invisible(code: int) -> bool:
    """A character that shows as nothing or moves text about: C1 controls,
    soft hyphen, zero-width and direction marks, byte order mark."""
    return (
        0x80 <= code <= 0xA0
        or code == 0xAD
        or 0x200B <= code <= 0x200F
        or 0x2028 <= code <= 0x202E
        or 0x2060 <= code <= 0x206F
        or code == 0xFEFF
        or 0xFFF9 <= code <= 0xFFFB
    )


def printable(text: str, max_length: int = 40) -> str:
    """A cell as written, safe in a message: control bytes, bytes that are
    no UTF-8 and invisible characters escaped, cut after max_length
    characters."""
    out = []
    for count, char in enumerate(text):
        if count == max_length:
            size = len(text.encode("utf-8", "surrogateescape"))
            out.append(f"... ({size} bytes)")
            break
        code = ord(char)
        if 0xDC80 <= code <= 0xDCFF:  # a byte that is no UTF-8
            out.append(f"\\x{code - 0xDC00:02x}")
        elif code < 0x20 or code == 0x7F or invisible(code):
            named = {0: "\\0", 9: "\\t", 13: "\\r", 10: "\\n"}
            out.append(named.get(code) or "".join(f"\\x{b:02x}" for b in char.encode("utf-8")))
        else:
            out.append(char)
    return "".join(out)


def _split_cells(line: str) -> List[str]:
    if "," in line or ";" in line:
        cells = re.split(r"[,;]", line)
    else:
        cells = re.split(r"\t+", line)
    return [_cell(c) for c in cells]


@dataclass(frozen=True)
class TableRow:
    line: int  # in the file from 1; for rows given as a list, their index from 1
    command: int
    value: int


@dataclass
class RegisterTable:
    name: str
    rows: List[TableRow]
    warnings: List[str]


def _number(text: str) -> Optional[int]:
    body = text
    negative = body.startswith("-")
    if negative:
        body = body[1:]
    if len(body) > 2 and body[:2].lower() == "0x":
        digits, base = body[2:], 16
        allowed = "0123456789abcdefABCDEF"
    else:
        digits, base = body, 10
        allowed = "0123456789"
    if not digits or any(c not in allowed for c in digits):
        return None
    value = int(digits, base)
    return -value if negative else value


def _cell(text: str) -> str:
    text = text.strip(" \t")
    if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
        text = text[1:-1].strip(" \t")
    return text


class _Parser:
    def __init__(self, name: str) -> None:
        self.name = name
        self.rows: List[TableRow] = []
        self.warnings: List[str] = []
        self.errors: List[str] = []
        self.error_lines: List[int] = []
        self.seen_content = False
        self.too_many = False

    def where(self, line: int) -> str:
        if not self.error_lines or self.error_lines[-1] != line:
            self.error_lines.append(line)
        return f"{self.name}:{line}: "

    def line(self, number: int, text: str) -> None:
        text = text.split("#", 1)[0].strip(" \t")
        if not text:
            return
        first = not self.seen_content
        self.seen_content = True
        fields = _split_cells(text)
        # Empty cells after the last are no fields (spreadsheet exports).
        while len(fields) > 1 and not fields[-1]:
            fields.pop()
        if first and all(_WORDS.fullmatch(f) for f in fields):
            return  # a header
        if len(self.rows) == MAX_ROWS:
            self.too_many = True
            return
        errors = len(self.errors)
        self.row(number, fields)
        if first and len(self.errors) > errors:
            self.errors[-1] += "; a header line holds words only (command,data)"

    def byte(self, number: int, what: str, text: str) -> Optional[int]:
        value = _number(text)
        if value is None:
            self.errors.append(
                self.where(number) + f"{what} '{printable(text)}' is not a number (decimal, or hex with 0x)"
            )
            return None
        if not 0 <= value <= 0xFF:
            self.errors.append(
                self.where(number) + f"{what} {printable(text)} " + ("is below 0" if value < 0 else "is above 255")
            )
            return None
        return value

    def row(self, number: int, fields: List[str]) -> None:
        if len(fields) == 1 and (" " in fields[0] or "\t" in fields[0]):
            self.errors.append(
                self.where(number) + f"'{printable(fields[0])}': cells are separated by ',', ';' "
                "or a tab, not by blanks (a row is: command byte, data byte)"
            )
            return
        if len(fields) < 2 or not fields[0] or not fields[1]:
            missing = "command byte" if not fields[0] else "data byte"
            self.errors.append(
                self.where(number) + f"missing {missing} (a row is: command byte, data byte)"
            )
            return
        if len(fields) > 2:
            self.errors.append(
                self.where(number) + f"extra field '{printable(fields[2])}' (a row is: command byte, data byte)"
            )
            return
        command = self.byte(number, "command byte", fields[0])
        value = self.byte(number, "data byte", fields[1])
        if command is None or value is None:
            return
        self.add(number, command, value)

    def add(self, number: int, command: int, value: int) -> None:
        # Sent as they stand; the user should know what the chip makes of them.
        if command & READ_FLAG:
            self.warnings.append(
                f"{self.name}:{number}: " + f"command byte 0x{command:02x} has the read flag set: "
                "the chip stores nothing for it"
            )
        elif command & LENGTH_CODE:
            count = ((command & LENGTH_CODE) >> LENGTH_SHIFT) + 1
            self.warnings.append(
                f"{self.name}:{number}: " + f"command byte 0x{command:02x} announces {count} data "
                f"bytes; one is sent, to register 0x{command & ADDRESS_MASK:02x}"
            )
        self.rows.append(TableRow(number, command, value))

    def finish(self) -> RegisterTable:
        if self.too_many:
            self.errors.insert(0, f"{self.name}: more than {MAX_ROWS} rows, too many for a table of this chip")
        if not self.errors and not self.rows:
            self.errors.append(f"{self.name}: no rows (each row: command byte, data byte)")
        if self.errors:
            message = "\n".join(self.errors[:MAX_REPORTED])
            if len(self.errors) > MAX_REPORTED:
                message += f"\n... and {len(self.errors) - MAX_REPORTED} more bad lines"
            raise TableError(message + "\nnothing was sent", sorted(set(self.error_lines)))
        return RegisterTable(self.name, self.rows, self.warnings)


def parse_table_text(text: str, name: str = "<table>") -> RegisterTable:
    parser = _Parser(name)
    if text.startswith(_BOM):
        text = text[1:]
    lines = _LINE_ENDS.split(text)
    if lines and lines[-1] == "":
        lines.pop()
    for number, line in enumerate(lines, start=1):
        parser.line(number, line)
    return parser.finish()


def read_table(path: Union[str, "os.PathLike[str]"]) -> RegisterTable:
    name = os.fspath(path)
    with open(path, "rb") as file:  # FileNotFoundError and the like as they are
        data = file.read(MAX_BYTES + 1)
    if len(data) > MAX_BYTES:
        raise TableError(f"{name}: larger than 1 MiB, too large for a table of this chip\nnothing was sent", [])
    return parse_table_text(data.decode("utf-8", "surrogateescape"), name)


def table_from_rows(rows: Iterable[Sequence[object]], name: str = "rows") -> RegisterTable:
    """Rows given as (command, data) pairs of ints or number strings."""
    parser = _Parser(name)
    for index, row in enumerate(rows, start=1):
        if isinstance(row, (str, bytes)) or not isinstance(row, Iterable):
            raise TypeError(f"{name}: row {index} must be a (command, data) pair, not {type(row).__name__} {row!r}")
        cells = list(row)
        if len(cells) != 2:
            parser.errors.append(
                parser.where(index) + f"{len(cells)} fields (a row is: command byte, data byte)"
            )
            continue
        values: List[Optional[int]] = []
        for what, cell in zip(("command byte", "data byte"), cells):
            if isinstance(cell, bool) or not isinstance(cell, (int, str)):
                parser.errors.append(parser.where(index) + f"{what} {cell!r} is not a number")
                values.append(None)
            elif isinstance(cell, str):
                values.append(parser.byte(index, what, cell.strip()))
            elif not 0 <= cell <= 0xFF:
                parser.errors.append(
                    parser.where(index) + f"{what} {cell} " + ("is below 0" if cell < 0 else "is above 255")
                )
                values.append(None)
            else:
                values.append(cell)
        if values[0] is not None and values[1] is not None:
            parser.add(index, values[0], values[1])
    return parser.finish()


def expected_registers(table: RegisterTable) -> "dict[int, Tuple[int, int]]":
    """Register -> (value, line) that the table leaves in the chip: the data
    byte lands at the address in bits 4..0, whatever the length code says; a
    command byte with the read flag stores nothing."""
    expected = {}
    for row in table.rows:
        if not row.command & READ_FLAG:
            expected[row.command & ADDRESS_MASK] = (row.value, row.line)
    return expected


def write_command(address: int, data_bytes: int) -> int:
    """The command byte that writes data_bytes bytes from register address."""
    return ((data_bytes - 1) << LENGTH_SHIFT & LENGTH_CODE) | (address & ADDRESS_MASK)


def saved_table(values: "dict[int, int]", adapter: str, when: str) -> str:
    """The registers read back as the vrx5120 tool's save writes them: a
    comment line with the time (UTC, "2027-01-04T01:40:29Z") and the
    adapter, a header, then one row per register in read_reg's order, the
    run it belongs to as a comment. read_table takes it back."""
    order = DESCRIPTION.read_back
    lines = [
        f"# vrx5120 save, {when}, adapter {adapter}: the {len(order)} registers read_reg reads; "
        "`vrx5120 apply` writes them back in this order",
        "command,data",
    ]
    for address in order:
        row = f"0x{write_command(address, 1):02x},0x{values[address] & 0xFF:02x}"
        run = next((r for r in DESCRIPTION.runs if address in r.addresses), None)
        lines.append(row + (f"  # {run.name}" if run is not None else ""))
    return "\n".join(lines) + "\n"


class NewFile:
    """The replacement of one file whole, in two steps: prepare() before
    anything is sent (the target checked, a new file made beside it with
    its room), commit() once the text is known: written, flushed, renamed
    over the target, the folder flushed. A symlink's target is replaced
    (the link stays) and keeps its mode; a folder or other non-regular file
    is refused. A path that names an open descriptor (/dev/stdout,
    /dev/fd/N) is written there in place, from where it stands."""

    def __init__(self, path: Union[str, "os.PathLike[str]"], reserve: int = 0) -> None:
        import stat
        import tempfile

        self.path = path
        self.descriptor: Optional[int] = _named_descriptor(os.fspath(path))
        self.temporary: Optional[str] = None
        if self.descriptor is not None:
            os.fstat(self.descriptor)  # OSError when it is not open
            return
        self.target = os.path.realpath(os.fspath(path), strict=False)
        try:
            self.mode: Optional[int] = os.stat(self.target).st_mode
        except FileNotFoundError:
            self.mode = None
        if self.mode is not None and not stat.S_ISREG(self.mode):
            what = "a folder" if stat.S_ISDIR(self.mode) else "not a regular file"
            raise IsADirectoryError(f"cannot write register table {path}: it is {what}")
        self.folder = os.path.dirname(self.target) or "."
        handle, self.temporary = tempfile.mkstemp(prefix=".vrx5120-", suffix=".tmp", dir=self.folder)
        try:
            if reserve:
                try:
                    os.posix_fallocate(handle, 0, reserve)
                except OSError as error:
                    import errno

                    if error.errno not in (errno.EOPNOTSUPP, errno.EINVAL):
                        raise
        except BaseException:
            os.close(handle)
            self.abandon()
            raise
        os.close(handle)

    def abandon(self) -> None:
        if self.temporary is not None:
            try:
                os.unlink(self.temporary)
            except OSError:
                pass
            self.temporary = None

    def commit(self, text: str) -> None:
        import stat

        data = text.encode("utf-8")
        if self.descriptor is not None:
            view = memoryview(data)
            while view:
                view = view[os.write(self.descriptor, view) :]
            return
        assert self.temporary is not None, "commit() once"
        try:
            with open(self.temporary, "r+b") as file:
                file.write(data)
                file.truncate()
                file.flush()
                os.fsync(file.fileno())
            if self.mode is not None:
                os.chmod(self.temporary, stat.S_IMODE(self.mode))
            else:
                umask = os.umask(0)
                os.umask(umask)
                os.chmod(self.temporary, 0o666 & ~umask)
            os.replace(self.temporary, self.target)
            self.temporary = None
        finally:
            self.abandon()
        # The rename reaches the disk with its folder.
        folder = os.open(self.folder, os.O_RDONLY)
        try:
            os.fsync(folder)
        except OSError:
            pass
        finally:
            os.close(folder)


def _named_descriptor(path: str) -> Optional[int]:
    """The descriptor a POSIX path names: /dev/stdout 1, /dev/stderr 2,
    /dev/fd/N and /proc/self/fd/N N; None for any other path."""
    if os.name == "nt":
        return None
    text = os.path.normpath(path)
    if text in ("/dev/stdout", "/dev/stderr"):
        return 1 if text == "/dev/stdout" else 2
    for folder in ("/dev/fd/", "/proc/self/fd/"):
        rest = text[len(folder) :]
        if text.startswith(folder) and rest.isdigit() and rest.isascii():
            return int(rest)
    return None


def write_text_file(path: Union[str, "os.PathLike[str]"], text: str) -> None:
    """Writes text as the whole file, replaced at once (see NewFile)."""
    NewFile(path, len(text.encode("utf-8"))).commit(text)