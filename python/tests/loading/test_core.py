"""The front-end core through ctypes: found beside the library or through
$VRX5120_CORE, refused when it is another ABI or no core at all, and its
failure answers raised as the package's exceptions, in the tool's words."""

import os
import subprocess
import sys
from pathlib import Path

import pytest

import vrx5120
from vrx5120._native import core as _core


def test_the_core_beside_the_library_speaks_this_abi(chip):
    core = _core.core()
    assert core.abi == _core.ABI and core.version == vrx5120.__version__
    if "VRX5120_CORE" not in os.environ:
        assert Path(core.path).parent == Path(chip.library.path).resolve().parent


def test_a_core_of_another_abi_or_no_core_is_refused(chip, monkeypatch, tmp_path):
    monkeypatch.setattr(_core, "ABI", _core.ABI + 1)
    with pytest.raises(vrx5120.CoreMismatch, match=f"has ABI {_core.ABI - 1}; this package .* speaks ABI {_core.ABI}"):
        _core.Core(_core.core().path)
    # Another library: no entry points of the core.
    with pytest.raises(vrx5120.CoreMismatch, match="is not the VRX5120 front-end core"):
        _core.Core(chip.library.path)
    (tmp_path / "broken.so").write_bytes(b"no library")
    with pytest.raises(vrx5120.CoreNotFound) as missing:
        _core.Core(str(tmp_path / "broken.so"))
    assert isinstance(missing.value, vrx5120.LibraryNotFound) and isinstance(missing.value, vrx5120.VRX5120Error)


def test_a_missing_core_is_named_with_where_it_was_looked_for(tmp_path):
    code = "import vrx5120\ntry:\n    vrx5120.Chip(simulated=True)\nexcept vrx5120.CoreNotFound as e:\n    print(e)\n"
    env = dict(os.environ, VRX5120_CORE=str(tmp_path / "none.so"))
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env)
    assert f"{tmp_path / 'none.so'}: no such file" in run.stdout and "$VRX5120_CORE" in run.stdout, run.stderr


@pytest.mark.parametrize(
    "op, arguments, data, kind, attributes",
    [
        ("table", {"name": "t.csv"}, b"1,2\nx,3\n1,999\n", vrx5120.TableError, {"lines": [2, 3]}),
        ("table_rows", {"rows": [["1", "2", "3"]]}, None, vrx5120.TableError, {"lines": [1]}),
        ("configuration", {"name": "c.json"}, b'{\n "COMMon": {"b9": 1}}', vrx5120.ConfigurationError,
         {"line": 2, "field": "COMMon.b9"}),
        ("set", {"block": "TXCFG", "assignments": [], "zero": False}, None, ValueError, {}),
        ("device_choice", {"choice": "#3", "adapters": []}, None, vrx5120.NoAdapter, {}),
        ("no such op", {}, None, vrx5120.CoreMismatch, {}),
        ("table_rows", {"rows": "not a list"}, None, vrx5120.CoreMismatch, {}),
    ],
)
def test_failure_answers_are_the_packages_exceptions(op, arguments, data, kind, attributes):
    answer = _core.core().ask(op, data, **arguments)
    assert answer["ok"] is False
    with pytest.raises(kind) as caught:
        _core.core().call(op, data, **arguments)
    assert _core.python_words(answer["message"]) in str(caught.value)
    for name, value in attributes.items():
        assert getattr(caught.value, name) == value


def test_option_names_in_the_tools_texts_are_pythons():
    with pytest.raises(ValueError, match=r"zero=True sends every field as 0") as caught:
        _core.call("set", block="TXCFG", assignments=[], zero=False)
    assert "--" not in str(caught.value)


def test_a_refused_state_files_ftcspi_text_is_kept_as_the_tool_shows_it(chip, tmp_path):
    """The simulated FTCSPI refuses a state file with a NUL in it: its own
    text, with the line, is in the message, worded as the tool's."""
    state = tmp_path / "state"
    state.write_bytes(b"garbage\x00line\n")
    env = dict(os.environ, VRX5120_LIBRARY=chip.library.path, VRXSIM_STATE=str(state))
    env["VRX5120_FTCSPI"] = chip.library.ftcspi_path
    code = "import vrx5120\ntry:\n    vrx5120.Chip(device='#0')\nexcept vrx5120.AdapterUnavailable as e:\n    print(e)\n"
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env)
    said = run.stdout.strip()
    assert f"state file {state}:1: character 8" in said and "(FTCSPI: " in said, run.stderr
    tool = Path(chip.library.path).parent / "vrx5120"
    if tool.is_file():
        ran = subprocess.run([str(tool), "--sim", "read", "1"], capture_output=True, text=True, env=env)
        assert ran.stderr.strip() == f"vrx5120: {said}"
