"""The package's exceptions and warnings: one tree under VRX5120Error.

    VRX5120Error                        nothing but the base
    ├── CallFailed                      a library or FTCSPI call failed: .status
    │   └── AdapterUnavailable          (also NoAdapter) the adapter chosen cannot be opened
    ├── NoAdapter (LookupError)         no adapter that fits
    ├── LibraryNotFound (OSError)       the VRX5120 library is missing
    │   ├── FtcspiNotFound              the library is there, its FTCSPI is not
    │   └── CoreNotFound                the front-end core is missing or does not load
    ├── CoreMismatch (RuntimeError)     the core is of another ABI than the package
    ├── CoreFailed (RuntimeError)       the core failed an op for another reason than its input
    ├── FileRefused (OSError)           save() cannot write its file
    ├── FileUnreadable (OSError)        a table or configuration file cannot be read
    ├── NotSimulated (RuntimeError)     simulated=True on another FTCSPI
    ├── TooManyFtcspis (RuntimeError)   no room for one more FTCSPI in this process
    ├── TableError (ValueError)         a register table is refused: .lines
    ├── ConfigurationError (ValueError) a configuration is refused: .line, .field
    └── VerifyError (AssertionError)    apply's read-back differs: .mismatches

    VRX5120Warning (UserWarning)
    ├── DroppedBitsWarning              a value sent whose bits the library dropped
    └── TableWarning                    a table row that is valid but odd
"""

from __future__ import annotations

from typing import TYPE_CHECKING, Dict, List, Optional, Tuple, Union

from ._native.status import library_result_name, status_name, status_text

if TYPE_CHECKING:
    from ._results import ApplyResult, SetResult, WriteResult

# The library's own results (registers.json's "library_results"), beside
# FTCSPI's statuses.
ZERO_CLOCK_DIVISOR = -1
NULL_RECORD = -2


class VRX5120Error(Exception):
    """The base of every exception the package raises of its own; it
    carries no status: CallFailed has one."""


class CallFailed(VRX5120Error):
    """A library or FTCSPI call failed.

    ``status`` is the FTCSPI status (0..2**32-1) that the call returned, or
    one of the library's own results: -1 for FREQNCO's zero clock divisor,
    -2 for a null record pointer (nothing was sent either way); ``name`` says
    what it means; ``function`` is the call that failed. ``result`` is what
    the call did all the same (set: a SetResult, write_configuration: a
    WriteResult, apply: an ApplyResult), else None.
    """

    function: str
    status: int
    name: str
    result: Optional[Union["SetResult", "WriteResult", "ApplyResult"]]

    def __init__(
        self, function: str, status: int, detail: str = "", *, ftcspi_text: str = "", message: Optional[str] = None
    ) -> None:
        self.function = function
        self.status = status
        self.result = None
        own = library_result_name(status)
        if own is not None:
            self.name = own
        else:
            self.name = status_name(status) or "unknown status"
        if message is not None:
            super().__init__(message)
            return
        text = f"{function} failed: "
        if own is not None:
            text += f"{own}, nothing was sent"
        else:
            text += status_text(status, ftcspi_text)
        super().__init__(text + (f" ({detail})" if detail else ""))


class NoAdapter(VRX5120Error, LookupError):
    """No adapter to open: none, none that fits the device asked for, or
    (AdapterUnavailable) the one chosen could not be opened."""


class AdapterUnavailable(CallFailed, NoAdapter):
    """The adapter chosen is gone, in use by another program or could not be
    opened; ``status`` is FTCSPI's."""


class LibraryNotFound(VRX5120Error, OSError):
    """The VRX5120 library could not be found or loaded, or (its subclass
    FtcspiNotFound) the library was found but not its FTCSPI."""


class FtcspiNotFound(LibraryNotFound):
    """The VRX5120 library is there, but the FTCSPI library it needs cannot
    be found or loaded, or lacks a function."""


class CoreNotFound(LibraryNotFound):
    """The VRX5120 front-end core (libVRX5120-core.so.1, VRX5120-core.dll),
    installed beside the VRX5120 library, cannot be found or loaded."""


class CoreMismatch(VRX5120Error, RuntimeError):
    """The front-end core found is not the one this package speaks to: its
    vrx5120_core_abi() is another number, or it lacks an entry point."""


class CoreFailed(VRX5120Error, RuntimeError):
    """The core failed an op for another reason than its input; ``exit`` is
    the tool's exit status for it."""

    exit: Optional[int]

    def __init__(self, message: str, exit_status: Optional[int]) -> None:
        super().__init__(message)
        self.exit = exit_status


class FileRefused(VRX5120Error, OSError):
    """A file that save() cannot write: refused before anything is read (a
    folder, a folder that is not there) or failed on its way; the text is
    the tool's."""


