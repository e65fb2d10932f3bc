"""The vrx5120_sim fixture as a user gets it: through the installed pytest
plugin, in a test file of their own."""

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
    with pytest.raises(vrx5120.VRX5120Error, match="device not found"):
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
