"""The package's own tests, on the simulated chip. Run them against the
installed package (scripts/test does, in a fresh virtual environment), or
from the source tree with PYTHONPATH=python."""

import os
from importlib import metadata
from pathlib import Path

import pytest

# Adapters in memory, of each test process alone: no run waits on another's
# (or a user's) per-user state file. A test that wants one names it.
os.environ.setdefault("VRXSIM_STATE", "private")

_installed = any(ep.name == "vrx5120" for ep in metadata.entry_points(group="pytest11"))
pytest_plugins = ["pytester"] + ([] if _installed else ["vrx5120.pytest_plugin"])

SOURCE_TREE = Path(__file__).resolve().parent.parent.parent


@pytest.fixture
def chip(vrx5120_sim):
    """The fresh simulated chip's Chip (vrx5120_sim.chip)."""
    return vrx5120_sim.chip


@pytest.fixture
def log(vrx5120_sim):
    """The fresh simulated chip's FTCSPI transfers (vrx5120_sim.log)."""
    return vrx5120_sim.log
