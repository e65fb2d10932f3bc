"""Loading the library and its FTCSPI."""

import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

from vrx5120 import records


def test_records_match_the_header_layout():
    for name, cls in records.BY_NAME.items():
        record = records.DESCRIPTION.record(name)
        assert (cls._pack_, __import__("ctypes").sizeof(cls)) == (1, record.size), name
    assert records.STTXCFG is records.BY_NAME["STTXCFG"]
    assert records.OUTTXCFG is records.OUTCTRL


def test_a_layout_that_differs_is_refused_at_import():
    import pytest

    from vrx5120._native import description as _description
    from vrx5120._native import structures as _records

    raw = dict(records.DESCRIPTION.raw)
    raw["records"] = dict(raw["records"], STTXCFG=dict(raw["records"]["STTXCFG"], size=16))
    with pytest.raises(_records.LayoutError, match="STTXCFG: 14 bytes here, 16 in the header"):
        _records.build(_description.parse(raw))


def test_the_ftcspi_is_the_one_the_library_is_bound_to(chip):
    library = chip.library
    assert Path(library.ftcspi_path).name.startswith("libFTCSPI")
    assert library.simulated
    # The simulated chip's log sees the library's own transfers.
    chip.set("minus", b0=1)
    assert chip.simulation.log.writes() == [b"\x0f\x01"]


def _python(code, **env):
    environment = {k: v for k, v in os.environ.items() if not k.startswith("VRX5120_")}
    environment.update(env)
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=environment)


def test_a_missing_library_is_a_clear_error(tmp_path):
    run = _python(
        "import vrx5120\ntry:\n vrx5120.Chip(simulated=True)\nexcept vrx5120.LibraryNotFound as e: print(e)",
        VRX5120_LIBRARY=str(tmp_path / "libVRX5120.so"),
    )
    assert run.stdout.startswith(
        f"cannot find the VRX5120 library that $VRX5120_LIBRARY names: {tmp_path / 'libVRX5120.so'}: no such file"
    ), run.stdout + run.stderr


@pytest.mark.parametrize(
    "checkout, told, remedy",
    [
        (
            "gone",
            "the checkout it was installed from, {root}, which no longer exists",
            "reinstall the package from where its checkout is now (pip install ./python)",
        ),
        (
            "unbuilt",
            "the checkout it was installed from, {root}, which has no build (no {root}/build/",
            "build the checkout (cmake --preset native && cmake --build --preset native)",
        ),
    ],
)
def test_a_package_whose_checkout_moved_says_where_it_looked(tmp_path, checkout, told, remedy):
    # Installed from a checkout (checkout.txt) that has since moved away or
    # lost its build: the message names it, then the installed library.
    import vrx5120

    site = tmp_path / "site"
    shutil.copytree(Path(vrx5120.__file__).parent, site / "vrx5120", ignore=shutil.ignore_patterns("checkout.txt"))
    root = tmp_path / "clone2"
    if checkout == "unbuilt":
        (root / "api").mkdir(parents=True)
        (root / "api" / "VRX5120.h").write_text("")
    (site / "vrx5120" / "checkout.txt").write_text(f"{root}\n")
    calls = ["vrx5120.Chip(simulated=True)", "vrx5120.devices()"]
    run = _python(
        "import vrx5120\n"
        f"for call in {calls!r}:\n"
        " try:\n  eval(call)\n except vrx5120.LibraryNotFound as e: print(e)\n",
        PYTHONPATH=str(site),
        LD_LIBRARY_PATH="",
    )
    if "cannot find" not in run.stdout:
        pytest.skip("a VRX5120 library is installed on this machine")
    lines = run.stdout.splitlines()
    assert len(lines) == 2 and lines[0] == lines[1], run.stdout + run.stderr
    message = lines[0]
    assert message.startswith("cannot find the VRX5120 library: looked in " + told.format(root=root)), message
    assert ", then the installed library (" in message
    assert message.endswith(f"; {remedy}, install the library, or set $VRX5120_LIBRARY to the library's path"), message


