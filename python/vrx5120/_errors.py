"""Exceptions raised by the package."""

from __future__ import annotations

from typing import Any, Optional

from ._status import status_name, status_text

ZERO_CLOCK_DIVISOR = -1


class VRX5120Error(Exception):
    """A library or FTCSPI call failed.

    ``status`` is the FTCSPI status (0..2**32-1) that the call returned, or -1
    for FREQNCO's zero clock divisor (nothing was sent); ``name`` says what it
    means; ``function`` is the call that failed.
    """

    def __init__(self, function: str, status: int, detail: str = "") -> None:
        self.function = function
        self.status = status
        if status == ZERO_CLOCK_DIVISOR:
            self.name = "zero clock divisor"
        else:
            self.name = status_name(status) or "unknown status"
        text = f"{function} failed: "
        if status == ZERO_CLOCK_DIVISOR:
            text += "zero clock divisor, nothing was sent"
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
    """Raises VRX5120Error for a non-zero FTCSPI status."""
    if result != 0:
        raise VRX5120Error(function, result & 0xFFFFFFFF)


def ftcspi_status(result: Optional[int]) -> int:
    """A library result (int32) as the FTCSPI status it carries."""
    return 0 if result is None else result & 0xFFFFFFFF
