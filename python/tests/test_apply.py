"""Register tables through load_excel, in the tool's format, with verify."""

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
    with pytest.raises(vrx5120.VRX5120Error) as caught:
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
