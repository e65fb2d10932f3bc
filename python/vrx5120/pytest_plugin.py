"""pytest plugin: the ``vrx5120_sim`` fixture, a fresh simulated VRX5120,
and ``vrx5120_board``, the Chip of a real board given with
``--vrx5120-device`` (tests that take it, or are marked ``vrx5120_board``,
are skipped without one).

    def test_bring_up(vrx5120_sim):
        chip = vrx5120_sim.chip
        chip.set("TXCFG", b7=1)
        assert vrx5120_sim.log.writes() == [b"\\x01\\x80"]
        vrx5120_sim.fail(1, 4)          # the next FTCSPI call fails, I/O error

The library is found as vrx5120.load_library finds it ($VRX5120_LIBRARY,
the build tree, the installed one) and bound to the simulated FTCSPI that
goes with it ($VRX5120_FTCSPI names another). A test that gets the fixture
without them fails with the reason. Each test starts with empty logs and
no pending failures; the fixture touches no handle and no setting of
another Chip: strict handles stay on (its chip's handle is taken anyway),
and a Chip opened before it keeps its adapter, handle and registers. What a
test changes (``.adapters(...)``, ``.strict_handles(...)``) is undone after
it: the adapters back to the default ones, which closes every handle then
open.
"""

from __future__ import annotations

import os
from typing import Iterator

import pytest

from ._native import core as _core
from ._chip import Chip
from ._simulated.simulation import Simulation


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
    # Nothing of another Chip is touched: its handle, its adapter's
    # registers, strict handles stay; only what the test changed is undone.
    simulation._fresh()
    try:
        yield simulation
    finally:
        chip.close()
        if simulation._adapters_changed:
            simulation.adapters(None)
        if simulation._strict_changed:
            simulation.strict_handles(os.environ.get("VRXSIM_STRICT_HANDLES", "1").strip() not in ("0", "0x0"))
        simulation._fresh()


def pytest_addoption(parser: pytest.Parser) -> None:
    group = parser.getgroup("vrx5120")
    group.addoption(
        "--vrx5120-device",
        default=None,
        metavar="DEVICE",
        help="the adapter of a real board ('#N', NAME or NAME@LOCATION) for the vrx5120_board "
        "fixture and tests marked vrx5120_board; without it they are skipped",
    )
    group.addoption(
        "--vrx5120-spi-clock",
        default=None,
        metavar="HZ",
        help="the board's SPI clock request in Hz, as the tool's --spi-clock takes it "
        "(1000000, 500k, 1M; default 1 MHz)",
    )


def pytest_configure(config: pytest.Config) -> None:
    config.addinivalue_line(
        "markers", "vrx5120_board: needs a real board, given with --vrx5120-device (skipped without one)"
    )


_NO_BOARD = "needs a board: --vrx5120-device=DEVICE"


def pytest_runtest_setup(item: pytest.Item) -> None:
    # Before pytest's own setup makes the fixtures (a plugin's hook runs
    # before the built-in ones), and reported at the test's own place.
    board = item.get_closest_marker("vrx5120_board") is not None
    if (board or "vrx5120_board" in getattr(item, "fixturenames", ())) and item.config.getoption(
        "vrx5120_device"
    ) is None:
        _skip_here(_NO_BOARD)


def _skip_here(reason: str) -> None:
    try:
        skipped = pytest.skip.Exception(reason, _use_item_location=True)
    except TypeError:  # a pytest before 7
        pytest.skip(reason)
    raise skipped


@pytest.fixture
def vrx5120_board(request: pytest.FixtureRequest) -> Iterator[Chip]:
    """The Chip of the real board given with --vrx5120-device (and
    --vrx5120-spi-clock), opened for the test and closed after it; the
    test is skipped without --vrx5120-device."""
    device = request.config.getoption("vrx5120_device")
    if device is None:
        pytest.skip(_NO_BOARD)
    clock = request.config.getoption("vrx5120_spi_clock")
    # Read as the tool reads --spi-clock.
    spi_clock = None if clock is None else int(_core.call("spi_clock", text=clock)["requested"])
    with Chip(device=device, spi_clock=spi_clock) as chip:
        yield chip
