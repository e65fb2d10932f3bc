"""The package and the Python examples of every document pass mypy --strict,
and the types say what the calls return."""

import re
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import SOURCE_TREE

mypy = pytest.importorskip("mypy", reason="needs mypy (Debian: mypy)")

# Every Markdown document of the source tree that can hold Python examples.
READMES = sorted(
    [SOURCE_TREE / "README.md", SOURCE_TREE / "python" / "README.md", *(SOURCE_TREE / "docs").glob("*.md")]
)

# What a strict user writes, and what must be refused: read() by name is a
# dict of fields, by address an int; exceptions have their attributes.
TYPED_USE = """
import warnings
import vrx5120

def check(chip: vrx5120.Chip) -> int:
    flag: int = chip.read("TXCFG")["b7"]
    try:
        chip.apply("table.csv")
    except vrx5120.TableError as error:
        lines: list[int] = error.lines
    except vrx5120.VerifyError as error:
        written, got = error.mismatches[0x01]
    except vrx5120.CallFailed as error:
        status: int = error.status
        name: str = error.name
    try:
        chip.write_configuration({})
    except vrx5120.ConfigurationError as error:
        line: int | None = error.line
        field: str | None = error.field
    warnings.simplefilter("error", vrx5120.DroppedBitsWarning)
    return flag + (chip.read(0x01) & 0x80)
"""

WRONG_USE = {
    "read by address is no dict": 'chip.read(1)["b7"]',
    "read by name is no int": 'chip.read("TXCFG") & 0x80',
    "the base carries no status": "vrx5120.VRX5120Error().status",
}


def python_examples():
    for readme in READMES:
        if readme.is_file():
            for number, code in enumerate(re.findall(r"```python\n(.*?)```", readme.read_text(), re.S)):
                yield f"{readme.parent.name}_{readme.stem}_{number}".replace("-", "_"), code


def run_mypy(tmp_path, *targets):
    return subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--cache-dir", str(tmp_path / "cache"), *targets],
        capture_output=True,
        text=True,
    )


def test_the_package_and_the_readme_examples_pass_mypy_strict(tmp_path):
    if not any(r.is_file() for r in READMES):
        pytest.skip("needs the source tree")
    examples = list(python_examples())
    assert len(examples) >= 2, "no Python examples in the documents"
    assert any(name.startswith("docs_python_") for name, _ in examples), "no examples in docs/python.md"
    files = []
    for name, code in examples + [("typed_use", TYPED_USE)]:
        path = tmp_path / f"{name}.py"
        path.write_text(code)
        files.append(str(path))
    import vrx5120

    run = run_mypy(tmp_path, str(Path(vrx5120.__file__).parent), *files)
    assert run.returncode == 0, run.stdout + run.stderr


def test_mypy_refuses_what_the_types_forbid(tmp_path):
    files = []
    for number, line in enumerate(WRONG_USE.values()):
        path = tmp_path / f"wrong_{number}.py"
        path.write_text(f"import vrx5120\n\ndef f(chip: vrx5120.Chip) -> object:\n    return {line}\n")
        files.append(str(path))
    run = run_mypy(tmp_path, *files)
    for number, what in enumerate(WRONG_USE):
        assert f"wrong_{number}.py:4: error" in run.stdout, what
