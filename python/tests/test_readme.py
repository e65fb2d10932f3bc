"""The README's Python example runs as printed, on the simulated chip."""

import re

import pytest

from conftest import SOURCE_TREE


def test_the_readme_example_runs(vrx5120_sim, capsys, monkeypatch):
    readme = SOURCE_TREE / "README.md"
    if not readme.is_file():
        pytest.skip("needs the source tree")
    code = re.search(r"```python\n(import vrx5120\n.*?)```", readme.read_text(), re.S).group(1)
    monkeypatch.chdir(SOURCE_TREE)
    exec(compile(code, "README.md", "exec"), {})
    printed = capsys.readouterr().out.splitlines()
    assert printed[1:4] == ["01 b3 {'b4_2': (9, 4)}", "{'b7': 1, 'b6': 0, 'b5': 1, 'b4_2': 4, 'b1_0': 3}", "179 26"]
    assert printed[-1] == "-1 zero clock divisor"
    assert vrx5120_sim.open_handles == 0
