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


@pytest.fixture
def vrx5120_sim() -> Iterator[Simulation]:
    """A fresh simulated chip: registers all 0, empty call log, no pending
    failures. ``.chip`` is the Chip, ``.log`` its FTCSPI calls,
    ``.fail(nth, status)`` makes a call fail, ``.registers`` the 32
    registers."""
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
