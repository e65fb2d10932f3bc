"""Adapters through FTCSPI's device functions, on the simulated FTCSPI's
virtual adapters: list, open by index, name and name@location, the clock,
and a close after every open."""

import os
import subprocess
import sys

import pytest

import vrx5120


@pytest.fixture
def adapters(vrx5120_sim):
    """vrx5120_sim with three virtual adapters: two "Bench A" and a busy
    "Spare A"."""
    vrx5120_sim.adapters("Bench A@0x1011,Bench A@0x2021,Spare A@7!busy")
    return vrx5120_sim


def test_devices_lists_every_adapter_and_whether_it_opens(adapters):
    listed = vrx5120.devices(probe=True)
    assert [(d.index, d.name, d.location_id, d.can_open) for d in listed] == [
        (0, "Bench A", 0x1011, True),
        (1, "Bench A", 0x2021, True),
        (2, "Spare A", 7, False),
    ]
    assert listed[2].status == 27 and listed[0].label == "Bench A@0x1011"
    assert adapters.open_handles == 0


def test_an_adapter_unplugged_while_probing_leaves_no_other_out(vrx5120_sim):
    # Probing opens adapters; the simulated FTCSPI drops an !unplugs adapter
    # at the first open, so listing and probing interleaved lost "Bench A".
    vrx5120_sim.adapters("Gone A@8!unplugs,Bench A@0x1011,Bench B@0x2021")
    listed = vrx5120.devices(probe=True)
    assert [(d.index, d.name, d.can_open) for d in listed] == [
        (0, "Gone A", False),
        (1, "Bench A", True),
        (2, "Bench B", True),
    ]
    assert vrx5120_sim.open_handles == 0


@pytest.mark.parametrize(
    "device, location",
    [("#1", 0x2021), ("Bench A@0x1011", 0x1011), ("Bench A@8225", 0x2021)],
)
def test_open_by_index_name_and_location(adapters, device, location):
    with vrx5120.Chip(device=device, spi_clock=1_000_000) as chip:
        assert chip.device.location_id == location
        assert chip.spi_clock == 1_000_000
        chip.set("TXCFG", b7=1)
        assert adapters.open_handles == 1
    assert adapters.open_handles == 0
    opened, init, closed = adapters.device_log
    assert opened.startswith(f'open "Bench A"@{location:#010x} -> ')
    assert init.endswith("divisor 5") and closed.startswith("close")


@pytest.mark.parametrize("wanted, divisor, clock", [(6_000_000, 0, 6_000_000), (2_500_000, 2, 2_000_000), (100, 59999, 100), (857_142, 7, 750_000)])
def test_the_fastest_clock_not_above_spi_clock(vrx5120_sim, wanted, divisor, clock):
    with vrx5120.Chip(spi_clock=wanted) as chip:
        assert chip.spi_clock == clock
    assert vrx5120_sim.device_log[1].endswith(f"divisor {divisor}")


def test_a_clock_below_the_slowest_is_refused_before_opening(vrx5120_sim):
    with pytest.raises(ValueError, match="the slowest SPI clock is 91.55 Hz"):
        vrx5120.Chip(spi_clock=91)
    assert vrx5120_sim.device_log == []


def test_closed_after_a_failed_transfer_and_after_an_exception(vrx5120_sim):
    with pytest.raises(vrx5120.VRX5120Error):
        with vrx5120.Chip() as chip:
            vrx5120_sim.fail(1, 4)
            chip.read_all()
    with pytest.raises(KeyError):
        with vrx5120.Chip():
            raise KeyError("the user's own error")
    assert vrx5120_sim.open_handles == 0
    assert [line.split()[0] for line in vrx5120_sim.device_log] == ["open", "init", "close"] * 2


@pytest.mark.parametrize(
    "listing, device, error, status",
    [
        ("none", None, vrx5120.NoAdapter, None),
        ("2", None, vrx5120.NoAdapter, None),
        ("2", "#2", vrx5120.NoAdapter, None),
        ("2", "Other A", vrx5120.NoAdapter, None),
        ("X A@1!busy", None, vrx5120.AdapterUnavailable, 27),
        ("X A@1!unplugs", None, vrx5120.AdapterUnavailable, 2),
        ("X A@1!nosync", None, vrx5120.CallFailed, 21),
    ],
)
def test_no_adapter_several_busy_gone_and_failing(vrx5120_sim, listing, device, error, status):
    vrx5120_sim.adapters(listing)
    with pytest.raises(error) as caught:
        vrx5120.Chip(device=device)
    if status is not None:
        assert caught.value.status == status
    assert vrx5120_sim.open_handles == 0
    opens = sum(line.startswith("open") and "status" not in line for line in vrx5120_sim.device_log)
    closes = sum(line.startswith("close") for line in vrx5120_sim.device_log)
    assert opens == closes


def test_a_handle_opened_elsewhere_is_used_and_not_closed(vrx5120_sim):
    with vrx5120.Chip() as owner:
        with vrx5120.Chip(handle=owner.handle) as borrowed:
            borrowed.set("minus", b1=1)
        assert vrx5120_sim.open_handles == 1
        assert owner.read("minus") == {"b1": 1, "b0": 0}
    assert vrx5120_sim.open_handles == 0


