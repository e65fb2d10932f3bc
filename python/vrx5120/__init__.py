"""VRX5120 DAC setup from Python: the VRX5120 library through ctypes.

    import vrx5120
    with vrx5120.Chip(device="#0", spi_clock=1_000_000) as chip:
        print(chip.set("TXCFG", b7=1, b4_2=9).limited)   # {'b4_2': (9, 4)}
        print(chip.read("TXCFG"))

``Chip(simulated=True)`` works without a board: a private simulated chip of
this process on the project's simulated FTCSPI (not the tool's ``--sim``,
which opens that FTCSPI's adapters as any adapter); the pytest plugin's
``vrx5120_sim`` fixture gives a fresh one.
"""

from __future__ import annotations

from typing import List, Optional

from . import records
from ._chip import Chip
from ._devices import Device
from ._errors import (
    AdapterUnavailable,
    CallFailed,
    ConfigurationError,
    CoreFailed,
    CoreMismatch,
    CoreNotFound,
    DroppedBitsWarning,
    FileRefused,
    FileUnreadable,
    FtcspiNotFound,
    LibraryNotFound,
    NoAdapter,
    NotSimulated,
    TableError,
    TableWarning,
    TooManyFtcspis,
    VerifyError,
    VRX5120Error,
    VRX5120Warning,
)
from ._native.library import Library, PathLike, load_library
from ._results import ApplyResult, FailedRow, SetResult, WriteResult
from ._simulated.simulation import Simulation
from ._simulated.sim import CallLog, SimCall
from ._native.status import status_name, status_text

__version__ = "1.0.0"

__all__ = [
    "AdapterUnavailable",
    "ApplyResult",
    "CallFailed",
    "CallLog",
    "Chip",
    "ConfigurationError",
    "CoreFailed",
    "CoreMismatch",
    "CoreNotFound",
    "Device",
    "DroppedBitsWarning",
    "FailedRow",
    "FileRefused",
    "FileUnreadable",
    "FtcspiNotFound",
    "Library",
    "LibraryNotFound",
    "NoAdapter",
    "NotSimulated",
    "SetResult",
    "SimCall",
    "Simulation",
    "TableError",
    "TableWarning",
    "TooManyFtcspis",
    "VRX5120Error",
    "VRX5120Warning",
    "VerifyError",
    "WriteResult",
    "devices",
    "load_library",
    "records",
    "status_name",
    "status_text",
]


def devices(
    probe: bool = False, *, library: Optional[PathLike] = None, ftcspi: Optional[PathLike] = None
) -> List[Device]:
    """The adapters FTCSPI lists: index, name and location ID of each, from
    FTCSPI's count and name/location calls alone (``can_open`` is None).

    ``probe=True`` also tells whether each can be opened now: each adapter
    that no Chip of this process holds is opened and closed again at once.
    Nothing is sent to it, but opening may reset it (the FTCSPI on libftdi1
    detaches its serial driver and sets 9600 baud), so probe only adapters
    that are the board's. ``library`` and ``ftcspi`` choose the files as
    for Chip: another FTCSPI than the first one of the process is listed
    through a copy of the library of its own."""
    from ._devices import list_devices

    # Probing opens every adapter: only a real yes may ask for it.
    if not isinstance(probe, bool):
        raise TypeError(f"devices: probe must be True or False, not {type(probe).__name__} {probe!r}")
    return list_devices(load_library(library, ftcspi), probe)
