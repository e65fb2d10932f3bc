"""Finding and loading the VRX5120 library and the FTCSPI it is bound to.

The library is looked for, in this order: the path given, $VRX5120_LIBRARY,
the build tree this package sits in (when run from a source checkout), then
the installed library through the system's loader. Its FTCSPI is the one
the library itself was bound to when it loaded (on Linux the libFTCSPI.so
that the loader chose for it, on Windows the FTCSPI.dll it imports), so
that the device functions and the simulated chip's control calls reach the
very instance that the library's transfers go through. An FTCSPI given by
path (argument or $VRX5120_FTCSPI) is loaded first and then satisfies the
library's dependency.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import sys
import sysconfig
import threading
from pathlib import Path
from typing import Any, Callable, Dict, List, Optional, Tuple, Type, Union, cast

from .. import records
from . import description as _description
from . import structures as _records
from .._errors import FtcspiNotFound, LibraryNotFound

PathLike = Union[str, "os.PathLike[str]"]

WINDOWS = sys.platform == "win32"
LIBRARY_FILE = "VRX5120.dll" if WINDOWS else "libVRX5120.so"
FTCSPI_FILE = "FTCSPI.dll" if WINDOWS else "libFTCSPI.so"
LIBRARY_ENV = "VRX5120_LIBRARY"
FTCSPI_ENV = "VRX5120_FTCSPI"

# The simulated FTCSPI's state file: "private" for a chip in memory.
SIM_STATE_ENV = "VRXSIM_STATE"

# Where an installed library keeps the simulated FTCSPI, away from the
# loader's search.
SIMULATOR_FOLDER = "simulator" if WINDOWS else "vrx5120/simulator"

# Build folders of a source checkout, most likely first.
_BUILD_FOLDERS = ("build/win32/bin",) if WINDOWS else ("build/native", "build")


class Library:
    """The loaded VRX5120 library, its FTCSPI and the records it takes."""

    def __init__(self, path: str, ftcspi_path: Optional[str], *, namespaced: bool = False) -> None:
        self.description = records.DESCRIPTION
        self.records: Dict[str, Type[ctypes.Structure]] = records.BY_NAME
        # A further FTCSPI: the library's own copy beside it, in a namespace
        # of their own.
        self.namespaced = namespaced
        if namespaced:
            assert ftcspi_path is not None
            self.dll, self.ftcspi = _load_namespaced(path, ftcspi_path)
            self._finish(path)
            return
        if ftcspi_path is not None:
            _load_ftcspi_first(ftcspi_path)
        try:
            self.dll = ctypes.CDLL(path)
        except OSError as error:
            # The file is there but will not load: on Linux the loader names
            # the dependency it misses; on Windows a dependency is missing
            # when the file itself is there.
            if ("FTCSPI" in str(error) and not WINDOWS) or (WINDOWS and Path(path).is_file()):
                raise FtcspiNotFound(
                    f"the VRX5120 library {path} is there, but not the FTCSPI library "
                    f"({FTCSPI_FILE}) it needs: choose an FTCSPI library with ftcspi= or "
                    f"${FTCSPI_ENV}, or the simulated chip with simulated=True ({error})"
                ) from error
            raise LibraryNotFound(f"cannot load the VRX5120 library {path}: {error}") from error
        self.ftcspi = _bound_ftcspi(self.dll)
        self._finish(path)

    def _finish(self, path: str) -> None:
        self.path = _loaded_path(self.dll, "COMMon") or path
        # FTCSPI's own functions are __stdcall on 32-bit Windows; the
        # simulated chip's control API is C there too.
        self.ftcspi_stdcall = _stdcall_dll(FTCSPI_FILE) if WINDOWS else self.ftcspi
        self.ftcspi_path = _loaded_path(self.ftcspi, "ftcspi_write") if not WINDOWS else None
        self.functions: Dict[str, Callable[..., int]] = {}
        for export in self.description.exports.values():
            self.functions[export.name] = self._bind(export)
        self.simulated = _has(self.ftcspi, "vrxsim_reset")

    def _bind(self, export: _description.Export) -> Callable[..., int]:
        try:
            function = getattr(self.dll, export.name)
        except AttributeError as error:
            raise LibraryNotFound(f"{self.path} does not export {export.name}") from error
        argtypes: List[type] = []
        for argument in export.arguments:
            if argument.record is not None:
                argtypes.append(ctypes.POINTER(self.records[argument.record]))
            else:
                assert argument.ctype is not None
                argtypes.append(_records.ctype_of(argument.ctype))
        function.argtypes = argtypes
        function.restype = ctypes.c_int32
        typed: Callable[..., int] = function
        return typed

    def __repr__(self) -> str:
        return f"<vrx5120.Library {self.path} with FTCSPI {self.ftcspi_path or FTCSPI_FILE}>"


def _has(dll: ctypes.CDLL, name: str) -> bool:
    try:
        getattr(dll, name)
    except AttributeError:
        return False
    return True


def _load_namespaced(library: str, ftcspi: str) -> "tuple[ctypes.CDLL, ctypes.CDLL]":
    from .namespaces import load_in_namespace

    if not Path(ftcspi).is_file():
        raise FtcspiNotFound(f"no FTCSPI library at {ftcspi}")
    # Told before it counts against the FTCSPIs a process can hold.
    _check_is_library(ftcspi)
    try:
        dll, ftcspi_dll = load_in_namespace(str(Path(library).resolve()), str(Path(ftcspi).resolve()))
    except OSError as error:
        raise LibraryNotFound(f"cannot load the VRX5120 library {library} beside FTCSPI {ftcspi}: {error}") from error
    missing = _missing_functions(ftcspi_dll, str(Path(ftcspi).resolve()))
    if missing:
        raise FtcspiNotFound(f"{ftcspi} is not an FTCSPI: it does not export {', '.join(missing)}")
    return dll, ftcspi_dll


def _check_is_library(path: str) -> None:
    """FtcspiNotFound for a file that is no shared library at all."""
    magic = b"MZ" if WINDOWS else b"\x7fELF"
    try:
        with open(path, "rb") as file:
            start = file.read(len(magic))
    except OSError as error:
        raise FtcspiNotFound(f"cannot load FTCSPI {path}: {error.strerror or error}") from None
    if start != magic:
        kind = "DLL" if WINDOWS else "shared library (no ELF header)"
        raise FtcspiNotFound(f"cannot load FTCSPI {path}: it is no {kind}")


def _load_ftcspi_first(path: str) -> None:
    if not Path(path).is_file():
        raise FtcspiNotFound(f"no FTCSPI library at {path}")
    # The library imports FTCSPI.dll by that name: a module of another name
    # would leave it to find another FTCSPI.
    if WINDOWS and Path(path).name.lower() != FTCSPI_FILE.lower():
        raise FtcspiNotFound(
            f"the FTCSPI library {path} is not named {FTCSPI_FILE}, the only name "
            "the VRX5120 library takes its FTCSPI by"
        )
    resolved = str(Path(path).resolve())
    try:
        if WINDOWS:
            dll = _stdcall_dll(resolved)
        else:
            # Global, so that the library's dependency on libFTCSPI.so is
            # satisfied by this one (matched by its SONAME).
            dll = ctypes.CDLL(resolved, mode=ctypes.RTLD_GLOBAL)
    except OSError as error:
        raise FtcspiNotFound(f"cannot load FTCSPI {path}: {error}") from error
    # Another library would leave the library's need to the FTCSPI the
    # loader finds, which is not the one chosen.
    missing = _missing_functions(dll, resolved)
    if missing:
        raise FtcspiNotFound(f"{path} is not an FTCSPI: it does not export {', '.join(missing)}")


# FTCSPI's transfers: (Windows name, Linux name, FTCSPI.dll's ordinal).
_TRANSFERS = (("SPI_Write", "ftcspi_write", 12), ("SPI_Read", "ftcspi_read", 13))
# Each takes 13 arguments of 4 bytes.
_TRANSFER_ARGUMENT_BYTES = 4 * 13


def _stdcall_dll(path: str) -> ctypes.CDLL:
    """A DLL whose functions are __stdcall (32-bit Windows)."""
    if sys.platform == "win32":
        return ctypes.WinDLL(path)
    raise OSError(f"{path}: __stdcall DLLs are Windows only")


def _missing_functions(dll: ctypes.CDLL, file: str) -> List[str]:
    """The transfers and device functions that an FTCSPI exports and this
    file does not (a function of a library it loaded does not count);
    FTCSPI.dll may offer a transfer by ordinal only."""
    from .._devices import _FUNCTIONS, _OPTIONAL, _find

    wanted: List[Tuple[str, str, int, Optional[int]]] = [
        (w, linux, _TRANSFER_ARGUMENT_BYTES, ordinal) for w, linux, ordinal in _TRANSFERS
    ]
    wanted += [(w, linux, 4 * len(args), None) for key, (w, linux, args) in _FUNCTIONS.items() if key not in _OPTIONAL]
    missing = []
    for windows_name, linux_name, argument_bytes, ordinal in wanted:
        if WINDOWS:
            found = _find(dll, windows_name, argument_bytes) is not None
            if not found and ordinal is not None:
                try:
                    cast(Any, dll)[ordinal]
                    found = True
                except AttributeError:
                    pass
        else:
            found = _own_symbol(dll, linux_name, file)
        if not found:
            missing.append(windows_name if WINDOWS else linux_name)
    return missing


def _own_symbol(dll: ctypes.CDLL, name: str, file: str) -> bool:
    try:
        address = ctypes.cast(getattr(dll, name), ctypes.c_void_p).value
    except AttributeError:
        return False
    return _same_file(_file_of(address), file)


def _bound_ftcspi(library: ctypes.CDLL) -> ctypes.CDLL:
    """The FTCSPI module already loaded for the library (never a second
    copy): the one whose ftcspi_write the loader bound the library to, the
    global scope first (preloaded or loaded globally), then the library's own
    dependencies."""
    if WINDOWS:
        # Loading by its bare name returns the module already in the process.
        return ctypes.CDLL(FTCSPI_FILE)
    for scope in (ctypes.CDLL(None), library):
        try:
            address = ctypes.cast(scope.ftcspi_write, ctypes.c_void_p).value
        except AttributeError:
            continue
        path = _file_of(address)
        if path is not None:
            return ctypes.CDLL(path, mode=os.RTLD_NOLOAD | os.RTLD_NOW)
    raise FtcspiNotFound("the VRX5120 library is loaded but no FTCSPI in the process has ftcspi_write")


class _DlInfo(ctypes.Structure):
    _fields_ = [
        ("dli_fname", ctypes.c_char_p),
        ("dli_fbase", ctypes.c_void_p),
        ("dli_sname", ctypes.c_char_p),
        ("dli_saddr", ctypes.c_void_p),
    ]


def _file_of(address: Optional[int]) -> Optional[str]:
    """The file of the loaded module that holds an address."""
    if not address:
        return None
    dladdr = ctypes.CDLL(None).dladdr
    dladdr.argtypes = [ctypes.c_void_p, ctypes.POINTER(_DlInfo)]
    dladdr.restype = ctypes.c_int
    info = _DlInfo()
    if dladdr(address, ctypes.byref(info)) == 0 or not info.dli_fname:
        return None
    return os.fsdecode(info.dli_fname)


def _loaded_path(dll: ctypes.CDLL, symbol: str) -> Optional[str]:
    """The file that a loaded module came from, through one of its symbols."""
    if WINDOWS:
        return None
    try:
        return _file_of(ctypes.cast(getattr(dll, symbol), ctypes.c_void_p).value)
    except AttributeError:
        return None


def _is_checkout(root: Path) -> bool:
    return (root / "api" / "VRX5120.h").is_file()


def _remembered_checkout() -> Optional[Path]:
    """The checkout an installed package was installed from (checkout.txt),
    whether or not it is still there."""
    try:
        text = (Path(__file__).resolve().parent.parent / "checkout.txt").read_text("utf-8").strip()
    except OSError:
        return None
    return Path(text) if text else None


def _source_tree() -> Optional[Path]:
    """The checkout this package is part of, or was installed from."""
    roots = [Path(__file__).resolve().parent.parent.parent.parent]
    remembered = _remembered_checkout()
    if remembered is not None:
        roots.append(remembered)
    for root in roots:
        if _is_checkout(root):
            return root
    return None


def _checkout_searched() -> Optional[str]:
    """What the search found of the checkout's build tree, for the message
    when no library loads; None for a package from no checkout."""
    root = _source_tree()
    remembered = _remembered_checkout()
    if root is None:
        if remembered is None:
            return None
        if not remembered.exists():
            return f"the checkout it was installed from, {remembered}, which no longer exists"
        return f"the checkout it was installed from, {remembered}, which no longer holds the VRX5120 sources"
    how = "the checkout it was installed from" if root == remembered else "the checkout it sits in"
    built = [root / folder / LIBRARY_FILE for folder in _BUILD_FOLDERS]
    if not any(b.is_file() for b in built):
        return f"{how}, {root}, which has no build (no {' nor '.join(str(b) for b in built)})"
    return f"{how}, {root}"


def _installed() -> List[str]:
    """The installed library: in the usual library folders, else by name
    through the loader's own search."""
    if WINDOWS:
        return [LIBRARY_FILE]
    multiarch = sysconfig.get_config_var("MULTIARCH") or ""
    folders = ["/usr/local/lib", f"/usr/local/lib/{multiarch}", "/usr/local/lib64",
               f"/usr/lib/{multiarch}", "/usr/lib", "/usr/lib64"]
    found = [os.path.join(f, LIBRARY_FILE) for f in folders if os.path.isfile(os.path.join(f, LIBRARY_FILE))]
    return found + [ctypes.util.find_library("VRX5120") or LIBRARY_FILE]