@pytest.mark.skipif(sys.platform == "win32", reason="copies the Linux library")
def test_the_library_without_its_ftcspi_is_told_apart(chip, tmp_path):
    # A copy alone in a folder: it loads its libFTCSPI.so from beside it.
    shutil.copy(chip.library.path, tmp_path / "libVRX5120.so")
    run = _python(
        "import vrx5120\ntry:\n vrx5120.load_library()\n"
        "except vrx5120.FtcspiNotFound as e: print('ftcspi:', e)\n"
        "except vrx5120.LibraryNotFound as e: print('library:', e)",
        VRX5120_LIBRARY=str(tmp_path / "libVRX5120.so"),
        LD_LIBRARY_PATH="",
    )
    assert run.stdout.startswith("ftcspi: the VRX5120 library") and "not the FTCSPI library" in run.stdout
    # The ways to choose one, as the tool names them.
    assert "with ftcspi= or $VRX5120_FTCSPI, or the simulated chip with simulated=True" in run.stdout


def test_a_path_argument_and_the_environment(chip, tmp_path):
    path = chip.library.path
    run = _python(f"import vrx5120; print(vrx5120.load_library({path!r}).path)")
    assert run.stdout.strip() == path
    run = _python("import vrx5120; print(vrx5120.load_library().path)", VRX5120_LIBRARY=path)
    assert run.stdout.strip() == path


VENDOR_LIKE = """
import vrx5120
try:
    vrx5120.Chip(simulated=True)
except vrx5120.NotSimulated as error:
    print("not simulated:", error)
print([(d.name, d.can_open) for d in vrx5120.devices(probe=True)])
with vrx5120.Chip(spi_clock=3_000_000) as chip:
    print(chip.set("TXCFG", b7=1).sent.hex(), chip.read(0x01), chip.spi_clock)
try:
    vrx5120.Chip(handle=12345).read(0x01)
except vrx5120.CallFailed as error:
    print(error.status, error.name)
"""


def test_an_ftcspi_chosen_by_path_serves_a_real_adapters_calls(chip):
    """Another FTCSPI, like a vendor's: no control API, strict handles."""
    vendor_like = Path(chip.library.path).parent / "vendor-like-ftcspi" / "libFTCSPI.so"
    if not vendor_like.is_file():
        import pytest

        pytest.skip("needs the build tree's vendor-like FTCSPI")
    run = _python(VENDOR_LIKE, VRX5120_LIBRARY=chip.library.path, VRX5120_FTCSPI=str(vendor_like))
    lines = run.stdout.splitlines()
    assert lines[0].startswith("not simulated: Chip(simulated=True) needs the simulated FTCSPI"), run.stderr
    assert lines[1:] == ["[('VRX5120 Sim A', True)]", "0180 128 3000000", "1 invalid handle"]


NOT_AN_FTCSPI = """
import sys, vrx5120
try:
    vrx5120.load_library(ftcspi=sys.argv[1] or None)
except vrx5120.FtcspiNotFound as error:
    print("refused:", error)
else:
    print("taken")
"""


def _zlib():
    import ctypes.util

    name = ctypes.util.find_library("z")
    for folder in ("/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib", "/usr/lib"):
        if name and (Path(folder) / name).is_file():
            return str(Path(folder) / name)
    pytest.skip("needs zlib's shared library")


@pytest.mark.skipif(sys.platform == "win32", reason="Linux libraries")
@pytest.mark.parametrize(
    "library, given_by, lacks",
    [
        # Not an FTCSPI at all: everything is missing.
        ("zlib", "argument", "ftcspi_write, ftcspi_read, ftcspi_get_num_devices, ftcspi_get_device_name_loc_id, "
         "ftcspi_open_ex, ftcspi_init_device, ftcspi_get_clock, ftcspi_close"),
        ("zlib", "environment", "ftcspi_write, ftcspi_read, ftcspi_get_num_devices, "),
        # The transfers and some device functions: the rest are named.
        ("partial", "argument", "ftcspi_get_device_name_loc_id, ftcspi_open_ex, ftcspi_init_device"),
        ("partial", "environment", "ftcspi_get_device_name_loc_id, ftcspi_open_ex, ftcspi_init_device"),
    ],
)
def test_a_library_that_is_not_an_ftcspi_is_refused(chip, library, given_by, lacks):
    """Chosen as the FTCSPI, it is refused with what it lacks; the library is
    never bound to another FTCSPI in its place."""
    if library == "zlib":
        path = _zlib()
    else:
        path = str(Path(chip.library.path).parent / "partial-ftcspi" / "libFTCSPI.so")
        if not Path(path).is_file():
            pytest.skip("needs the build tree's partial FTCSPI")
    argument = path if given_by == "argument" else ""
    environment = {} if given_by == "argument" else {"VRX5120_FTCSPI": path}
    run = subprocess.run(
        [sys.executable, "-c", NOT_AN_FTCSPI, argument],
        capture_output=True,
        text=True,
        env={**{k: v for k, v in os.environ.items() if not k.startswith("VRX5120_")},
             "VRX5120_LIBRARY": chip.library.path, **environment},
    )
    assert run.stdout.startswith(f"refused: {path} is not an FTCSPI: it does not export {lacks}"), run.stdout + run.stderr


