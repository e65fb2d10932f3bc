"""VRX5120 DAC setup from Python: the VRX5120 library through ctypes.

    import vrx5120
    with vrx5120.Chip(device="#0", spi_clock=1_000_000) as chip:
        print(chip.set("TXCFG", b7=1, b4_2=9).limited)   # {'b4_2': (9, 4)}
        print(chip.read("TXCFG"))

``Chip(simulated=True)`` works without a board, on the project's simulated
FTCSPI; the pytest plugin's ``vrx5120_sim`` fixture gives a fresh one.
"""

from __future__ import annotations

from typing import List, Optional

from . import records
from ._chip import Chip, TableWarning
from ._devices import AdapterUnavailable, Device, NoAdapter
from ._errors import LibraryNotFound, NotSimulated, VerifyError, VRX5120Error
from ._library import Library, PathLike, load_library
from ._results import ApplyResult, FailedRow, SetResult, WriteResult
from ._simulation import Simulation
from ._sim import CallLog, SimCall
from ._status import status_name

__version__ = "1.0.0"

__all__ = [
    "AdapterUnavailable",
    "ApplyResult",
    "CallLog",
    "Chip",
    "Device",
    "FailedRow",
    "Library",
    "LibraryNotFound",
    "NoAdapter",
    "NotSimulated",
    "SetResult",
    "SimCall",
    "Simulation",
    "TableWarning",
    "VRX5120Error",
    "VerifyError",
    "WriteResult",
    "devices",
    "load_library",
    "records",
    "status_name",
]


def devices(probe: bool = True, *, library: Optional[PathLike] = None) -> List[Device]:
    """The adapters FTCSPI lists: index, name and location ID of each, and
    (``probe``) whether it can be opened now: each is opened and closed again
    at once, and nothing is sent to it."""
    from ._devices import list_devices

    return list_devices(load_library(library), probe)
