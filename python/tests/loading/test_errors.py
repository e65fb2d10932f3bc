"""Failed calls raise VRX5120Error with the FTCSPI status; bad input raises
ValueError before anything is sent."""

import re

import pytest

import vrx5120
from vrx5120._errors import check

from conftest import SOURCE_TREE


@pytest.mark.parametrize(
    "call, function, nth",
    [
        (lambda c: c.set("TXCFG", b7=1), "TXCFG", 1),
        (lambda c: c.set("DAC_Current", {"PLLTest.b7": 1}), "DAC_Current", 4),
        (lambda c: c.freqnco(1, 3), "FREQNCO", 1),
        (lambda c: c.read(0x01), "read_reg", 1),
        (lambda c: c.read("DAC_A_CFG"), "read_reg", 2),
        (lambda c: c.read_all(), "read_reg", 27),
        (lambda c: c.set("minus", b0=1), "minus", 1),
    ],
    ids=["TXCFG", "DAC_Current", "FREQNCO", "read", "read-block", "read_all", "minus"],
)
def test_a_failed_transfer_raises_its_status(vrx5120_sim, call, function, nth):
    vrx5120_sim.fail(nth, 4)
    with pytest.raises(vrx5120.CallFailed) as caught:
        call(vrx5120_sim.chip)
    error = caught.value
    assert (error.status, error.name, error.function) == (4, "I/O error", function)
    assert "FTCSPI status 4, I/O error" in str(error)
    assert any(c.status == 4 for c in vrx5120_sim.log)


def test_a_failed_block_call_still_reports_what_it_sent_and_limited(vrx5120_sim):
    vrx5120_sim.fail(1, 27)
    with pytest.raises(vrx5120.CallFailed) as caught:
        vrx5120_sim.chip.set("TXCFG", b4_2=7)
    assert caught.value.name == "device in use"
    assert caught.value.result.sent == bytes.fromhex("01 10")
    assert caught.value.result.limited == {"b4_2": (7, 4)}
    assert vrx5120_sim.registers[0x01] == 0  # the chip got nothing


def test_zero_clock_divisor_is_status_minus_one_and_sends_nothing(vrx5120_sim):
    for clock, code in [(0, 0), (1 << 31, 0), (1 << 30, 1), (1 << 29, 7)]:
        with pytest.raises(vrx5120.CallFailed) as caught:
            vrx5120_sim.chip.freqnco(1000, clock, code)
        assert (caught.value.status, caught.value.name) == (-1, "zero clock divisor")
    assert len(vrx5120_sim.log) == 0


@pytest.mark.parametrize("null_at", [1, 2], ids=["in", "out"])
def test_a_null_record_is_result_minus_two_and_sends_nothing(vrx5120_sim, null_at):
    library = vrx5120_sim.chip.library
    arguments = [vrx5120_sim.chip.handle, library.records["STFREQNCO"](), library.records["OUTFREQNCO"]()]
    arguments[null_at] = None
    # Clock 0: the null record is told before the zero divisor.
    result = library.functions["FREQNCO"](arguments[0], arguments[1], 0, 0, arguments[2])
    with pytest.raises(vrx5120.CallFailed) as caught:
        check("FREQNCO", result)
    assert (caught.value.status, caught.value.name) == (-2, "null record")
    assert "FREQNCO failed: null record, nothing was sent" in str(caught.value)
    assert len(vrx5120_sim.log) == 0


def test_status_all_ones_is_not_a_zero_divisor(vrx5120_sim):
    vrx5120_sim.fail(1, 0xFFFFFFFF)
    with pytest.raises(vrx5120.CallFailed) as caught:
        vrx5120_sim.chip.freqnco(10_000_000, 100_000_000, 1)
    assert caught.value.status == 0xFFFFFFFF
    assert caught.value.name == "unknown status"


BAD_INPUT = [
    (lambda c: c.set("TXCFG", b8=1), "unknown field 'b8'"),
    (lambda c: c.set("TXCFG", b4_2=256), "does not fit the field: 0..255 (8 bits)"),
    (lambda c: c.set("TXCFG", b4_2=-1), "does not fit"),
    (lambda c: c.set("TXCFG", b7=1 << 32), "does not fit the field: -2147483648..4294967295 (32 bits)"),
    # Beyond 64 bits, shown as written, as the tool shows it.
    (lambda c: c.set("TXCFG", b7=2**64), "b7 18446744073709551616 is above 4294967295"),
    (lambda c: c.apply([(1, -(2**64))]), "data byte -18446744073709551616 is below"),
    (lambda c: c.set("TXCFG", b7="0xg"), "is not a number"),
    (lambda c: c.set("TXCFG", {"b7": 1}, B7=0), "given twice"),
    (lambda c: c.set("TXCFG", {"b7": 1}, b7=0), "given twice"),
    (lambda c: c.set("DAC_Current", {"PLLTest.b7": 1}, PLLTest={"b7": 0}), "given twice"),
    (lambda c: c.set("NOPE"), "unknown block"),
    (lambda c: c.set("FREQNCO", frequency=1), "clock=... is required"),
    (lambda c: c.set("FREQNCO", frequency=1, clock=-1), "does not fit"),
    (lambda c: c.freqnco(1, 100, 256), "multiplier_code"),
    (lambda c: c.set("DAC_Current", {"b7": 1}), "unknown field 'b7'"),
    (lambda c: c.set("DAC_A_AUX", b9_0=0x10000), "0..65535 (16 bits)"),
    (lambda c: c.read(0x20), "not in 0x00..0x1f"),
    (lambda c: c.read("NOPE"), "neither a register address"),
    (lambda c: c.read_all(-1), "not in 0x00..0x1f"),
    (lambda c: c.write_configuration({"TXCFG": {}}), "no COMMon record"),
    (lambda c: c.write_configuration({"minus": {}}), "not written by write_reg"),
    (lambda c: c.apply([(1, 256)]), "above 255"),
]


