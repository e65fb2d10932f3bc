"""pytest plugin: the ``vrx5120_sim`` fixture, a fresh simulated VRX5120.

    def test_bring_up(vrx5120_sim):
        chip = vrx5120_sim.chip
        chip.set("TXCFG", b7=1)
        assert vrx5120_sim.log.writes() == [b"\\x01\\x80"]
        vrx5120_sim.fail(1, 4)          # the next FTCSPI call fails, I/O error

The library is found as vrx5120.load_library finds it ($VRX5120_LIBRARY,
the build tree, the installed one) and bound to the simulated FTCSPI that
goes with it ($VRX5120_FTCSPI names another). A test that gets the fixture
without them fails with the reason. Each test starts with the default
virtual adapters (``$VRXSIM_ADAPTERS``), lenient handles, empty logs.
"""

from __future__ import annotations

from typing import Iterator

import pytest

from ._chip import Chip
from ._simulation import Simulation


# The docstring is one paragraph: pytest --fixtures shows the first only.
@pytest.fixture
def vrx5120_sim() -> Iterator[Simulation]:
    """A fresh simulated chip (a vrx5120.Simulation): registers all 0,
    empty logs, no pending failures, the default virtual adapters:
    .chip                  the Chip (a private simulated chip of this test)
    .log                   its FTCSPI transfers: .writes(), .lines(), .clear()
    .registers             the chip's 32 registers; .set_registers(values)
    .fail(nth, status)     the nth FTCSPI call from now returns status
    .adapters(listing)     the virtual adapters for Chip(device=...) and
                           devices(): "3", "none", "NAME@LOC[!busy|!unplugs|
                           !nosync],..."; None: the default
    .device_log            every open, init and close of an adapter
    .open_handles          adapters open now in this process
    .strict_handles(on)    transfers on a handle not open fail with status 1
    .deviations, .last_deviation   fixed FTCSPI arguments that were wrong
    .reset()               clears the whole simulated FTCSPI
    """
    chip = Chip(simulated=True)
    simulation = chip.simulation
    assert simulation is not None
    simulation.adapters(None)
    simulation.strict_handles(False)
    simulation.reset()
    try:
        yield simulation
    finally:
        chip.close()
        simulation.adapters(None)
        simulation.reset()
