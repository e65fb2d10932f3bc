"""Ordinary misuse: wrong types and shapes, missing files, closed chips and
adapters shared by several Chips of one process. Each raises an error that
says what is wrong, from the package's own checks, and sends nothing."""

import gc
import os
import re

import pytest

import vrx5120


@pytest.fixture
def bench(vrx5120_sim):
    """vrx5120_sim with one virtual adapter, "Bench A"@0x1011."""
    vrx5120_sim.adapters("Bench A@0x1011")
    return vrx5120_sim


WRONG = [
    (lambda c: c.write_configuration([1, 2]), TypeError, "configuration must be a mapping"),
    (lambda c: c.write_configuration({1: {}}), TypeError, "record names are strings"),
    (lambda c: c.write_configuration({"COMMon": {2: 1}}), TypeError, "field names are strings"),
    (lambda c: c.write_configuration({"COMMon": [1]}), ValueError, "COMMon: must be an object of field: value"),
    (lambda c: c.set("TXCFG", {1: 5}), TypeError, "field names are strings, not int 1"),
    (lambda c: c.set("TXCFG", [1, 5]), TypeError, "values must be a mapping"),
    (lambda c: c.set("TXCFG", b7=1.0), TypeError, "b7 must be a whole number, not float"),
    (lambda c: c.set("TXCFG", b7=[1]), TypeError, "b7 must be a whole number"),
    (lambda c: c.set(5, b7=1), TypeError, "block must be a block name"),
    (lambda c: c.set("TXCFG"), ValueError, "no field given"),
    (lambda c: c.read(1.5), TypeError, "read: a register address or a block name"),
    (lambda c: c.read_all("0x01"), TypeError, "read_all: address"),
    (lambda c: c.apply(5), TypeError, "apply: table must be"),
    (lambda c: c.apply([1, 2]), TypeError, "row 1 must be a (command, data) pair"),
    (lambda c: c.apply({"a": 1}), TypeError, "apply: table must be"),
    (lambda c: c.apply([(1, 2)], progress=5), TypeError, "apply: progress must be callable"),
    (lambda c: c.set("TXCFG", zero="no"), TypeError, "zero must be True or False"),
]


@pytest.mark.parametrize("call, kind, message", WRONG, ids=[m for _, _, m in WRONG])
def test_wrong_types_and_shapes_say_which_argument(vrx5120_sim, call, kind, message):
    with pytest.raises(kind, match=re.escape(message)):
        call(vrx5120_sim.chip)
    assert vrx5120_sim.log.writes() == []


def test_a_deep_configuration_file_is_refused_without_recursion(vrx5120_sim, tmp_path):
    path = tmp_path / "deep.json"
    path.write_text("[" * 5000 + "]" * 5000)
    with pytest.raises(vrx5120.ConfigurationError, match="must be an object with the records"):
        vrx5120_sim.chip.write_configuration(path)
    path.write_text('{"COMMon": {"b7": ' + "[" * 100_000 + "]" * 100_000 + "}}")
    with pytest.raises(vrx5120.ConfigurationError, match="COMMon: b7 must be a whole number"):
        vrx5120_sim.chip.write_configuration(path)


def _unreadable(tmp_path, kind):
    if kind == "missing":
        return tmp_path / "none"
    if kind == "a folder":
        return tmp_path
    (tmp_path / "file").write_text("")
    if kind == "under a file":
        return tmp_path / "file" / "table"
    (tmp_path / "file").chmod(0)
    if os.access(tmp_path / "file", os.R_OK):
        pytest.skip("this user reads files whatever their mode")
    return tmp_path / "file"


@pytest.mark.parametrize(
    "kind, also, reason",
    [
        ("missing", FileNotFoundError, "No such file or directory"),
        ("a folder", IsADirectoryError, "it is a folder"),
        ("under a file", NotADirectoryError, "Not a directory"),
        ("unreadable", PermissionError, "Permission denied"),
    ],
)
@pytest.mark.parametrize(
    "call, what", [("apply", "register table"), ("write_configuration", "configuration")]
)
def test_a_file_that_cannot_be_read_is_the_packages_error_and_the_systems(vrx5120_sim, tmp_path, kind, also, reason, call, what):
    # The tool's text; both VRX5120Error and the OSError that open raised.
    path = _unreadable(tmp_path, kind)
    with pytest.raises(vrx5120.FileUnreadable) as caught:
        getattr(vrx5120_sim.chip, call)(path)
    error = caught.value
    assert isinstance(error, vrx5120.VRX5120Error) and isinstance(error, also)
    assert str(error) == f"cannot read {what} {path}: {reason}"
    assert error.filename == str(path) and error.errno is not None
    assert vrx5120_sim.log.writes() == []


