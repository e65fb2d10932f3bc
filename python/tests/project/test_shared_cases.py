"""The shared cases of cases/ (run by the tool's tests too): tables,
configurations, set, SPI clocks, statuses, read-back decoding and adapter
names, each case as its file gives it, through the package's calls of the
front-end core (files written and read back, the chip simulated)."""

import json
import warnings

import pytest

import vrx5120
from vrx5120 import _devices
from vrx5120._io import inputs as _inputs
from vrx5120._native import status as _status

from conftest import SOURCE_TREE

CASES = SOURCE_TREE / "cases"


def cases(kind):
    data = json.loads((CASES / f"{kind}.json").read_text("utf-8"))
    return pytest.mark.parametrize("case", data["cases"], ids=[c.get("name", str(c.get("status"))) for c in data["cases"]])


def bytes_of(case):
    if "hex" in case:
        return bytes.fromhex(case["hex"])
    if "lines" in case:
        return ("\n".join(case["lines"]) + "\n").encode("utf-8")
    return case["text"].encode("utf-8")


def says(case, error):
    if "says" in case:
        assert case["says"] in str(error), str(error)


@cases("tables")
def test_table(case, tmp_path):
    path = tmp_path / "t.csv"
    path.write_bytes(bytes_of(case))
    if "errors" in case:
        with pytest.raises(vrx5120.TableError) as error:
            _inputs.table(path)
        assert error.value.lines == case["errors"], str(error.value)
        says(case, error.value)
        return
    table = _inputs.table(path)
    assert [[r.line, r.command, r.value] for r in table.rows] == case["rows"]
    assert [int(w[len(str(path)) + 1 :].split(":")[0]) for w in table.warnings] == case["warnings"]


@cases("configurations")
def test_configuration(case, tmp_path):
    path = tmp_path / "c.json"
    path.write_bytes(bytes_of(case))
    if "error" in case:
        with pytest.raises(vrx5120.ConfigurationError) as error:
            _inputs.configuration(path)
        want = case["error"]
        assert error.value.line == want["line"], str(error.value)
        assert (error.value.field or "").lower() == (want["field"] or "").lower(), str(error.value)
        says(want, error.value)
        return
    values = _inputs.configuration(path).values
    # A 32-bit field holds its value's 32 bits: 4294967295 is its -1.
    given = {b: {f: v & 0xFFFFFFFF for f, v in fields.items() if v} for b, fields in values.items()}
    want = {b: {f: v & 0xFFFFFFFF for f, v in fields.items()} for b, fields in case["records"].items()}
    assert {b: f for b, f in given.items() if f} == want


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
            assert want["field"] in str(error.value)
        says(want, error.value)
        assert log.writes() == []
        return
    result = chip.set(case["block"], fields, zero=case.get("zero", False))
    assert [t.hex(" ") for t in result.transfers] == case["sent"]
    assert log.writes() == [bytes.fromhex(t) for t in case["sent"]]
    assert {k: list(v) for k, v in result.limited.items()} == case["limited"]
    assert [n._asdict() for n in result.sent_as] == case["notes"]


@cases("writes")
def test_write(chip, case, tmp_path):
    path = tmp_path / "c.json"
    path.write_bytes(bytes_of(case))
    with warnings.catch_warnings(record=True) as warned:
        warnings.simplefilter("always")
        result = chip.write_configuration(path)
    assert result.notes == case["reading"] + case["notes"]
    assert [n._asdict() for n in result.sent_as] == case["sent_as"]
    assert {k: list(v) for k, v in result.limited.items()} == case["limited"]
    told = [(w.category, str(w.message)) for w in warned]
    assert told == [(vrx5120.VRX5120Warning, f"write_configuration: {n}") for n in case["left_out"]] + [
        (vrx5120.DroppedBitsWarning, f"write_configuration: {n}") for n in case["reading"] + case["notes"]
    ]


@cases("spi_clocks")
def test_spi_clock(case):
    if case.get("refused"):
        with pytest.raises(ValueError):
            _devices.spi_clock_of(case["request"])
        return
    assert _devices.spi_clock_of(case["request"]) == (case["divisor"], case["clock"])


@cases("statuses")
def test_status(case):
    assert vrx5120.status_name(case["status"]) == case["name"]
    assert _status.status_text(case["status"], case.get("ftcspi_text", "")) == case["text"]
    error = vrx5120.CallFailed("read_reg", case["status"], ftcspi_text=case.get("ftcspi_text", ""))
    assert str(error) == f"read_reg failed: {case['text']}"


@cases("read_back")
def test_read_back(chip, case):
    registers = bytes.fromhex(case["registers"])
    run = next(r for r in vrx5120.records.DESCRIPTION.runs if r.name.lower() == case["block"].lower())
    # The chip's registers set, then read back and decoded.
    values = bytearray(32)
    for address, value in zip(run.addresses, registers):
        values[address] = value
    chip.simulation.set_registers(values)
    assert chip.read(case["block"]) == case["fields"]


@cases("adapter_names")
def test_adapter_name(case):
    name = bytes.fromhex(case["bytes"]).decode("utf-8", "surrogateescape")
    assert _devices.shown_name(name) == case["shown"]
    # Chosen by its name as shown.
    assert _devices.find_device([_devices.Device(0, name, 1), _devices.Device(1, "other", 2)], case["shown"]).index == 0


_LISTED = json.loads((CASES / "adapter_names.json").read_text("utf-8"))["listed"]


@pytest.mark.parametrize("case", _LISTED, ids=[c["name"] for c in _LISTED])
def test_a_listed_entrys_channel_and_device_type(case):
    # As FTCSPI lists it, then as devices() gives it.
    a = case["adapter"]
    raw = _devices.Device(0, a["name"], a["location"], high_speed=a.get("high_speed", False), channel=a.get("channel"))
    (named,) = _devices._named([raw], [a.get("device_type", 0)])
    assert (named.channel, named.device_type) == (case["channel"], case["device_type"])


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
        # Nothing the caller gave is wrong: NoAdapter either way.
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
