"""The front-end core: the vrx5120 tool's readers, checks, notes, decoding,
device choice and clock rule, in a library of their own that the tool links
and this package calls through ctypes.

Its C ABI is private to the tool and this package: one call takes a JSON
request (and the bytes of an input file) and hands back a JSON answer that
is freed again by the core. The core is looked for in $VRX5120_CORE, then
beside the VRX5120 library this process loaded (or would load).
"""

from __future__ import annotations

import ctypes
import json
import os
import sys
import threading
from pathlib import Path
from typing import Any, Dict, List, Optional

from .._errors import (
    ConfigurationError,
    CoreFailed,
    CoreMismatch,
    CoreNotFound,
    NoAdapter,
    TableError,
)

WINDOWS = sys.platform == "win32"
CORE_FILE = "VRX5120-core.dll" if WINDOWS else "libVRX5120-core.so.1"
CORE_ENV = "VRX5120_CORE"
# The ABI this package speaks; a core of another number is refused.
ABI = 1

# The tool's exit statuses that the package tells apart.
EXIT_BAD_INPUT = 2
EXIT_NO_ADAPTER = 6

# A request the core cannot read, as it says so.
_BAD_REQUEST = "vrx5120 core: bad request"

# Option names in the tool's texts, as a Python caller gives them.
_OPTION_WORDS = (
    ("`--zero`", "zero=True"),
    ("--zero", "zero=True"),
    ("--device '", "device='"),
    ("--device:", "device=...:"),
    ("--device ", "device="),
    ("--spi-clock ", "spi_clock="),
    ("--spi-clock", "spi_clock="),
)


class Core:
    """The loaded core and its four entry points."""

    def __init__(self, path: str) -> None:
        try:
            self.dll = ctypes.CDLL(path)
        except OSError as error:
            raise CoreNotFound(f"cannot load the VRX5120 front-end core {path}: {error}") from error
        self.path = _module_file(self.dll) or path
        try:
            abi = self.dll.vrx5120_core_abi
            version = self.dll.vrx5120_core_version
            self._call = self.dll.vrx5120_core_call
            self._free = self.dll.vrx5120_core_free
        except AttributeError as error:
            raise CoreMismatch(f"{self.path} is not the VRX5120 front-end core: {error}") from error
        abi.argtypes = []
        abi.restype = ctypes.c_int
        version.argtypes = []
        version.restype = ctypes.c_char_p
        self._call.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p, ctypes.c_size_t]
        self._call.restype = ctypes.c_void_p
        self._free.argtypes = [ctypes.c_void_p]
        self._free.restype = None
        self.abi = int(abi())
        if self.abi != ABI:
            raise CoreMismatch(
                f"the VRX5120 front-end core {self.path} has ABI {self.abi}; this package "
                f"(vrx5120 {_package_version()}) speaks ABI {ABI}: install the core of the same release"
            )
        self.version = (version() or b"").decode("utf-8", "replace")

    def call(self, op: str, data: Optional[bytes] = None, **arguments: Any) -> Dict[str, Any]:
        """The answer of one op; a failure answer raised as the package's
        exception for it (see raise_failure)."""
        answer = self.ask(op, data, **arguments)
        if answer.get("ok") is not True:
            raise_failure(op, answer)
        return answer

    def ask(self, op: str, data: Optional[bytes] = None, **arguments: Any) -> Dict[str, Any]:
        """The answer of one op as it is, success or failure."""
        request = json.dumps(carried({"op": op, **arguments}), ensure_ascii=False).encode("utf-8", "surrogateescape")
        body = b"" if data is None else bytes(data)
        pointer = self._call(request, len(request), body, len(body))
        if not pointer:
            raise MemoryError(f"the VRX5120 front-end core has no memory left for {op}")
        try:
            text = ctypes.string_at(pointer)
        finally:
            self._free(pointer)
        try:
            answer = json.loads(text.decode("utf-8", "surrogateescape"))
        except ValueError as error:
            raise CoreMismatch(f"the VRX5120 front-end core {self.path} answered {op} with no JSON: {error}") from None
        if not isinstance(answer, dict):
            raise CoreMismatch(f"the VRX5120 front-end core {self.path} answered {op} with {type(answer).__name__}")
        return answer

    def __repr__(self) -> str:
        return f"<vrx5120 core {self.path} ABI {self.abi} version {self.version}>"


