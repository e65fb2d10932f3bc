"""The inputs the front-end core reads for the package, as the vrx5120 tool
reads them: configuration files and mappings, register tables and rows,
set's assignments; and the records they fill."""

from __future__ import annotations

import ctypes
import errno
import json
import os
from dataclasses import dataclass
from typing import Any, Dict, Iterable, List, Mapping, Sequence, Tuple, Union

from .._native import core as _core
from .._errors import CoreMismatch, FileUnreadable

PathLike = Union[str, "os.PathLike[str]"]
Records = Dict[str, str]  # run name -> its input record as hex; "clock", "multiplier_code" beside

# The largest table or configuration the tool reads.
_MAX_INPUT_BYTES = 1 << 20


def read_input(path: PathLike, what: str) -> bytes:
    """A file's bytes as the core is given them; one that cannot be read is
    a FileUnreadable (also the OSError that open raised, FileNotFoundError
    and the like), one larger than the tool reads refused as it is; both
    with the tool's "cannot read register table NAME: ..."."""
    failed = f"cannot read {'register table' if what == 'table' else what} {printable_name(path)}"
    try:
        # As the tool says it, wherever the system would say otherwise.
        if os.path.isdir(path):
            raise IsADirectoryError(errno.EISDIR, "it is a folder", os.fspath(path))
        with open(path, "rb") as file:
            # One byte past the bound tells a file at the bound from a larger one.
            data = file.read(_MAX_INPUT_BYTES + 1)
    except OSError as error:
        raise FileUnreadable.of(error, f"{failed}: {error.strerror or error}") from None
    if len(data) > _MAX_INPUT_BYTES:
        _core.raise_failure(
            what,
            {
                "exit": _core.EXIT_BAD_INPUT,
                "message": f"{failed}: larger than 1 MiB, too large for a table or configuration of this chip",
            },
        )
    return data


def printable_name(path: PathLike) -> str:
    """A file's name as the tool's messages show it."""
    text: str = _core.call("text", os.fsencode(path), kind="printable_name")["text"]
    return text


@dataclass
class Configuration:
    """write_reg's nine records: ``values`` block -> field -> value as
    given (every field, 0 when not given), ``records`` the packed input
    records, ``notes`` what the tool notes on reading it (flags neither 0
    nor 1), ``left_out`` its notes on fields given that write_reg sends as 0."""

    values: Dict[str, Dict[str, int]]
    records: Dict[str, Any]
    notes: List[str]
    left_out: List[str]


def configuration(source: Union[Mapping[str, Any], PathLike]) -> Configuration:
    """A configuration file or mapping, read and checked as the tool's
    ``write`` reads a file; a mapping goes as its JSON text."""
    if isinstance(source, Mapping):
        name = "configuration"
        data = _json_of(source).encode("utf-8", "surrogateescape")
    elif isinstance(source, (str, bytes, os.PathLike)):
        name = printable_name(source)
        data = read_input(source, "configuration")
    else:
        raise TypeError(
            f"write_configuration: configuration must be a mapping of records or a path, not {type(source).__name__}"
        )
    # A mapping has no lines: its refusals say "configuration: ...", line None.
    answer = _core.call("configuration", data, name=name, mapping=isinstance(source, Mapping))
    return Configuration(answer["values"], answer["records"], list(answer["notes"]), list(answer["left_out"]))


def _json_of(mapping: Mapping[Any, Any]) -> str:
    """A mapping of records as the JSON text of a configuration file: record
    and field names must be strings; values go as they are (the core refuses
    what is no whole number)."""
    for key, values in mapping.items():
        if not isinstance(key, str):
            raise TypeError(f"configuration: record names are strings, not {type(key).__name__} {key!r}")
        if isinstance(values, Mapping):
            for field in values:
                if not isinstance(field, str):
                    raise TypeError(
                        f"configuration: {key}: field names are strings, not {type(field).__name__} {field!r}"
                    )

    def other(value: object) -> str:
        return repr(value)  # written as text: refused as no whole number

    def wide(values: object) -> object:
        # Ints of any size: beyond 64 bits as text (see int_text), which
        # JSON numbers cannot hold; the core says they are above the field.
        if not isinstance(values, Mapping):
            return values
        return {k: int_text(v) if _wide_int(v) else v for k, v in values.items()}

    return json.dumps({k: wide(v) for k, v in mapping.items()}, default=other, ensure_ascii=False)


def _wide_int(value: object) -> bool:
    return isinstance(value, int) and not isinstance(value, bool) and value.bit_length() > 64