@pytest.mark.parametrize("device", ["#x", "#", "", "@5"])
def test_bad_device_choices(vrx5120_sim, device):
    with pytest.raises(ValueError):
        vrx5120.Chip(device=device)
    assert vrx5120_sim.device_log == []


def test_an_adapter_left_open_is_closed_when_the_chip_goes(vrx5120_sim):
    chip = vrx5120.Chip()
    assert vrx5120_sim.open_handles == 1
    del chip
    assert vrx5120_sim.open_handles == 0


def test_high_speed_channels_are_listed_after_the_plain_ones(vrx5120_sim):
    vrx5120_sim.adapters("Bench A@0x1011,FT2232H:Dual RS232-HS@0x2031!busy,FT4232H:Quad RS232-HS@0x3041")
    listed = vrx5120.devices(probe=True)
    assert [(d.index, d.name, d.location_id, d.high_speed, d.channel, d.device_type, d.can_open) for d in listed] == [
        (0, "Bench A", 0x1011, False, "A", None, True),
        (1, "Dual RS232-HS A", 0x2031, True, "A", "FT2232H", False),
        (2, "Dual RS232-HS B", 0x2032, True, "B", "FT2232H", False),
        (3, "Quad RS232-HS A", 0x3041, True, "A", "FT4232H", True),
        (4, "Quad RS232-HS B", 0x3042, True, "B", "FT4232H", True),
    ]
    assert [d.bus_path for d in listed] == ["sim-0x1011"] + ["sim-0x2031"] * 2 + ["sim-0x3041"] * 2
    assert vrx5120_sim.open_handles == 0


def test_a_high_speed_channel_opens_at_a_clock_from_60_mhz(vrx5120_sim):
    vrx5120_sim.adapters("Bench A@0x1011,FT4232H:Quad RS232-HS@0x3041")
    with vrx5120.Chip(device="Quad RS232-HS B") as chip:
        assert chip.device.high_speed and chip.device.channel == "B"
        assert chip.spi_clock == 1_000_000
        chip.set("TXCFG", b7=1)
    opened, init, closed = vrx5120_sim.device_log
    assert opened.startswith('open "Quad RS232-HS B"@0x00003042 -> ')
    assert init.endswith("divisor 29") and closed.startswith("close")


def test_channels_of_one_adapter_take_channel_a_with_a_warning(vrx5120_sim):
    vrx5120_sim.adapters("FT2232H:Dual RS232-HS@0x2031")
    said = r"using channel A of the adapter at sim-0x2031 .*device='Dual RS232-HS B@0x2032' for channel B"
    with pytest.warns(UserWarning, match=said):
        chip = vrx5120.Chip()
    with chip:
        assert chip.device.label == "Dual RS232-HS A@0x2031"
    # Two adapters: no choice made.
    vrx5120_sim.adapters("FT2232H:One@0x10,FT2232H:Two@0x20")
    with pytest.raises(vrx5120.NoAdapter, match="4 FTCSPI adapters found"):
        vrx5120.Chip()


def test_a_name_that_is_no_utf8_opens_that_adapter(vrx5120_sim):
    """A byte that is no UTF-8 (kept as a surrogate escape) is that byte,
    not U+FFFD, which another adapter is named with."""
    vrx5120_sim.adapters(os.fsdecode(b"Bench \xe9@0x101") + ",Bench \ufffd@0x201")
    for device in (os.fsdecode(b"Bench \xe9"), "Bench \\xe9"):
        with vrx5120.Chip(device=device) as chip:
            assert chip.device.location_id == 0x101 and chip.device.shown == "Bench \\xe9"
    with pytest.raises(vrx5120.NoAdapter, match=r"no adapter 'Bench \\xe9\\xe9'"):
        vrx5120.Chip(device=os.fsdecode(b"Bench \xe9\xe9"))


@pytest.mark.skipif(sys.platform == "win32", reason="a file name is any bytes on POSIX only")
def test_ftcspis_text_names_a_state_file_that_is_no_utf8_escaped(vrx5120_sim, tmp_path):
    """The simulated FTCSPI's text names the state file it refused by its
    bytes; shown escaped, as the tool shows it, not as another name."""
    state = os.path.join(os.fsencode(tmp_path), b"s\xe9")
    with open(state, "wb") as file:
        file.write(b"garbage\n")
    code = "import vrx5120\ntry:\n    vrx5120.Chip()\nexcept vrx5120.VRX5120Error as e:\n    print(e)\n"
    env = dict(os.environ, VRX5120_LIBRARY=vrx5120_sim.chip.library.path, VRXSIM_STATE=os.fsdecode(state))
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env, timeout=120)
    assert f"(FTCSPI: Device not opened: state file {tmp_path}/s\\xe9:1: no 'vrx5120-sim-state 2' header" in run.stdout, (
        run.stdout + run.stderr
    )
