"""What the chip's calls return."""

from __future__ import annotations

import ctypes
from dataclasses import dataclass, field
from typing import Dict, List, NamedTuple, Optional, Tuple


class Note(NamedTuple):
    """A field whose bits went out holding other than the record's value:
    ``given`` as the record held it (after any limit), ``used`` as its bits
    were sent; "reserved" for set bits that no field owns (given 0)."""

    field: str
    given: int
    used: int


@dataclass
class SetResult:
    """One block export's call.

    ``sent``: the bytes sent, command byte first (DAC_Current: its six
    transfers one after the other; ``transfers`` has them one by one).
    ``limited``: field -> (given, used) for every field the library limited
    and wrote back. ``notes``: as the tool's set says them, flags that are
    neither 0 nor 1 and values wider than their bits, with what they set.
    ``records``: the records after the call, by the export's argument names.
    ``sent_as``: the same as the notes say, as data: Note(field, given,
    used) for every field whose bits went out holding another value than
    its record's, and "reserved" for set bits that no field owns.
    """

    block: str
    sent: bytes
    transfers: Tuple[bytes, ...]
    limited: Dict[str, Tuple[int, int]]
    records: Dict[str, ctypes.Structure] = field(repr=False)
    tuning_word: Optional[int] = None  # FREQNCO only
    notes: List[str] = field(default_factory=list)
    sent_as: List[Note] = field(default_factory=list)


@dataclass
class WriteResult:
    """write_reg's call: ``limited`` maps "Record.field" -> (given, used);
    ``notes``, as set's, "Record.field ..." for values whose bits went out
    other than the record held them (flags that are neither 0 nor 1);
    ``sent_as`` the same as data: Note("Record.field", given, used)."""

    limited: Dict[str, Tuple[int, int]]
    records: Dict[str, ctypes.Structure] = field(repr=False)
    notes: List[str] = field(default_factory=list)
    sent_as: List[Note] = field(default_factory=list)
    # With html=: the 26 registers read back after write_reg.
    read_back: Dict[int, int] = field(default_factory=dict, repr=False)


@dataclass(frozen=True)
class FailedRow:
    line: int
    command: int
    value: int
    status: int


@dataclass
class ApplyResult:
    """A register table sent through load_excel.

    ``rows``: how many were sent; ``failed``: the rows whose call failed
    (the rest were still sent); ``warnings``: odd but valid rows;
    ``mismatches``: register -> (written, read) found by verify;
    ``verified``: None without verify, else whether all read back as
    written.
    """

    name: str
    rows: int
    failed: List[FailedRow]
    warnings: List[str]
    mismatches: Dict[int, Tuple[int, int]]
    verified: Optional[bool]
    read_back: Dict[int, int] = field(default_factory=dict, repr=False)