@pytest.mark.parametrize("call, message", BAD_INPUT, ids=[m for _, m in BAD_INPUT])
def test_bad_input_sends_nothing(vrx5120_sim, call, message):
    with pytest.raises(ValueError, match=re.escape(message)):
        call(vrx5120_sim.chip)
    assert len(vrx5120_sim.log) == 0


@pytest.mark.filterwarnings("ignore::vrx5120.DroppedBitsWarning")  # what they say: the notes tests
def test_negative_values_fit_a_32_bit_field(chip):
    assert chip.set("TXCFG", b7=-1).sent == bytes.fromhex("01 80")


def test_status_names_are_the_tools():
    header = SOURCE_TREE / "spi" / "ftcspi_status.h"
    codes = SOURCE_TREE / "include" / "vrx5120" / "ftcspi.h"
    if not header.is_file() or not codes.is_file():
        pytest.skip("needs the source tree")
    number = {m.group(1): int(m.group(2)) for m in re.finditer(r"#define (FTCSPI_\w+) (\d+)u", codes.read_text())}
    names, pending = {}, []
    for line in header.read_text().splitlines():
        if m := re.match(r"\s*case (\w+):", line):
            pending.append(int(m.group(1)) if m.group(1).isdigit() else number[m.group(1)])
        elif (m := re.match(r'\s*return "(.*)";', line)) and pending:
            names.update((n, m.group(1)) for n in pending)
            pending = []
    assert {n: vrx5120.status_name(n) for n in range(70) if vrx5120.status_name(n)} == names


@pytest.mark.parametrize(
    "error, bases",
    [
        (vrx5120.CallFailed, ()),
        (vrx5120.AdapterUnavailable, (vrx5120.CallFailed, vrx5120.NoAdapter, LookupError)),
        (vrx5120.NoAdapter, (LookupError,)),
        (vrx5120.LibraryNotFound, (OSError,)),
        (vrx5120.FtcspiNotFound, (vrx5120.LibraryNotFound, OSError)),
        (vrx5120.NotSimulated, (RuntimeError,)),
        (vrx5120.TableError, (ValueError,)),
        (vrx5120.ConfigurationError, (ValueError,)),
        (vrx5120.VerifyError, (AssertionError,)),
    ],
)
def test_every_exception_is_a_vrx5120_error_and_only_failed_calls_carry_a_status(error, bases):
    assert issubclass(error, vrx5120.VRX5120Error)
    for base in bases:
        assert issubclass(error, base)
    assert ("status" in getattr(error, "__annotations__", {})) == (error is vrx5120.CallFailed)
    assert not hasattr(vrx5120.VRX5120Error("x"), "status")


def test_a_refused_table_and_configuration_are_caught_as_vrx5120_errors(chip, tmp_path):
    table = tmp_path / "t.csv"
    table.write_text("0x01,0x80\nzz,1\n")
    with pytest.raises(vrx5120.VRX5120Error) as caught:
        chip.apply(table)
    assert isinstance(caught.value, vrx5120.TableError) and caught.value.lines == [2]
    with pytest.raises(vrx5120.VRX5120Error) as caught:
        chip.write_configuration({"COMMon": {}})
    assert isinstance(caught.value, vrx5120.ConfigurationError) and caught.value.line is None


@pytest.mark.parametrize(
    "call",
    [
        lambda c: c.set("TXCFG", b7=10**5000),
        lambda c: c.set("TXCFG", b7="9" * 5000),
        lambda c: c.apply([(1, 10**5000)]),
        lambda c: c.write_configuration({**{b: {} for b in c.library.description.write_reg_blocks}, "COMMon": {"b7": -(10**5000)}}),
    ],
    ids=["set int", "set text", "rows", "mapping"],
)
def test_a_number_of_5000_digits_is_above_its_field(vrx5120_sim, call):
    """Python writes no more than 4300 decimal digits: a wider int still
    reaches the core, which says where it is too big."""
    with pytest.raises(ValueError, match="is (above|below)") as caught:
        call(vrx5120_sim.chip)
    assert "Exceeds the limit" not in str(caught.value)
    assert len(vrx5120_sim.log) == 0
