"""A simulated chip with its call log and fault injection."""

from __future__ import annotations

from typing import TYPE_CHECKING, Dict, Optional, Sequence

from ._library import Library
from ._sim import REGISTERS, CallLog, SimApi

if TYPE_CHECKING:
    from ._chip import Chip

_apis: Dict[int, SimApi] = {}


def sim_api(library: Library) -> SimApi:
    if id(library) not in _apis:
        _apis[id(library)] = SimApi(library.ftcspi)
    return _apis[id(library)]


class Simulation:
    """The simulated chip behind ``chip``: its registers, the FTCSPI calls
    made (``log``) and fault injection (``fail``)."""

    def __init__(self, library: Library, chip: "Chip") -> None:
        self.chip = chip
        self._api = sim_api(library)
        self.log = CallLog(self._api)

    @property
    def registers(self) -> bytes:
        """The chip's 32 registers, 0x00 first."""
        return self._api.registers(self.chip.handle)

    def set_registers(self, values: Sequence[int]) -> None:
        """Sets all 32 registers (sends nothing)."""
        self._api.set_registers(self.chip.handle, list(values))

    def fail(self, nth: int, status: int) -> None:
        """Makes the nth FTCSPI call from now (1 = the next one) return
        ``status`` and do nothing else. Several may be pending."""
        if isinstance(nth, bool) or not isinstance(nth, int) or not 1 <= nth <= 0xFFFFFFFF:
            raise ValueError(f"fail: nth counts calls from 1, not {nth!r}")
        if isinstance(status, bool) or not isinstance(status, int) or not 1 <= status <= 0xFFFFFFFF:
            raise ValueError(f"fail: status must be a non-zero FTCSPI status, not {status!r}")
        self._api.fail_call(nth, status)

    @property
    def deviations(self) -> int:
        """Fixed FTCSPI arguments that differed from what the library must
        pass (0 unless the library is broken)."""
        return self._api.deviation_count()

    @property
    def last_deviation(self) -> Optional[str]:
        return self._api.last_deviation() or None

    def reset(self) -> None:
        """Clears the whole simulated FTCSPI (every chip's registers, the
        log, pending failures) and this chip's registers."""
        self._api.reset()
        self.log.clear()
        self.set_registers(bytes(REGISTERS))