def candidates(path: Optional[PathLike] = None) -> List[str]:
    """Where the library is looked for, in order."""
    if path is not None:
        return [os.fspath(path)]
    if os.environ.get(LIBRARY_ENV):
        return [os.environ[LIBRARY_ENV]]
    found: List[str] = []
    root = _source_tree()
    if root is not None:
        for folder in _BUILD_FOLDERS:
            built = root / folder / LIBRARY_FILE
            if built.is_file():
                found.append(str(built))
    return found + _installed()


def simulator_for(library: str) -> Optional[str]:
    """The simulated FTCSPI that goes with a library file: beside it (a build
    tree) or in the installed simulator folder next to it."""
    folder = Path(library).parent
    places = (folder / SIMULATOR_FOLDER, folder.parent / SIMULATOR_FOLDER, folder)
    for candidate in (place / FTCSPI_FILE for place in places):
        if candidate.is_file():
            return str(candidate)
    return None


_lock = threading.Lock()
_loaded: Optional[Library] = None
# Further FTCSPIs, by their file: each with the library's own copy.
_further: Dict[str, Library] = {}


def load_library(
    path: Optional[PathLike] = None, ftcspi: Optional[PathLike] = None, *, simulated: bool = False
) -> Library:
    """Loads the VRX5120 library once per process and returns it.

    ``path``: the library file (else $VRX5120_LIBRARY, the build tree, the
    installed one). ``ftcspi``: an FTCSPI library to bind it to instead of
    the one the loader would find (else $VRX5120_FTCSPI; else the loader's
    choice: in a build tree the simulated chip beside the library, in an
    install the FTCSPI on libftdi1 when it was installed), the order the
    tool's --ftcspi, $VRX5120_FTCSPI and default have. ``simulated``: with
    neither ``ftcspi`` nor $VRX5120_FTCSPI given, bind it to the simulated
    FTCSPI that goes with the library (beside it, or in the installed
    simulator folder) instead of the default, and keep its adapters in
    memory, for this process alone ($VRXSIM_STATE=private, unless
    $VRXSIM_STATE names a state file), never in the per-user state file
    that the tool and other programs share. A later call
    returns the same library; one asking for another FTCSPI (or for the
    simulated one when the first is another) gets a copy of the library of
    its own, bound to that FTCSPI, on Linux up to 3 of them
    (TooManyFtcspis past that, and elsewhere); another library file then
    is an error.
    """
    global _loaded
    with _lock:
        wanted_ftcspi = os.fspath(ftcspi) if ftcspi is not None else os.environ.get(FTCSPI_ENV) or None
        if _loaded is not None:
            if path is not None and not _same_file(os.fspath(path), _loaded.path):
                raise LibraryNotFound(
                    f"the VRX5120 library is already loaded from {_loaded.path}; "
                    f"one process uses one library"
                )
            if wanted_ftcspi and not _same_file(wanted_ftcspi, _loaded.ftcspi_path):
                return _further_library(_loaded, wanted_ftcspi)
            if simulated and not wanted_ftcspi and not _loaded.simulated:
                simulator = simulator_for(_loaded.path)
                if simulator is not None:
                    os.environ.setdefault(SIM_STATE_ENV, "private")
                    return _further_library(_loaded, simulator)
            return _loaded
        errors: List[Tuple[str, str]] = []  # (candidate, what became of it)
        ftcspi_missing = None
        for candidate in candidates(path):
            if os.sep in candidate and not Path(candidate).is_file():
                errors.append((candidate, f"{candidate}: no such file"))
                continue
            chosen = wanted_ftcspi
            if simulated and chosen is None and os.sep in candidate:
                chosen = simulator_for(candidate)
            if simulated:
                # Read by the simulated FTCSPI at its first call.
                os.environ.setdefault(SIM_STATE_ENV, "private")
            try:
                _loaded = Library(candidate, chosen)
                return _loaded
            except FtcspiNotFound as error:
                ftcspi_missing = ftcspi_missing or error
                errors.append((candidate, str(error)))
            except LibraryNotFound as error:
                errors.append((candidate, str(error)))
        if ftcspi_missing is not None:
            raise ftcspi_missing
        if path is not None or os.environ.get(LIBRARY_ENV):
            given = "given" if path is not None else f"that ${LIBRARY_ENV} names"
            raise LibraryNotFound(
                f"cannot find the VRX5120 library {given}: " + "; ".join(e for _c, e in errors)
            )
        raise LibraryNotFound(_not_found_text(errors))


