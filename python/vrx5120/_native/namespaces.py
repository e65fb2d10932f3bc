"""Further FTCSPIs in one process (Linux): each with its own copy of the
VRX5120 library in a link-map namespace of its own (dlmopen), so that the
copies' FTCSPI dependency, libFTCSPI.so by its SONAME, is each's own."""

from __future__ import annotations

import ctypes
import os
import sys
import threading
from typing import Optional, Tuple

from .._errors import FtcspiNotFound, TooManyFtcspis

# glibc gives 16 namespaces, but the static TLS that each copy of the C and
# C++ runtimes takes leaves room for 3 beyond the main one.
MAX_FURTHER = 3

_LM_ID_NEWLM = -1
_RTLD_DI_LMID = 1
_lock = threading.Lock()
_used = 0


class _Dl:
    def __init__(self) -> None:
        libc = ctypes.CDLL(None)
        if not hasattr(libc, "dlmopen"):  # glibc before 2.34: in libdl
            libc = ctypes.CDLL("libdl.so.2")
        self.dlmopen = libc.dlmopen
        self.dlmopen.argtypes = [ctypes.c_long, ctypes.c_char_p, ctypes.c_int]
        self.dlmopen.restype = ctypes.c_void_p
        self.dlinfo = libc.dlinfo
        self.dlinfo.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_void_p]
        self.dlinfo.restype = ctypes.c_int
        self.dlerror = libc.dlerror
        self.dlerror.argtypes = []
        self.dlerror.restype = ctypes.c_char_p

    def open(self, namespace: int, path: str) -> int:
        self.dlerror()
        handle = self.dlmopen(namespace, os.fsencode(path), os.RTLD_NOW | os.RTLD_LOCAL)
        if not handle:
            raise OSError((self.dlerror() or b"dlmopen failed").decode("utf-8", "replace"))
        return int(handle)

    def namespace_of(self, handle: int) -> int:
        lmid = ctypes.c_long()
        if self.dlinfo(handle, _RTLD_DI_LMID, ctypes.byref(lmid)) != 0:
            raise OSError((self.dlerror() or b"dlinfo failed").decode("utf-8", "replace"))
        return lmid.value


def load_in_namespace(library: str, ftcspi: str) -> Tuple[ctypes.CDLL, ctypes.CDLL]:
    """The FTCSPI and then the library, in a new namespace of their own:
    (library, FTCSPI). Raises TooManyFtcspis past MAX_FURTHER, and
    (elsewhere than Linux) where a process holds one FTCSPI only."""
    global _used
    if not sys.platform.startswith("linux"):
        raise TooManyFtcspis(
            f"this process already uses another FTCSPI, and on {sys.platform} a process holds one: "
            f"use {ftcspi} from a process of its own (a subprocess, or a separate pytest run)"
        )
    with _lock:
        if _used >= MAX_FURTHER:
            raise TooManyFtcspis(
                f"cannot use FTCSPI {ftcspi} beside the {1 + _used} this process uses already: "
                f"at most {1 + MAX_FURTHER} FTCSPIs per process (a link-map namespace of its own for "
                "each further one); use it from a process of its own (a subprocess, or a separate pytest run)"
            )
        dl = _Dl()
        try:
            ftcspi_handle = dl.open(_LM_ID_NEWLM, ftcspi)
        except OSError as error:
            raise FtcspiNotFound(f"cannot load FTCSPI {ftcspi} in a namespace of its own: {error}") from error
        _used += 1
        namespace = dl.namespace_of(ftcspi_handle)
        library_handle = dl.open(namespace, library)
    return ctypes.CDLL(library, handle=library_handle), ctypes.CDLL(ftcspi, handle=ftcspi_handle)


def further_in_use() -> int:
    """How many further FTCSPIs this process loaded."""
    return _used