CALLS = [
    lambda c: c.set("TXCFG", b7=1),
    lambda c: c.read(0x01),
    lambda c: c.read("TXCFG"),
    lambda c: c.read_all(),
    lambda c: c.apply([(1, 2)]),
    lambda c: c.write_configuration({}),
]


@pytest.mark.parametrize("call", CALLS)
def test_a_closed_chip_sends_nothing(vrx5120_sim, call):
    chip = vrx5120_sim.chip
    chip.close()
    with pytest.raises(ValueError, match="this Chip is closed"):
        call(chip)
    assert len(vrx5120_sim.log) == 0 and chip.closed


def test_two_chips_on_one_adapter_share_it_until_the_last_closes(bench):
    first = vrx5120.Chip(spi_clock=1_000_000)
    second = vrx5120.Chip(device="Bench A", spi_clock=1_000_000)
    assert second.handle == first.handle
    assert [line.split()[0] for line in bench.device_log] == ["open", "init"]  # once
    first.close()
    assert bench.open_handles == 1
    second.set("TXCFG", b7=1)  # still open
    second.close()
    assert bench.open_handles == 0
    assert [line.split()[0] for line in bench.device_log] == ["open", "init", "close"]


def test_a_second_chip_with_another_clock_is_refused(bench):
    with vrx5120.Chip(spi_clock=1_000_000):
        with pytest.raises(ValueError, match="open in this process at SPI clock 1000000 Hz"):
            vrx5120.Chip(spi_clock=500_000)
        with vrx5120.Chip(spi_clock=1_199_999) as same:  # divisor 5 too: shared
            assert same.spi_clock == 1_000_000
    with vrx5120.Chip(spi_clock=500_000):
        with vrx5120.Chip() as any_clock:  # none asked for: the one it has
            assert any_clock.spi_clock == 500_000
    assert bench.open_handles == 0


def test_a_chip_dropped_without_close_lets_go_of_its_share(bench):
    keeper = vrx5120.Chip()
    dropped = vrx5120.Chip()
    del dropped
    gc.collect()
    assert bench.open_handles == 1
    keeper.set("TXCFG", b7=1)
    keeper.close()
    assert bench.open_handles == 0


def test_devices_never_closes_an_adapter_held_here(bench):
    with vrx5120.Chip() as chip:
        for probe in (False, True):
            (listed,) = vrx5120.devices(probe=probe)
            assert listed.open_here
        assert bench.device_log[-1].startswith("init")  # no open, no close
        chip.set("TXCFG", b7=1)
        assert bench.log[-1].status == 0


def test_devices_without_probe_opens_nothing(bench):
    (listed,) = vrx5120.devices()
    assert listed.can_open is None and bench.device_log == []
    # Only True probes: a "no" must not open every adapter.
    with pytest.raises(TypeError, match="probe must be True or False"):
        vrx5120.devices(probe="no")
    assert bench.device_log == []


def test_a_utf8_name_is_opened_by_name(vrx5120_sim):
    vrx5120_sim.adapters("Prüfstand A@0x21")
    (listed,) = vrx5120.devices()
    assert listed.name == "Prüfstand A" and listed.label == "Prüfstand A@0x21"
    with vrx5120.Chip(device="Prüfstand A") as chip:
        assert chip.device.location_id == 0x21


def test_a_name_that_is_no_utf8_is_shown_escaped_and_taken_back(vrx5120_sim):
    from vrx5120._simulated import simulation as _simulation

    vrx5120_sim.adapters(None)  # so that the fixture puts them back after the test
    api = _simulation.sim_api(vrx5120_sim.chip.library)
    assert api._set_adapters(b"Adapt\xff\x1b A@0x5") == 0
    (listed,) = vrx5120.devices()
    assert listed.label == "Adapt\\xff\\x1b A@0x5"
    with vrx5120.Chip(device="Adapt\\xff\\x1b A") as chip:
        assert chip.device.location_id == 5
        chip.set("TXCFG", b7=1)