def int_text(value: int) -> str:
    """An int as the tool takes a number, and its messages show it as
    written: decimal, or "0x.." past the decimal digits Python writes (4300
    unless told otherwise)."""
    try:
        return str(value)
    except ValueError:
        return ("-" if value < 0 else "") + hex(abs(value))


@dataclass(frozen=True)
class TableRow:
    line: int  # in the file from 1; for rows given as a list, their index from 1
    command: int
    value: int


@dataclass
class RegisterTable:
    """A table as the core read it: its rows, the warnings on odd rows, and
    what a read-back should find, register -> (value, line that wrote it)."""

    name: str
    rows: List[TableRow]
    warnings: List[str]
    expected: Dict[int, Tuple[int, int]]


def table(source: Union[PathLike, Iterable[Sequence[object]]]) -> RegisterTable:
    """A register table file, or rows given as (command, data) pairs of ints
    or number texts, read and checked as the tool's ``apply`` reads a file."""
    if isinstance(source, (str, os.PathLike)):
        name = printable_name(source)
        return _table_of(name, _core.call("table", read_input(source, "table"), name=name))
    rows = []
    for index, row in enumerate(source, start=1):
        if isinstance(row, (str, bytes)) or not isinstance(row, Iterable):
            raise TypeError(f"rows: row {index} must be a (command, data) pair, not {type(row).__name__} {row!r}")
        rows.append([_cell(index, cell) for cell in row])
    return _table_of("rows", _core.call("table_rows", name="rows", rows=rows))


def _cell(index: int, cell: object) -> str:
    if isinstance(cell, bool) or not isinstance(cell, (int, str)):
        raise TypeError(f"rows: row {index}: a cell must be a whole number or a number text, not {cell!r}")
    return cell if isinstance(cell, str) else int_text(cell)


def _table_of(name: str, answer: Dict[str, Any]) -> RegisterTable:
    rows = [TableRow(line, command, value) for line, command, value in answer["rows"]]
    expected = {address: (value, line) for address, value, line in answer["expected"]}
    return RegisterTable(name, rows, list(answer["warnings"]), expected)


@dataclass
class Setting:
    """One block export's records as set's assignments fill them."""

    block: str
    values: Dict[str, int]
    records: Dict[str, Any]
    notes: List[str]


def setting(block: str, assignments: Sequence[Tuple[str, object]], zero: bool) -> Setting:
    """``("b4_2", 9)`` pairs as the tool's ``set BLOCK b4_2=9`` takes them;
    ints and booleans go as their decimal text."""
    words = [f"{name}={_value_text(name, value)}" for name, value in assignments]
    answer = _core.call("set", block=block, assignments=words, zero=zero)
    return Setting(answer["block"], answer["values"], answer["records"], list(answer.get("notes", [])))


def _value_text(name: str, value: object) -> str:
    if isinstance(value, bool):
        return "1" if value else "0"
    if isinstance(value, int):
        return int_text(value)
    if isinstance(value, str):
        return value
    raise TypeError(f"{name} must be a whole number, not {type(value).__name__} {value!r}")


def fill(structure: ctypes.Structure, hex_bytes: str) -> None:
    """A ctypes record filled with the packed bytes the core made."""
    data = bytes.fromhex(hex_bytes)
    if len(data) != ctypes.sizeof(structure):
        raise CoreMismatch(
            f"the core's {type(structure).__name__} has {len(data)} bytes, the library's {ctypes.sizeof(structure)}"
        )
    ctypes.memmove(ctypes.addressof(structure), data, len(data))


def hex_of(structure: ctypes.Structure) -> str:
    """A ctypes record's bytes as the core takes them."""
    return bytes(structure).hex()


def flatten(assignments: Mapping[str, Any]) -> List[Tuple[str, Any]]:
    """{"PLLTest": {"b7": 1}} and {"PLLTest.b7": 1} alike, as (name, value)."""
    flat: List[Tuple[str, Any]] = []
    for key, value in assignments.items():
        if not isinstance(key, str):
            raise TypeError(f"field names are strings, not {type(key).__name__} {key!r}")
        if isinstance(value, Mapping):
            for inner in value:
                if not isinstance(inner, str):
                    raise TypeError(f"field names are strings, not {type(inner).__name__} {inner!r} (in {key})")
            flat.extend((f"{key}.{inner}", v) for inner, v in value.items())
        else:
            flat.append((key, value))
    return flat

