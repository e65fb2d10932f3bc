"""The shared cases of cases/ (run by the tool's tests too): tables,
configurations, set, SPI clocks, statuses, read-back decoding and adapter
names, each case as its file gives it."""

import json
import warnings

import pytest

import vrx5120
from vrx5120 import _configuration, _devices, _fields, _table, records

from conftest import SOURCE_TREE

CASES = SOURCE_TREE / "cases"


def cases(kind):
    data = json.loads((CASES / f"{kind}.json").read_text("utf-8"))
    return pytest.mark.parametrize("case", data["cases"], ids=[c.get("name", str(c.get("status"))) for c in data["cases"]])


def text_of(case):
    if "hex" in case:
        return bytes.fromhex(case["hex"]).decode("utf-8", "surrogateescape")
    if "lines" in case:
        return "\n".join(case["lines"]) + "\n"
    return case["text"]


@cases("tables")
def test_table(case):
    if "errors" in case:
        with pytest.raises(_table.TableError) as error:
            _table.parse_table_text(text_of(case), "t.csv")
        assert error.value.lines == case["errors"]
        return
    table = _table.parse_table_text(text_of(case), "t.csv")
    assert [[r.line, r.command, r.value] for r in table.rows] == case["rows"]
    assert [int(w.split(":")[1]) for w in table.warnings] == case["warnings"]


@cases("configurations")
def test_configuration(case):
    if "error" in case:
        with pytest.raises(_configuration.ConfigurationError) as error:
            _configuration.parse_text(records.DESCRIPTION, text_of(case), "c.json")
        want = case["error"]
        assert error.value.line == want["line"], str(error.value)
        assert (error.value.field or "").lower() == (want["field"] or "").lower(), str(error.value)
        return
    values = _configuration.parse_text(records.DESCRIPTION, text_of(case), "c.json")
    assert {block: fields for block, fields in values.items() if fields} == case["records"]


@cases("set")
@pytest.mark.filterwarnings("ignore::vrx5120.DroppedBitsWarning")  # what they say: the notes tests
def test_set(chip, log, case):
    fields = dict(case["fields"])
    if "error" in case:
        want = case["error"]
        kind = ValueError if want["kind"] == "input" else vrx5120.CallFailed
        with pytest.raises(kind) as error:
            chip.set(case["block"], fields, zero=case.get("zero", False))
        if want["field"] is not None:
            assert f" {want['field']} " in str(error.value) or f"'{want['field']}'" in str(error.value)
        assert log.writes() == []
        return
    result = chip.set(case["block"], fields, zero=case.get("zero", False))
    assert [t.hex(" ") for t in result.transfers] == case["sent"]
    assert log.writes() == [bytes.fromhex(t) for t in case["sent"]]
    assert {k: list(v) for k, v in result.limited.items()} == case["limited"]
    assert [n._asdict() for n in result.sent_as] == case["notes"]


@cases("spi_clocks")
def test_spi_clock(case):
    if case.get("refused"):
        with pytest.raises(ValueError):
            _devices.divisor_for(case["request"])
        return
    divisor = _devices.divisor_for(case["request"])
    assert (divisor, _devices.clock_of(divisor)) == (case["divisor"], case["clock"])


@cases("statuses")
def test_status(case):
    assert vrx5120.status_name(case["status"]) == case["name"]
    assert vrx5120.status_text(case["status"]) == case["text"]
    assert str(vrx5120.CallFailed("read_reg", case["status"])) == f"read_reg failed: {case['text']}"


@cases("read_back")
def test_read_back(chip, case):
    registers = bytes.fromhex(case["registers"])
    runs = [r for r in records.DESCRIPTION.runs if r.name.lower() == case["block"].lower()]
    assert _fields.decode_run(runs[0], list(registers)) == case["fields"]
    # The same through the chip: its registers set, then read back.
    values = bytearray(32)
    for address, value in zip(runs[0].addresses, registers):
        values[address] = value
    chip.simulation.set_registers(values)
    assert chip.read(case["block"]) == case["fields"]


@cases("adapter_names")
def test_adapter_name(case):
    name = bytes.fromhex(case["bytes"]).decode("utf-8", "surrogateescape")
    assert _devices.shown_name(name) == case["shown"]
    assert _devices.unescaped_name(case["shown"]) == bytes.fromhex(case["bytes"])


_CHOICES = json.loads((CASES / "device_choices.json").read_text("utf-8"))


@pytest.mark.parametrize("case", _CHOICES["cases"], ids=[c["name"] for c in _CHOICES["cases"]])
def test_device_choice(case):
    found = [_devices.Device(i, a["name"], a["location"]) for i, a in enumerate(_CHOICES["adapters"])]
    if "error" in case:
        # NoAdapter is a LookupError; a choice refused as written, ValueError.
        kind = _devices.NoAdapter if case["error"] == "none" else ValueError
        with pytest.raises(kind):
            _devices.find_device(found, case["choice"])
        return
    assert _devices.find_device(found, case["choice"]).index == case["chosen"]


@pytest.mark.parametrize("case", _CHOICES["automatic"], ids=[c["name"] for c in _CHOICES["automatic"]])
def test_automatic_device_choice(case):
    """With no device: the only entry, or channel A of the one adapter that
    every entry belongs to, with a warning that says so."""
    found = [
        _devices.Device(
            i,
            a["name"],
            a["location"],
            high_speed=a.get("high_speed", False),
            channel=a.get("channel", ""),
            bus_path=a.get("bus_path"),
        )
        for i, a in enumerate(case["adapters"])
    ]
    if "error" in case:
        with pytest.raises(_devices.NoAdapter):
            _devices.find_device(found, None)
        return
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert _devices.find_device(found, None).index == case["chosen"]
    said = " ".join(str(w.message) for w in caught)
    if not case.get("note"):
        assert said == ""
    # The tool's note names the other channel with --device '...'; Python's
    # with device='...'.
    for part in case.get("note", []):
        assert part.replace("--device ", "device=") in said
