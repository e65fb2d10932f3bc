"""The Python guide's examples run as printed, on the simulated chip."""

import re

import pytest

from conftest import SOURCE_TREE


GUIDE = SOURCE_TREE / "docs" / "python.md"


def test_the_guide_example_runs(vrx5120_sim, capsys, monkeypatch):
    if not GUIDE.is_file():
        pytest.skip("needs the source tree")
    code = re.search(r"```python\n(import vrx5120\n.*?)```", GUIDE.read_text(), re.S).group(1)
    monkeypatch.chdir(SOURCE_TREE)
    exec(compile(code, "docs/python.md", "exec"), {})
    printed = capsys.readouterr().out.splitlines()
    assert printed[1:4] == ["01 b3 {'b4_2': (9, 4)}", "{'b7': 1, 'b6': 0, 'b5': 1, 'b4_2': 4, 'b1_0': 3}", "179 26"]
    assert printed[-1] == "-1 zero clock divisor"
    assert vrx5120_sim.open_handles == 0


def test_the_guide_fixture_example_runs_as_printed(tmp_path):
    """The bench test of the Python guide, as a user saves it, run by pytest with
    the fixture from the installed package's plugin."""
    import os
    import subprocess
    import sys

    if not GUIDE.is_file():
        pytest.skip("needs the source tree")
    code = re.search(r"```python\n(import pytest\n.*?def test_bring_up\(vrx5120_sim\b.*?)```", GUIDE.read_text(), re.S)
    assert code, "no fixture example in docs/python.md"
    (tmp_path / "test_bench.py").write_text(code.group(1))
    run = subprocess.run(
        [sys.executable, "-m", "pytest", "-q", "-p", "no:cacheprovider", "test_bench.py"],
        cwd=tmp_path,
        capture_output=True,
        text=True,
        env=dict(os.environ),
    )
    assert run.returncode == 0, run.stdout + run.stderr
    assert "1 passed" in run.stdout
