"""Exceptions raised by the package."""

from __future__ import annotations

from typing import Any, Optional

from ._status import library_result_name, status_name, status_text

# The library's own results (registers.json's "library_results"), beside
# FTCSPI's statuses.
ZERO_CLOCK_DIVISOR = -1
NULL_RECORD = -2


class VRX5120Error(Exception):
    """A library or FTCSPI call failed.

    ``status`` is the FTCSPI status (0..2**32-1) that the call returned, or
    one of the library's own results: -1 for FREQNCO's zero clock divisor,
    -2 for a null record pointer (nothing was sent either way); ``name`` says
    what it means; ``function`` is the call that failed.
    """

    def __init__(self, function: str, status: int, detail: str = "") -> None:
        self.function = function
        self.status = status
        own = library_result_name(status)
        if own is not None:
            self.name = own
        else:
            self.name = status_name(status) or "unknown status"
        text = f"{function} failed: "
        if own is not None:
            text += f"{own}, nothing was sent"
        else:
            text += status_text(status)
        super().__init__(text + (f" ({detail})" if detail else ""))


class LibraryNotFound(OSError):
    """The VRX5120 library could not be found or loaded, or (its subclass
    FtcspiNotFound) the library was found but not its FTCSPI."""


class FtcspiNotFound(LibraryNotFound):
    """The VRX5120 library is there, but the FTCSPI library it needs cannot
    be found or loaded, or lacks a function."""


class NotSimulated(RuntimeError):
    """A simulated chip was asked for, but the loaded FTCSPI is not the
    simulated one."""


class VerifyError(AssertionError):
    """apply(..., verify=True): registers read back differently from what the
    table wrote. ``result`` is the ApplyResult, ``mismatches`` maps address
    -> (written, read)."""

    def __init__(self, message: str, result: Any) -> None:
        super().__init__(message)
        self.result = result
        self.mismatches = result.mismatches


def check(function: str, result: int) -> None:
    """Raises VRX5120Error for a non-zero library result: the library's own
    results as they are (-1, -2), any other as the FTCSPI status it carries."""
    if result != 0:
        own = library_result_name(result) is not None
        raise VRX5120Error(function, result if own else result & 0xFFFFFFFF)


def ftcspi_status(result: Optional[int]) -> int:
    """A library result (int32) as the FTCSPI status it carries."""
    return 0 if result is None else result & 0xFFFFFFFF
