"""Register tables through load_excel, in the tool's format, with verify."""

import signal

import pytest

import vrx5120

TABLE = """\
# bring-up table
command,data
0x01, 0xb3    # TXCFG
0x19;0x5a
"0x1e"\t7
"""


def test_table_file_sent_row_by_row_and_verified(vrx5120_sim, tmp_path):
    path = tmp_path / "bringup.csv"
    path.write_text(TABLE)
    progress = []
    result = vrx5120_sim.chip.apply(path, progress=lambda done, total: progress.append((done, total)))
    assert vrx5120_sim.log.writes()[:3] == [b"\x01\xb3", b"\x19\x5a", b"\x1e\x07"]
    assert progress == [(1, 3), (2, 3), (3, 3)]
    assert (result.rows, result.failed, result.verified, result.mismatches) == (3, [], True, {})
    # One read_all addressed at 0x1e (outside the list), nothing else.
    reads = [c.command for c in vrx5120_sim.log if c.kind == "read"]
    assert reads[0] == 0x9E and len(reads) == 27


def test_rows_as_a_list_and_odd_rows_warned(vrx5120_sim):
    with pytest.warns(vrx5120.TableWarning) as warned:
        result = vrx5120_sim.chip.apply([(0x81, 1), ("0x21", "0x44")])
    assert [str(w.message) for w in warned] == [
        "rows:1: command byte 0x81 has the read flag set: the chip stores nothing for it",
        "rows:2: command byte 0x21 announces 2 data bytes; one is sent, to register 0x01",
    ]
    assert vrx5120_sim.registers[0x01] == 0x44
    assert result.verified and result.mismatches == {}


def test_verify_reports_a_register_that_changed(vrx5120_sim):
    def meddle(done, total):
        vrx5120_sim.set_registers(bytes(32))

    with pytest.raises(vrx5120.VerifyError) as caught:
        vrx5120_sim.chip.apply([(0x01, 0xB3)], progress=meddle)
    assert caught.value.mismatches == {0x01: (0xB3, 0x00)}
    assert "register 0x01 reads 0x00, line 1 wrote 0xb3" in str(caught.value)


def test_a_failed_row_does_not_stop_the_rest(vrx5120_sim):
    vrx5120_sim.fail(2, 4)
    with pytest.raises(vrx5120.CallFailed) as caught:
        vrx5120_sim.chip.apply([(0x01, 1), (0x02, 2), (0x1B, 3)], verify=False)
    result = caught.value.result
    assert [(r.line, r.command, r.status) for r in result.failed] == [(2, 0x02, 4)]
    assert vrx5120_sim.registers[0x01] == 1 and vrx5120_sim.registers[0x1B] == 3
    assert caught.value.status == 4


@pytest.mark.parametrize(
    "text, message",
    [
        ("0x01,0xb3\n0x02\n", ":2: missing data byte (a row is: command byte, data byte)"),
        ("0x01,0xb3,4\n", ":1: extra field '4'"),
        ("0x01,0x1b3\n", ":1: data byte 0x1b3 is above 255"),
        ("0x01,zz\n", ":1: data byte 'zz' is not a number"),
        ("command,data\n# nothing\n", ": no rows"),
    ],
)
def test_a_bad_table_sends_nothing(vrx5120_sim, tmp_path, text, message):
    path = tmp_path / "t.csv"
    path.write_text(text)
    with pytest.raises(ValueError) as caught:
        vrx5120_sim.chip.apply(path)
    assert str(caught.value).startswith(str(path) + message)
    assert str(caught.value).endswith("\nnothing was sent")
    assert len(vrx5120_sim.log) == 0


@pytest.mark.parametrize(
    "text, rows",
    [
        ("\ufeff0x01,0xb3\r0x02 ; 3\r\n", [(1, 1, 0xB3), (2, 2, 3)]),  # BOM, CR and CRLF ends
        ("command,data,\n0x01\t,\t0xb3\n", [(2, 1, 0xB3)]),  # header ending in a delimiter
        ("Data Byte;Cmd-Name\n1\t\t2\n", [(2, 1, 2)]),  # a run of tabs
        ('"0x1b","7",,\n', [(1, 0x1B, 7)]),  # quoted cells, empty cells after
    ],
)
def test_table_lines_and_cells(text, rows, tmp_path, monkeypatch):
    from vrx5120._io import inputs as _inputs

    monkeypatch.chdir(tmp_path)
    (tmp_path / "t").write_text(text, "utf-8", newline="")
    table = _inputs.table("t")
    assert [(r.line, r.command, r.value) for r in table.rows] == rows


@pytest.mark.parametrize(
    "text, message",
    [
        ("O1,B3\n", "t:1: data byte 'B3' is not a number (decimal, or hex with 0x); a header line holds words only"),
        ("0x01 0xb3\n", "t:1: '0x01 0xb3': cells are separated by ',', ';' or a tab, not by blanks"),
        ("1,\x00\x1b[2J\n", "t:1: data byte '\\0\\x1b[2J' is not a number"),
        ("1," + "9" * 60 + "\n", "t:1: data byte " + "9" * 40 + "... (60 bytes) is above 255"),
    ],
)
def test_table_messages_name_the_line_and_show_hidden_bytes(text, message, tmp_path, monkeypatch):
    from vrx5120._io import inputs as _inputs

    monkeypatch.chdir(tmp_path)
    (tmp_path / "t").write_text(text, "utf-8", newline="")
    with pytest.raises(ValueError) as caught:
        _inputs.table("t")
    assert message in str(caught.value)


def test_a_table_above_1_mib_is_refused_unread(vrx5120_sim, tmp_path):
    path = tmp_path / "huge.csv"
    path.write_bytes(b"0x01,0x01\n" * (1 << 17))
    with pytest.raises(ValueError, match="larger than 1 MiB"):
        vrx5120_sim.chip.apply(path)
    assert len(vrx5120_sim.log) == 0


def _interrupt_in_the_call(chip, monkeypatch, row):
    # SIGINT while load_excel of the given row is in the library: Python
    # raises it once the call returns.
    load_excel = chip.library.functions["load_excel"]
    calls = []

    def interrupted(*arguments):
        status = load_excel(*arguments)
        calls.append(status)
        if len(calls) == row:
            signal.raise_signal(signal.SIGINT)
        return status

    monkeypatch.setitem(chip.library.functions, "load_excel", interrupted)


@pytest.mark.parametrize("where", ["in the call", "in progress"])
def test_an_interrupted_apply_stops_after_the_row_and_says_how_many_were_sent(vrx5120_sim, monkeypatch, where):
    chip = vrx5120_sim.chip
    progress = []

    def report(done, total):
        progress.append((done, total))
        if where == "in progress" and done == 2:
            raise KeyboardInterrupt

    if where == "in the call":
        _interrupt_in_the_call(chip, monkeypatch, 2)
    with pytest.raises(KeyboardInterrupt) as caught:
        chip.apply([(0x01, 0xB3), (0x02, 0x01), (0x03, 0x02), (0x04, 0x03)], progress=report)
    assert caught.value.rows_sent == 2
    # The tool's words, so that the traceback says it too.
    assert str(caught.value) == "rows: 2 of 4 rows sent before the interruption"
    assert progress == [(1, 4), (2, 4)]
    assert vrx5120_sim.log.writes() == [b"\x01\xb3", b"\x02\x01"]
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler
