"""Every block export by field name: the bytes on the wire, the limits the
library applied, and the registers decoded again."""

import random
import warnings

import pytest

import vrx5120

# block, fields, bytes sent, fields limited as (given, used)
CASES = [
    ("COMMon", dict(b7=1, b0=1), "00 81", {}),
    ("TXCFG", dict(b7=1, b5=1, b4_2=9, b1_0=3), "01 b3", {"b4_2": (9, 4)}),
    ("TXCFG", dict(b6=3), "01 c0", {}),  # flags go in unmasked
    ("PLLCFG", dict(b7=1, b4_3=3, b2_1=3, b0=1), "02 95", {"b4_3": (3, 2), "b2_1": (3, 2)}),
    ("PHINCO", dict(b15_0=0xAB34), "28 ab 34", {}),
    (
        "DAC_A_CFG",
        dict(b7=1, b6=1, b23_22_15_14=0x1F, b13_8=0x41, b21_16_5_0=0xFFF),
        "4b df c1 ff",
        {"b23_22_15_14": (0x1F, 0xF), "b21_16_5_0": (0xFFF, 0x7FF)},
    ),
    ("DAC_B_CFG", dict(b21_16_5_0=0x041), "4e 01 00 01", {}),
    ("DAC_A_AUX", dict(b9_0=0x2D6), "3b 02 b5", {}),
    ("DAC_B_AUX", dict(b15=1, b9_0=0xFFFF), "3d 83 ff", {"b9_0": (0xFFFF, 0x3FF)}),
    ("minus", dict(b1=1), "0f 02", {}),
    (
        "DAC_Current",
        {"PLLTest.b7": 1, "DACTest0.b7_1": 0x2A, "DACTest2": {"b7_5": 5, "b4_1": 3},
         "Functional_test.b6": 1, "Functional_test.b4": 1, "Functional_test.b3_0": 0xA},
        "10 80 11 54 12 00 13 a6 14 00 19 5a",
        {},
    ),
    ("DAC_Current", {"DACTest2.b4_1": 0xFF}, "10 00 11 00 12 00 13 fe 14 00 19 00", {}),
]


@pytest.mark.parametrize("block, fields, sent, limited", CASES, ids=[c[0] for c in CASES])
@pytest.mark.filterwarnings("ignore::vrx5120.DroppedBitsWarning")  # what they say: the notes tests
def test_set_sends_and_reports_limits(chip, log, block, fields, sent, limited):
    result = chip.set(block, fields)
    assert result.sent == bytes.fromhex(sent)
    assert b"".join(log.writes()) == result.sent
    assert result.limited == limited


def test_freqnco_sends_the_tuning_word(chip, log):
    result = chip.freqnco(10_000_000, 100_000_000, 1)
    assert result.sent == bytes.fromhex("66 06 66 66 66")
    assert result.tuning_word == 0x06666666
    assert log.writes() == [result.sent]
    assert chip.read("FREQNCO") == {"b31_0": 0x06666666}


def test_set_takes_names_in_any_case_and_freqnco_through_set(chip):
    assert chip.set("txcfg", B7=1).sent == bytes.fromhex("01 80")
    assert chip.set("FREQNCO", frequency=-10_000_000, clock=100_000_000, multiplier_code=1).tuning_word == (
        -0x06666666 & 0xFFFFFFFF
    )


@pytest.mark.parametrize("block, fields, sent, limited", CASES, ids=[c[0] for c in CASES])
@pytest.mark.filterwarnings("ignore::vrx5120.DroppedBitsWarning")  # what they say: the notes tests
def test_read_decodes_what_set_wrote(chip, block, fields, sent, limited):
    """Each masked field reads back as the value used, cut to its width
    (flags and unmasked values may spill; the bytes above cover them)."""
    chip.set(block, fields)
    read = chip.read(block)
    given = _flat(fields)
    for field in chip._block(block).fields:
        if field.flag or not field.masked or field.register_name != field.name.split(".")[-1]:
            continue
        used = limited.get(field.name, (None, given.get(field.name, 0)))[1]
        width = sum(piece.width for piece in field.slices)
        assert read[field.name] == used & ((1 << width) - 1), field.name


def _flat(fields):
    flat = {}
    for key, value in fields.items():
        if isinstance(value, dict):
            flat.update({f"{key}.{k}": v for k, v in value.items()})
        else:
            flat[key] = value
    return flat


