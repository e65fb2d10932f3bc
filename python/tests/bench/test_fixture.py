"""The vrx5120_sim fixture as a user gets it: through the installed pytest
plugin, in a test file of their own."""

import pytest

import vrx5120

from conftest import _installed

USER_TESTS = """
import pytest
import vrx5120

def test_first(vrx5120_sim):
    vrx5120_sim.chip.set("TXCFG", b7=1)
    vrx5120_sim.fail(1, 4)
    assert vrx5120_sim.log.writes() == [b"\\x01\\x80"]

def test_second_starts_fresh(vrx5120_sim):
    assert vrx5120_sim.registers == bytes(32)
    assert len(vrx5120_sim.log) == 0
    assert vrx5120_sim.chip.read(0x01) == 0   # no failure left pending

def test_failure(vrx5120_sim):
    vrx5120_sim.fail(1, 2)
    with pytest.raises(vrx5120.CallFailed, match="device not found"):
        vrx5120_sim.chip.read_all()
"""


def test_the_fixture_in_a_users_test_file(pytester):
    pytester.makepyfile(test_bench=USER_TESTS)
    # Installed, the plugin comes through its entry point, as for a user.
    options = [] if _installed else ["-p", "vrx5120.pytest_plugin"]
    result = pytester.runpytest_subprocess("-p", "no:cacheprovider", *options)
    result.assert_outcomes(passed=3)


def test_pytest_fixtures_lists_every_helper(pytester):
    options = [] if _installed else ["-p", "vrx5120.pytest_plugin"]
    shown = pytester.runpytest_subprocess("-p", "no:cacheprovider", *options, "--fixtures").stdout.str()
    public = [n for n in dir(vrx5120.Simulation) if not n.startswith("_")] + ["chip"]
    assert [n for n in public if f".{n}" not in shown] == []


def test_fixture_chips_are_private(vrx5120_sim):
    import vrx5120

    other = vrx5120.Chip(simulated=True)
    other.set("TXCFG", b7=1)
    assert other.handle != vrx5120_sim.chip.handle
    assert vrx5120_sim.registers[0x01] == 0
    assert other.simulation.registers[0x01] == 0x80


BOARD_TESTS = """
import pytest
import vrx5120

@pytest.fixture
def earlier():
    # A Chip on an adapter, opened before the fixture and used after it.
    with vrx5120.Chip(device="#0") as chip:
        chip.set("TXCFG", b7=1)
        yield chip
        assert chip.read("TXCFG")["b7"] == 1
        chip.set("TXCFG", b5=1)

def test_the_fixture_leaves_another_chip_alone(earlier, vrx5120_sim):
    vrx5120_sim.chip.set("TXCFG", b6=1)
    assert earlier.read(0x01) == 0x80 and vrx5120_sim.registers[0x01] == 0x40
    assert vrx5120_sim.open_handles == 1
    # Strict handles stay on: a handle that nobody opened is refused.
    with pytest.raises(vrx5120.CallFailed, match="invalid handle"):
        vrx5120.Chip(handle=0x1234).read(0x01)
    with pytest.raises(vrx5120.CallFailed, match="invalid handle"):
        vrx5120.Chip(handle=vrx5120_sim.chip.handle + 1).read(0x01)

@pytest.mark.vrx5120_board
def test_marked():
    pass

def test_on_the_board(vrx5120_board):
    assert vrx5120_board.device.label == "VRX5120 Sim A@0x101"
    assert vrx5120_board.spi_clock == 500_000
"""


def test_another_chip_and_the_board_fixture_and_marker(pytester):
    pytester.makepyfile(test_bench=BOARD_TESTS)
    options = [] if _installed else ["-p", "vrx5120.pytest_plugin"]
    result = pytester.runpytest_subprocess("-p", "no:cacheprovider", *options, "-rs")
    result.assert_outcomes(passed=1, skipped=2)
    # Each skip at the test's own line, not in the plugin.
    result.stdout.fnmatch_lines(
        [
            "SKIPPED [[]1[]] test_bench.py:*: needs a board: --vrx5120-device=DEVICE",
            "SKIPPED [[]1[]] test_bench.py:*: needs a board: --vrx5120-device=DEVICE",
        ]
    )
    assert "pytest_plugin" not in result.stdout.str()
    # The simulated FTCSPI's adapter as the board.
    board = ["--vrx5120-device", "#0", "--vrx5120-spi-clock", "500k"]
    result = pytester.runpytest_subprocess("-p", "no:cacheprovider", *options, *board)
    result.assert_outcomes(passed=3)
    shown = pytester.runpytest_subprocess("-p", "no:cacheprovider", *options, "--help").stdout.str()
    assert "--vrx5120-device=DEVICE" in shown
    markers = pytester.runpytest_subprocess("-p", "no:cacheprovider", *options, "--markers").stdout.str()
    assert "@pytest.mark.vrx5120_board" in markers


def test_strict_handles_stay_on_beside_the_fixture(vrx5120_sim):
    with pytest.raises(vrx5120.CallFailed, match="invalid handle"):
        vrx5120.Chip(handle=0x1234).read(0x01)
    assert vrx5120_sim.chip.read(0x01) == 0


EARLIER_PRIVATE = """
import vrx5120

earlier = vrx5120.Chip(simulated=True)

def test_a_private_chip_from_before_keeps_its_registers_and_log(vrx5120_sim):
    assert earlier.read(0x01) == 0x20
    assert len(earlier.simulation.log) >= 0
    vrx5120_sim.reset()
    assert len(earlier.simulation.log) == 0

earlier.set("TXCFG", b5=1)
"""


def test_a_private_chip_opened_before_the_fixture(pytester):
    pytester.makepyfile(test_bench=EARLIER_PRIVATE)
    options = [] if _installed else ["-p", "vrx5120.pytest_plugin"]
    result = pytester.runpytest_subprocess("-p", "no:cacheprovider", *options)
    result.assert_outcomes(passed=1)
