"""Chip.save and Chip.restore: the registers as the vrx5120 tool's save
writes them, and back through apply."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import vrx5120
from vrx5120._io import inputs as _inputs

ROWS = [(0x01, 0xB3), (0x19, 0x5A), (0x1D, 0x07)]
TIME = re.compile(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")


def test_save_writes_the_tools_table_and_restore_brings_it_back(vrx5120_sim, tmp_path):
    chip = vrx5120_sim.chip
    vrx5120_sim.set_registers(bytes(range(0x80, 0xA0)))
    path = tmp_path / "board.csv"
    path.write_text("old")
    values = chip.save(path)
    text = path.read_text()
    lines = text.splitlines()
    assert TIME.search(lines[0]) and "adapter a private simulated chip of this process" in lines[0]
    assert lines[1:4] == ["command,data", "0x00,0x80  # COMMon", "0x01,0x81  # TXCFG"]
    assert lines[-1] == "0x1d,0x9d  # DAC_B_AUX"
    table = _inputs.table(path)
    assert [(r.command, r.value) for r in table.rows] == list(values.items())
    assert len(table.rows) == 26 and table.warnings == []

    vrx5120_sim.set_registers(bytes(32))
    vrx5120_sim.log.clear()
    result = chip.restore(path)
    assert result.rows == 26 and result.verified
    assert [vrx5120_sim.registers[a] for a in values] == list(values.values())
    assert vrx5120_sim.log.writes()[:2] == [b"\x00\x80", b"\x01\x81"]


def test_a_failed_read_writes_no_table(vrx5120_sim, tmp_path):
    path = tmp_path / "board.csv"
    path.write_text("kept\n")
    vrx5120_sim.fail(1, 4)
    with pytest.raises(vrx5120.CallFailed, match="I/O error"):
        vrx5120_sim.chip.save(path)
    assert path.read_text() == "kept\n" and os.listdir(tmp_path) == ["board.csv"]
    with pytest.raises(vrx5120.FileRefused, match="it is a folder"):
        vrx5120_sim.chip.save(tmp_path)
    assert os.listdir(tmp_path) == ["board.csv"]


def test_save_follows_a_symlink_and_keeps_the_mode(vrx5120_sim, tmp_path):
    target = tmp_path / "target.csv"
    target.write_text("")
    target.chmod(0o640)
    link = tmp_path / "link.csv"
    link.symlink_to(target)
    vrx5120_sim.chip.save(link)
    assert link.is_symlink() and target.read_text().startswith("# vrx5120 save")
    assert target.stat().st_mode & 0o777 == 0o640


def test_the_same_table_as_the_tools_save(vrx5120_sim, tmp_path):
    """The tool and Python save an adapter of the simulated FTCSPI after the
    same rows: the same file but for the time."""
    tool = Path(vrx5120_sim.chip.library.path).parent / "vrx5120"
    if not tool.is_file():
        pytest.skip("needs the vrx5120 tool beside the library")
    rows = tmp_path / "rows.csv"
    rows.write_text("".join(f"{c:#04x},{v:#04x}\n" for c, v in ROWS))
    env = dict(os.environ, VRX5120_LIBRARY=vrx5120_sim.chip.library.path)
    env.pop("VRXSIM_STATE", None)
    state = ["--sim", "--state", str(tmp_path / "state")]
    for command in (["apply", str(rows)], ["save", str(tmp_path / "tool.csv")]):
        run = subprocess.run([str(tool), *state, *command], capture_output=True, text=True, env=env)
        assert run.returncode == 0, run.stderr

    with vrx5120.Chip(device="#0") as chip:
        chip.apply(ROWS)
        chip.save(tmp_path / "python.csv")
    ours, theirs = ((tmp_path / n).read_text() for n in ("python.csv", "tool.csv"))
    assert TIME.sub("T", ours) == TIME.sub("T", theirs)


@pytest.mark.parametrize(
    "make, says",
    [
        (lambda d: d / "nowhere" / "board.csv", "no new file can be made beside it: No such file or directory"),
        (lambda d: (os.symlink("loop", d / "loop"), d / "loop")[1], "cannot write register table"),
        (lambda d: (os.mkfifo(d / "fifo"), d / "fifo")[1], "it is not a regular file"),
        (lambda d: (os.symlink(d, d / "folder"), d / "folder")[1], "it is a folder"),
    ],
    ids=["missing folder", "symlink loop", "fifo", "symlink to a folder"],
)
def test_a_table_that_cannot_be_written_is_refused_before_the_reads(vrx5120_sim, tmp_path, make, says):
    path = make(tmp_path)
    before = sorted(os.listdir(tmp_path))
    vrx5120_sim.log.clear()
    with pytest.raises(vrx5120.FileRefused, match=says):
        vrx5120_sim.chip.save(path)
    assert len(vrx5120_sim.log) == 0 and sorted(os.listdir(tmp_path)) == before


def test_a_descriptors_path_is_written_in_place(vrx5120_sim, tmp_path):
    out = tmp_path / "out.csv"
    with open(out, "w") as file:
        file.write("kept\n")
        file.flush()
        vrx5120_sim.chip.save(f"/dev/fd/{file.fileno()}")
    text = out.read_text()
    assert text.startswith("kept\n# vrx5120 save") and text.count("\n0x") == 26
    assert os.listdir(tmp_path) == ["out.csv"]


def test_a_failed_save_at_the_close_says_where_the_registers_are(vrx5120_sim, tmp_path):
    """The state file would pass 16 MiB: the close fails, and its status
    text says where the registers are kept meanwhile."""
    state = tmp_path / "state"
    state.write_text("vrx5120-sim-state 2\n" + "#" * 16777150 + "\n")
    code = (
        "import vrx5120\n"
        "chip = vrx5120.Chip(device='#0')\n"
        "chip.set('TXCFG', b7=1)\n"
        "try:\n"
        "    chip.close()\n"
        "except vrx5120.CallFailed as e:\n"
        "    print(e)\n"
    )
    env = dict(os.environ, VRX5120_LIBRARY=vrx5120_sim.chip.library.path, VRXSIM_STATE=str(state))
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env)
    assert "would be larger than 16 MiB" in run.stdout
    assert f"meanwhile they are kept in its lock file {state}.@0x00000101.lock, which" in run.stdout, run.stdout


# Run in a process of its own: a process loads one library.
_OWN_FILES = r"""
import os, sys
from pathlib import Path
import pytest, vrx5120
folder = Path(os.fsdecode(sys.argv[1]))
with vrx5120.Chip(simulated=True) as chip:
    own = [(chip.library.path, "VRX5120"), (chip.library.ftcspi_path, "FTCSPI")]
    assert [Path(path).parent for path, _ in own] == [folder] * 2, own
    for path, what in own:
        with pytest.raises(vrx5120.FileRefused, match=rf"lib\\xe9/lib{what}\.so: it is the {what} library of this run"):
            chip.save(path)
        with pytest.raises(vrx5120.FileRefused, match=f"it is the {what} library of this run"):
            chip.read_all(html=path)
    table = folder / os.fsdecode(b"t\xe9.csv")
    chip.save(table)
    assert sorted(os.listdir(os.fsencode(folder))) == [b"libFTCSPI.so", b"libVRX5120-core.so.1", b"libVRX5120.so", b"t\xe9.csv"]
    assert chip.restore(table).rows == 26
print("checked")
"""


@pytest.mark.skipif(sys.platform == "win32", reason="a file name is any bytes on POSIX only")
def test_names_that_are_no_utf8_are_taken_by_their_bytes(vrx5120_sim, tmp_path):
    """A library in a folder whose name is no UTF-8 (str paths with
    surrogate escapes, as os.fsdecode gives them): saving over it or its
    FTCSPI is refused before the reads, another table is written under its
    own bytes."""
    folder = os.path.join(os.fsencode(tmp_path), b"lib\xe9")
    os.mkdir(folder)
    built = Path(vrx5120_sim.chip.library.path).parent
    for name in ("libVRX5120.so", "libFTCSPI.so", "libVRX5120-core.so.1"):
        shutil.copy(built / name, os.path.join(folder, os.fsencode(name)))
    env = dict(os.environ, VRX5120_LIBRARY=os.fsdecode(os.path.join(folder, b"libVRX5120.so")))
    env.pop("VRX5120_FTCSPI", None)
    run = subprocess.run([sys.executable, "-c", _OWN_FILES, folder], env=env, capture_output=True, text=True, timeout=120)
    assert run.returncode == 0 and run.stdout == "checked\n", run.stderr
