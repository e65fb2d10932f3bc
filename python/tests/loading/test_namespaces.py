"""Several FTCSPIs in one process (Linux): the fixture, a private
simulated chip and Chips on other FTCSPIs side by side, each further FTCSPI
with a copy of the library of its own."""

import os
import shutil
import sys
from pathlib import Path

import pytest

from conftest import _installed

pytestmark = pytest.mark.skipif(not sys.platform.startswith("linux"), reason="link-map namespaces are Linux's")

SESSION = """
import pytest
import vrx5120

FURTHER = {further!r}
MODEL = {model!r}
NOT_A_LIBRARY = {not_a_library!r}

def test_the_fixture_a_private_chip_and_other_ftcspis(vrx5120_sim):
    private = vrx5120.Chip(simulated=True)
    private.set("TXCFG", b5=1)
    vrx5120_sim.chip.set("TXCFG", b7=1)
    with vrx5120.Chip(device="#0", ftcspi=FURTHER[0]) as other:
        assert other.library is not vrx5120_sim.chip.library and other.library.ftcspi_path == FURTHER[0]
        assert other.set("TXCFG", b6=1).sent == b"\\x01\\x40" and other.read(0x01) == 0x40
        # Not one transfer of it in the simulated FTCSPI's log.
        assert vrx5120_sim.log.writes() == [b"\\x01\\x20", b"\\x01\\x80"]
        assert [d.label for d in vrx5120.devices(ftcspi=FURTHER[0])] == ["VRX5120 Sim A@0x101"]
        assert vrx5120.devices(ftcspi=FURTHER[0])[0].open_here
    assert (private.read(0x01), vrx5120_sim.chip.read(0x01)) == (0x20, 0x80)
    assert vrx5120.Chip(device="#0", ftcspi=FURTHER[1]).read(0x01) == 0, "an FTCSPI of its own"
    if MODEL:
        with vrx5120.Chip(ftcspi=MODEL) as board:
            assert board.set("TXCFG", b7=1, b4_2=9).limited == {{"b4_2": (9, 4)}}
            assert board.read("TXCFG")["b4_2"] == 4
    else:
        vrx5120.devices(ftcspi=FURTHER[2])

def test_past_three_further_ftcspis_a_clear_error(vrx5120_sim):
    for ftcspi in FURTHER[:3] if not MODEL else FURTHER[:2] + [MODEL]:
        vrx5120.devices(ftcspi=ftcspi)
    # A file that is no library is told as such, not counted.
    with pytest.raises(vrx5120.FtcspiNotFound, match="it is no shared library"):
        vrx5120.devices(ftcspi=NOT_A_LIBRARY)
    with pytest.raises(vrx5120.TooManyFtcspis, match="at most 4 FTCSPIs per process") as caught:
        vrx5120.devices(ftcspi=FURTHER[3])
    assert "process of its own" in str(caught.value) and "NotFound" not in type(caught.value).__name__
    # Those loaded stay usable.
    assert vrx5120.Chip(device="#0", ftcspi=FURTHER[1]).read(0x01) == 0
"""


def test_ftcspis_side_by_side_in_one_pytest_session(pytester, chip, tmp_path):
    if any(tool in os.environ.get("LD_PRELOAD", "") for tool in ("asan", "vgpreload")):
        pytest.skip("sanitizers and valgrind do not support link-map namespaces")
    build = Path(chip.library.path).parent
    vendor_like = build / "vendor-like-ftcspi" / "libFTCSPI.so"
    if not vendor_like.is_file():
        pytest.skip("needs the build tree's vendor-like FTCSPI")
    # Copies of one FTCSPI are FTCSPIs of their own, each with its adapters.
    further = []
    for number in range(4):
        (tmp_path / str(number)).mkdir()
        further.append(str(shutil.copy(vendor_like, tmp_path / str(number) / "libFTCSPI.so")))
    model = build / "ftdi" / "model-ftcspi" / "libFTCSPI.so"
    (tmp_path / "passwd").write_text("root:x:0:0:root:/root:/bin/bash\n")
    pytester.makepyfile(
        test_session=SESSION.format(
            further=further, model=str(model) if model.is_file() else "", not_a_library=str(tmp_path / "passwd")
        )
    )
    options = [] if _installed else ["-p", "vrx5120.pytest_plugin"]
    result = pytester.runpytest_subprocess("-p", "no:cacheprovider", *options)
    result.assert_outcomes(passed=2)