def _not_found_text(errors: List[Tuple[str, str]]) -> str:
    """Where the library was looked for when neither a path nor
    $VRX5120_LIBRARY was given, and what to do."""
    checkout = _checkout_searched()
    root = _source_tree()
    built = [str(root / folder / LIBRARY_FILE) for folder in _BUILD_FOLDERS] if root is not None else []
    looked = []
    if checkout is not None:
        looked.append(checkout + "".join(f" ({e})" for c, e in errors if c in built))
    looked.append("the installed library (" + "; ".join(e for c, e in errors if c not in built) + ")")
    remedy = "install the library"
    if checkout is not None and root is None:
        remedy = "reinstall the package from where its checkout is now (pip install ./python), " + remedy
    elif checkout is not None:
        remedy = "build the checkout (cmake --preset native && cmake --build --preset native), " + remedy
    return (
        "cannot find the VRX5120 library: looked in " + ", then ".join(looked)
        + f"; {remedy}, or set ${LIBRARY_ENV} to the library's path"
    )


def loaded_library() -> Optional[Library]:
    """The library this process loaded first, or None."""
    return _loaded


def _further_library(first: Library, ftcspi: str) -> Library:
    for loaded in _further.values():
        if _same_file(ftcspi, loaded.ftcspi_path):
            return loaded
    library = Library(first.path, ftcspi, namespaced=True)
    _further[str(Path(ftcspi).resolve())] = library
    return library


def _same_file(a: Optional[str], b: Optional[str]) -> bool:
    if a is None or b is None:
        return False
    try:
        return os.path.samefile(a, b)
    except OSError:
        return os.path.abspath(a) == os.path.abspath(b)