def test_reserved_bits_are_reported(vrx5120_sim):
    registers = bytearray(32)
    registers[0x02] = 0x40  # PLLCFG bit 6 has no field
    vrx5120_sim.set_registers(registers)
    assert vrx5120_sim.chip.read("PLLCFG") == dict(b7=0, b5=0, b4_3=0, b2_1=0, b0=0, reserved=0x40)


@pytest.mark.parametrize("block", ["DAC_Current", "minus", "COMMon", "DAC_A_CFG", "DAC_B_AUX"])
@pytest.mark.filterwarnings("ignore::vrx5120.DroppedBitsWarning")  # what they say: the notes tests
def test_packing_from_the_description_matches_the_library(chip, log, block):
    """Random values, flags and spilling ones included: the transfers the
    result reports (the output record's, or packed by the core where the
    export has none) are the ones the library sent."""
    rng = random.Random(5120)
    b = chip._block(block)
    for _ in range(40):
        fields = {}
        for f in b.fields:
            bits = 1 if f.flag and rng.random() < 0.8 else f.member.bits
            fields[f.name] = rng.randrange(1 << min(bits, 12))
        log.clear()
        result = chip.set(block, fields)
        assert log.writes() == list(result.transfers)
        assert [t[0] for t in result.transfers] == [run.command for run in b.runs]


def test_read_one_register_and_all(vrx5120_sim):
    registers = bytes(range(0x40, 0x60))
    vrx5120_sim.set_registers(registers)
    chip = vrx5120_sim.chip
    assert chip.read(0x01) == 0x41
    assert chip.read(0x1F) == 0x5F
    vrx5120_sim.log.clear()
    values = chip.read_all()
    assert list(values) == list(range(0x00, 0x15)) + list(range(0x19, 0x1E))
    assert all(values[a] == registers[a] for a in values)
    # One read_reg: the first register, then the 26 of the list.
    assert [c.command for c in vrx5120_sim.log] == [0x80] + [0x80 | a for a in values]


def test_read_all_from_another_first_register(vrx5120_sim):
    vrx5120_sim.set_registers(bytes(range(32)))
    values = vrx5120_sim.chip.read_all(0x1E)
    assert values[0x1E] == 0x1E and len(values) == 27


@pytest.mark.parametrize(
    "block, fields, notes",
    [
        ("TXCFG", dict(b4_2=9), []),  # a limit is no note
        ("TXCFG", dict(b6=3), [
            "b6 is 3, not 0 or 1: flags are shifted into place unmasked",
            "b6: 3 does not fit its 1 bit: 1 was sent in it, and b7 went out as 1",
        ]),
        ("DAC_B_CFG", dict(b13_8=0x41), ["b13_8: 65 does not fit its 6 bits: 1 was sent in them"]),
        ("DAC_Current", {"DACTest2.b4_1": 0xFF}, [
            "DACTest2.b4_1: 255 does not fit its 4 bits: 15 was sent in them, and DACTest2.b7_5 went out as 7",
        ]),
        ("minus", dict(b1=2), [
            "b1 is 2, not 0 or 1: flags are shifted into place unmasked",
            "b1: 2 does not fit its 1 bit: 0 was sent in it, and reserved bits 0x04 went out set",
        ]),
    ],
)
def test_notes_say_what_wide_values_set_and_warn_it(chip, block, fields, notes):
    with warnings.catch_warnings(record=True) as warned:
        warnings.simplefilter("always")
        assert chip.set(block, fields).notes == notes
    assert [(w.category, str(w.message)) for w in warned] == [
        (vrx5120.DroppedBitsWarning, f"set {block}: {note}") for note in notes
    ]
    assert all(w.filename == __file__ for w in warned)


def test_dropped_bits_warning_as_an_error_after_the_bytes_went_out(chip, log):
    with warnings.catch_warnings():
        warnings.simplefilter("error", vrx5120.VRX5120Warning)
        with pytest.raises(vrx5120.DroppedBitsWarning, match="b6 is 3"):
            chip.set("TXCFG", b6=3)
        assert chip.set("TXCFG", b4_2=9).limited == {"b4_2": (9, 4)}
    assert log.writes() == [b"\x01\xc0", b"\x01\x10"]
