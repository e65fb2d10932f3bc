"""The whole configuration through write_reg, then read back."""

import json
import signal

import pytest

import vrx5120

from conftest import SOURCE_TREE

CONFIGURATION = {
    "COMMon": {"b7": 1, "b0": 1, "b2": 1},
    "TXCFG": {"b7": 1, "b5": 1, "b4_2": 9, "b1_0": 3},
    "PLLCFG": {"b4_3": 3},
    "FREQNCO": {"frequency": "0x12345678"},
    "PHINCO": {"b15_0": 4660},
    "DAC_A_CFG": {"b7": True, "b13_8": "0x40"},
    "DAC_B_CFG": {"b6": 1, "b23_22_15_14": "0x20", "b13_8": "0x41", "b21_16_5_0": "0x900"},
    "DAC_A_AUX": {"b15": 1, "b9_0": "0x2d6"},
    "DAC_B_AUX": {"b9_0": "0xffff"},
}

# What the chip holds afterwards: COMMon.b2 is not sent, frequency goes out
# unchanged, write_reg limits b13_8 to 0x3f and b21_16_5_0 to 0xfff.
REGISTERS = {
    0x00: 0x81, 0x01: 0xB3, 0x02: 0x10, 0x03: 0x78, 0x04: 0x56, 0x05: 0x34, 0x06: 0x12,
    0x07: 0x34, 0x08: 0x12, 0x09: 0x80, 0x0A: 0x3F, 0x0C: 0x40, 0x0D: 0xFF,
    0x0E: 0xE4, 0x1A: 0xB5, 0x1B: 0x82, 0x1C: 0xFF, 0x1D: 0x03,
}


def test_full_configuration_and_read_back(vrx5120_sim, tmp_path):
    chip = vrx5120_sim.chip
    path = tmp_path / "config.json"
    path.write_text(json.dumps(CONFIGURATION))
    with pytest.warns(UserWarning, match=r"COMMon\.b2 is not sent by write_reg"):
        result = chip.write_configuration(path)
    assert result.limited == {
        "TXCFG.b4_2": (9, 4),
        "PLLCFG.b4_3": (3, 2),
        "DAC_A_CFG.b13_8": (0x40, 0x3F),
        "DAC_B_CFG.b23_22_15_14": (0x20, 0xF),
        "DAC_B_CFG.b13_8": (0x41, 0x3F),
        "DAC_B_AUX.b9_0": (0xFFFF, 0x3FF),
    }
    assert len(vrx5120_sim.log.writes()) == 9
    values = chip.read_all()
    assert {a: v for a, v in values.items() if v} == REGISTERS
    assert chip.read("FREQNCO") == {"b31_0": 0x12345678}
    assert chip.read("DAC_B_CFG")["b21_16_5_0"] == 0x900


def test_the_tools_example_is_taken():
    example = SOURCE_TREE / "host" / "examples" / "demo-config.json"
    if not example.is_file():
        pytest.skip("needs the source tree")
    configuration = json.loads(example.read_text())
    assert set(configuration) == set(CONFIGURATION)


def test_write_reg_failure_raises_after_all_nine(vrx5120_sim):
    vrx5120_sim.fail(2, 5)
    with pytest.raises(vrx5120.CallFailed) as caught:
        vrx5120_sim.chip.write_configuration({k: {} for k in CONFIGURATION})
    assert caught.value.status == 5
    assert len(vrx5120_sim.log.writes()) == 9


@pytest.mark.parametrize(
    "fail, message",
    [
        (None, "configuration: the configuration was written whole before the interruption"),
        (5, "configuration: before the interruption, write_reg failed: "),
    ],
)
def test_an_interrupt_inside_write_reg_comes_after_it_and_says_what_it_did(vrx5120_sim, monkeypatch, fail, message):
    # SIGINT while write_reg is in the library: held until it returns.
    chip = vrx5120_sim.chip
    write_reg = chip.library.functions["write_reg"]

    def interrupted(*arguments):
        signal.raise_signal(signal.SIGINT)
        return write_reg(*arguments)

    monkeypatch.setitem(chip.library.functions, "write_reg", interrupted)
    if fail is not None:
        vrx5120_sim.fail(2, fail)
    with pytest.raises(KeyboardInterrupt) as caught:
        chip.write_configuration({k: {} for k in CONFIGURATION})
    assert str(caught.value).startswith(message)
    assert len(vrx5120_sim.log.writes()) == 9
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler


@pytest.mark.parametrize(
    "change, message",
    [
        (lambda c: c.update(TXCFG={"b9": 1}), "unknown field 'b9'"),
        (lambda c: c.update(TXCFG={"b4_2": "0x100"}), "does not fit"),
        (lambda c: c.update(FREQNCO={"clock": 1}), "unknown field 'clock'"),
        (lambda c: c.update(Extra={}), "unknown record 'Extra'"),
        (lambda c: c.update(PHINCO=[1]), "PHINCO: must be an object of field: value"),
    ],
)
def test_bad_configuration_sends_nothing(vrx5120_sim, change, message):
    configuration = {k: dict(v) for k, v in CONFIGURATION.items()}
    del configuration["COMMon"]["b2"]
    change(configuration)
    with pytest.raises(ValueError, match=message):
        vrx5120_sim.chip.write_configuration(configuration)
    assert len(vrx5120_sim.log) == 0


def test_duplicate_keys_in_a_file_are_refused(vrx5120_sim, tmp_path):
    path = tmp_path / "config.json"
    path.write_text('{"TXCFG": {"b7": 1, "b7": 0}}')
    with pytest.raises(ValueError, match="TXCFG.b7 is given twice"):
        vrx5120_sim.chip.write_configuration(path)
    assert len(vrx5120_sim.log) == 0


def test_dropped_bits_warn_and_a_field_write_reg_leaves_out_is_said(vrx5120_sim):
    """A flag of 3 (its extra bit goes into b7) is a DroppedBitsWarning, in
    the result's notes too; COMMon.b2, which write_reg does not send, a
    plain VRX5120Warning that is no note."""
    configuration = {block: {} for block in CONFIGURATION}
    configuration["COMMon"] = {"b6": 3, "b2": 1}
    with pytest.warns(vrx5120.VRX5120Warning) as warned:
        result = vrx5120_sim.chip.write_configuration(configuration)
    assert result.notes == [
        "COMMon.b6 is 3, not 0 or 1: flags are shifted into place unmasked",
        "COMMon.b6: 3 does not fit its 1 bit: 1 was sent in it, and b7 went out as 1",
    ]
    dropped = [str(w.message) for w in warned if w.category is vrx5120.DroppedBitsWarning]
    assert dropped == [f"write_configuration: {note}" for note in result.notes]
    others = [str(w.message) for w in warned if w.category is vrx5120.VRX5120Warning]
    assert len(others) == 1 and "COMMon.b2 is not sent by write_reg" in others[0]
    assert vrx5120_sim.registers[0x00] == 0xC0
