"""A simulated chip with its call log and fault injection."""

from __future__ import annotations

import weakref
from typing import TYPE_CHECKING, Dict, List, Optional, Sequence

from .._native.library import Library
from .sim import REGISTERS, CallLog, SimApi

if TYPE_CHECKING:
    from .._chip import Chip

_apis: Dict[int, SimApi] = {}
# Every Simulation, so that a reset by one keeps the others' logs readable
# (and the fixture's, their registers).
_live: "weakref.WeakSet[Simulation]" = weakref.WeakSet()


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
        self._device_start = self._api.device_call_count()
        # What the fixture puts back after a test.
        self._adapters_changed = False
        self._strict_changed = False
        _live.add(self)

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
        return int(self._api.deviation_count())

    @property
    def last_deviation(self) -> Optional[str]:
        """What the last of those deviations was, or None."""
        return self._api.last_deviation() or None

    def adapters(self, listing: Optional[str]) -> None:
        """Replaces the simulated FTCSPI's adapters, closing every open
        handle: "3" (three), "none", or "NAME@LOCATION,..." where an entry
        may end in !busy (in use elsewhere), !unplugs (gone when opened) or
        !nosync (initialising fails); None: those of $VRXSIM_ADAPTERS, else
        one."""
        self._api.set_adapters(listing)
        self._adapters_changed = True

    def strict_handles(self, strict: bool = True) -> None:
        """Strict (the simulated FTCSPI's default): a transfer on a handle
        that is not open returns status 1 (invalid handle); off, it reaches
        a register file of that handle's own. A simulated Chip's handle is
        taken either way. For every Chip on the simulated FTCSPI."""
        self._api.strict_handles(1 if strict else 0)
        self._strict_changed = True

    @property
    def device_log(self) -> List[str]:
        """Every open, initialisation and close, one line each:
        'open "VRX5120 Sim A"@0x00000101 -> 0x10000001', 'init ... divisor
        5', 'close ...'; a failed one ends in ' status N'."""
        lines = []
        for index in range(self._device_start, self._api.device_call_count()):
            line = self._api.device_call(index)
            if line is not None:
                lines.append(line)
        return lines

    @property
    def open_handles(self) -> int:
        """Adapters open now, by anyone in this process."""
        return int(self._api.open_count())

    def _fresh(self) -> None:
        """Empty logs, no pending failures or deviations, this chip's
        registers all 0, and the adapters' too unless one is open; every
        adapter, open handle and setting stays as it is (the fixture's
        start and end)."""
        others = [s for s in list(_live) if s is not self and s._api is self._api and not s.chip.closed]
        kept = [(other, other.registers) for other in others]
        self._api.reset_keeping_adapters()
        self._logs_restarted()
        for other, registers in kept:
            other.set_registers(registers)
        self.log.clear()
        self._device_start = self._api.device_call_count()

    def _logs_restarted(self) -> None:
        # The simulated FTCSPI's logs start again from 0 for every Simulation.
        for simulation in list(_live):
            if simulation._api is self._api:
                simulation.log.clear()
                simulation._device_start = 0

    def reset(self) -> None:
        """Clears the whole simulated FTCSPI (every chip's registers, the
        log, pending failures) and this chip's registers."""
        self._api.reset()
        self._logs_restarted()
        self.set_registers(bytes(REGISTERS))