def test_the_packaged_description_is_the_builds(chip):
    """registers.json in the package is the one the build writes from the
    library's tables and header (refresh: copy it from the build tree)."""
    import json

    import pytest

    built = Path(chip.library.path).parent / "registers.json"
    if not built.is_file():
        pytest.skip("needs the build tree's registers.json")
    assert records.DESCRIPTION.raw == json.loads(built.read_text())


def test_the_cores_command_byte_layout_is_the_descriptions():
    """Each run's command byte in a table: the core warns that it announces
    the run's length (when longer than one) and expects its first register."""
    from vrx5120._io import inputs as _inputs

    for run in records.DESCRIPTION.runs:
        table = _inputs.table([(run.command, 0x5A)])
        assert table.expected == {run.first_register: (0x5A, 1)}
        assert len(table.warnings) == (run.registers > 1)


NO_ADAPTER = """
import vrx5120
print(vrx5120.load_library().ftcspi_path)
print(vrx5120.devices())
try:
    vrx5120.Chip(spi_clock=1_000_000)
except vrx5120.NoAdapter as error:
    print(error)
"""


def test_the_libftdi1_ftcspi_with_no_adapter_plugged_in(chip):
    real = Path(chip.library.path).parent / "ftdi" / "libFTCSPI.so"
    if not real.is_file():
        import pytest

        pytest.skip("needs the build tree's libftdi1 FTCSPI")
    run = _python(NO_ADAPTER, VRX5120_LIBRARY=chip.library.path, VRX5120_FTCSPI=str(real))
    assert run.stdout.splitlines() == [
        str(real.resolve()),
        "[]",
        f"no FTCSPI adapter found: plug the board's adapter in; {real.resolve()} lists none (the "
        "FTCSPI on libftdi1 lists each MPSSE channel of the FTDI adapters on the bus: FT2232D A, "
        "FT2232H and FT4232H A and B, FT232H; the simulated one those of VRXSIM_ADAPTERS). "
        "'vrx5120 doctor' tells what is on the bus and whether this user may open it",
    ], run.stderr


MODEL_ADAPTER = """
import sys
import vrx5120
print([(d.name, hex(d.location_id)) for d in vrx5120.devices()])
with vrx5120.Chip() as chip:
    if sys.argv[1:] == ["set"]:
        chip.set("TXCFG", b7=1, b1_0=3)
    print(hex(chip.read(0x01)))
"""


def test_the_engine_models_ftcspi_serves_as_an_adapter(chip, tmp_path):
    """The FTCSPI over the MPSSE engine model lists one adapter; its chip
    keeps its registers between runs and its pins are traced."""
    model = Path(chip.library.path).parent / "ftdi" / "model-ftcspi" / "libFTCSPI.so"
    if not model.is_file():
        import pytest

        pytest.skip("needs the build tree's FTCSPI over the engine model")
    env = dict(
        VRX5120_LIBRARY=chip.library.path,
        VRX5120_FTCSPI=str(model),
        VRX5120_MODEL_STATE=str(tmp_path / "registers"),
        VRX5120_TRACE=str(tmp_path / "pins.vcd"),
    )
    adapter = "[('Dual RS232 A', '0x1200001')]"
    for args, register in ((["set"], "0x83"), ([], "0x83")):
        run = subprocess.run(
            [sys.executable, "-c", MODEL_ADAPTER, *args],
            capture_output=True,
            text=True,
            env={**{k: v for k, v in os.environ.items() if not k.startswith("VRX5120_")}, **env},
        )
        assert run.stdout.splitlines() == [adapter, register], run.stderr
        trace = (tmp_path / "pins.vcd").read_text()
        assert "$var wire 1 k SK $end" in trace and "\n0c\n" in trace