class FileUnreadable(VRX5120Error, OSError):
    """A register table or configuration file that cannot be read (the
    tool's "cannot read register table NAME: REASON"), before anything is
    sent. It is also the OSError subclass that opening it raised
    (FileNotFoundError, IsADirectoryError for a folder, PermissionError,
    NotADirectoryError), with its ``errno``, ``strerror`` and ``filename``,
    so that code catching those goes on catching it."""

    def __init__(self, message: str, errno: Optional[int] = None, strerror: Optional[str] = None,
                 filename: Optional[str] = None) -> None:
        super().__init__(message)
        self.errno = errno  # type: ignore[assignment]
        self.strerror = strerror  # type: ignore[assignment]
        self.filename = filename

    def __str__(self) -> str:
        return str(self.args[0])

    @staticmethod
    def of(error: OSError, message: str) -> "FileUnreadable":
        """The FileUnreadable that is also error's own class of OSError."""
        kind = next((k for k in _UNREADABLE if isinstance(error, k.__bases__[1])), FileUnreadable)
        return kind(message, error.errno, error.strerror, error.filename)


class _FileNotFound(FileUnreadable, FileNotFoundError):
    pass


class _IsAFolder(FileUnreadable, IsADirectoryError):
    pass


class _NotAFolder(FileUnreadable, NotADirectoryError):
    pass


class _NoPermission(FileUnreadable, PermissionError):
    pass


_UNREADABLE = (_FileNotFound, _IsAFolder, _NotAFolder, _NoPermission)

for _kind, _name in zip(_UNREADABLE, ("NotFound", "IsAFolder", "NotAFolder", "NoPermission")):
    # Shown (and pickled) as FileUnreadable.NotFound and so on.
    _kind.__name__, _kind.__qualname__ = _name, f"FileUnreadable.{_name}"
    setattr(FileUnreadable, _name, _kind)
del _kind, _name


class TooManyFtcspis(VRX5120Error, RuntimeError):
    """Another FTCSPI was asked for than those this process uses, and it
    cannot have one more: past 4 on Linux (a link-map namespace of its own
    for each beyond the first), past 1 elsewhere. The message says what to
    do instead."""


class NotSimulated(VRX5120Error, RuntimeError):
    """A simulated chip was asked for, but the loaded FTCSPI is not the
    simulated one."""


class TableError(VRX5120Error, ValueError):
    """A register table that cannot be sent; nothing was. ``lines``: the
    bad lines (rows given as a list: their index from 1), empty for a fault
    of the whole table."""

    lines: List[int]

    def __init__(self, message: str, lines: List[int]) -> None:
        super().__init__(message)
        self.lines = lines


class ConfigurationError(VRX5120Error, ValueError):
    """A configuration that cannot be sent; nothing was. ``line`` is the
    line in the file (None for a mapping, or a fault of the whole
    document), ``field`` names the record or "RECORD.FIELD" concerned (None
    for a syntax error or a fault of the whole document)."""

    line: Optional[int]
    field: Optional[str]

    def __init__(self, message: str, line: Optional[int] = None, field: Optional[str] = None) -> None:
        super().__init__(message)
        self.line = line
        self.field = field


class VerifyError(VRX5120Error, AssertionError):
    """apply(..., verify=True): registers read back differently from what the
    table wrote. ``result`` is the ApplyResult, ``mismatches`` maps address
    -> (written, read)."""

    result: "ApplyResult"
    mismatches: Dict[int, Tuple[int, int]]

    def __init__(self, message: str, result: "ApplyResult") -> None:
        super().__init__(message)
        self.result = result
        self.mismatches = result.mismatches


class VRX5120Warning(UserWarning):
    """The base of the package's warnings; ``warnings.simplefilter("error",
    vrx5120.VRX5120Warning)`` makes them all errors."""


class DroppedBitsWarning(VRX5120Warning):
    """set() or write_configuration() sent a value of which the library
    dropped bits without writing a limited value back: a flag of 2 or more,
    a value wider than its field. The same text is in the result's
    ``notes``."""


class TableWarning(VRX5120Warning):
    """A register table row that is valid but odd (sent as it stands)."""


def check(function: str, result: int) -> None:
    """Raises CallFailed for a non-zero library result: the library's own
    results as they are (-1, -2), any other as the FTCSPI status it carries."""
    if result != 0:
        own = library_result_name(result) is not None
        raise CallFailed(function, result if own else result & 0xFFFFFFFF)


def ftcspi_status(result: Optional[int]) -> int:
    """A library result (int32) as the FTCSPI status it carries."""
    return 0 if result is None else result & 0xFFFFFFFF