def carried(value: Any) -> Any:
    """value with every str that is no UTF-8 (a file name's bytes as
    os.fsdecode gives them, with surrogate escapes) as {"bytes": HEX}, which
    the core takes as those bytes: JSON text cannot hold them."""
    if isinstance(value, str):
        try:
            value.encode("utf-8")
        except UnicodeEncodeError:
            return {"bytes": value.encode("utf-8", "surrogateescape").hex()}
        return value
    if isinstance(value, dict):
        return {key: carried(each) for key, each in value.items()}
    if isinstance(value, (list, tuple)):
        return [carried(each) for each in value]
    return value


def python_words(text: str) -> str:
    """A text of the tool with its option names as a Python caller writes
    them (--zero is zero=True)."""
    for tool, python in _OPTION_WORDS:
        text = text.replace(tool, python)
    return text


def raise_failure(op: str, answer: Dict[str, Any]) -> None:
    """A failure answer as the exception the package raises for it: a refused
    configuration ConfigurationError (.line, .field), a refused table
    TableError (.lines), no adapter that fits NoAdapter, any other refused
    input ValueError; each with the tool's text."""
    message = python_words(str(answer.get("message", f"{op} failed")))
    exit_status = answer.get("exit")
    if message.startswith(_BAD_REQUEST):
        # The core does not take what this package asks: another release's.
        raise CoreMismatch(f"the VRX5120 front-end core refused {op}: {message}")
    if exit_status == EXIT_NO_ADAPTER:
        raise NoAdapter(message)
    if exit_status != EXIT_BAD_INPUT:
        raise CoreFailed(message, exit_status)
    if op == "configuration":
        raise ConfigurationError(message, answer.get("line"), answer.get("field"))
    if op in ("table", "table_rows"):
        lines: List[int] = list(answer.get("lines") or [])
        raise TableError(message, lines)
    raise ValueError(message)


def _package_version() -> str:
    from .. import __version__

    return __version__


def _module_file(dll: ctypes.CDLL) -> Optional[str]:
    """The file a loaded module came from."""
    if WINDOWS:
        buffer = ctypes.create_unicode_buffer(32768)
        kernel32 = ctypes.WinDLL("kernel32")  # type: ignore[attr-defined]
        size = kernel32.GetModuleFileNameW(ctypes.c_void_p(dll._handle), buffer, len(buffer))
        return buffer.value if size else None
    try:
        from .library import _file_of

        return _file_of(ctypes.cast(dll.vrx5120_core_abi, ctypes.c_void_p).value)
    except AttributeError:
        return None


def candidates() -> List[str]:
    """Where the core is looked for, in order: $VRX5120_CORE alone when it
    is set, else beside the VRX5120 library loaded (or each place the
    library is looked for), then the system's loader."""
    if os.environ.get(CORE_ENV):
        return [os.environ[CORE_ENV]]
    from . import library as _library

    places: List[str] = []
    loaded = _library.loaded_library()
    if loaded is not None:
        library_file = _module_file(loaded.dll) if WINDOWS else loaded.path
        if library_file:
            places.append(str(Path(library_file).parent / CORE_FILE))
    for library in _library.candidates():
        if os.sep in library or "/" in library:
            beside = str(Path(library).resolve().parent / CORE_FILE)
            if beside not in places:
                places.append(beside)
    return places + [CORE_FILE]


_lock = threading.Lock()
_core: Optional[Core] = None


def core() -> Core:
    """The core, loaded once per process (it keeps nothing between calls, so
    every library copy and FTCSPI of the process shares it)."""
    global _core
    with _lock:
        if _core is not None:
            return _core
        tried = []
        for candidate in candidates():
            if (os.sep in candidate or "/" in candidate) and not Path(candidate).is_file():
                tried.append(f"{candidate}: no such file")
                continue
            try:
                _core = Core(candidate)
                return _core
            except CoreNotFound as error:
                tried.append(str(error))
        raise CoreNotFound(
            f"cannot find the VRX5120 front-end core {CORE_FILE}, installed beside the VRX5120 library "
            f"(or set ${CORE_ENV} to its path): " + "; ".join(tried)
        )


def call(op: str, data: Optional[bytes] = None, **arguments: Any) -> Dict[str, Any]:
    """One op of the core; see Core.call."""
    return core().call(op, data, **arguments)
