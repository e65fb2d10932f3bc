"""FTCSPI's device functions: list, open, initialise and close adapters,
bound from the FTCSPI module that the library is bound to."""

from __future__ import annotations

import ctypes
import re
import threading
import warnings
from dataclasses import dataclass, replace
from typing import Any, Dict, List, Optional, Tuple

from ._errors import AdapterUnavailable, CallFailed, FtcspiNotFound, NoAdapter
from ._library import WINDOWS, Library
from ._table import invisible
from .records import DESCRIPTION

_NAME_BUFFER = 256
# A status text: room for the paths in it (the state file, its lock file).
_TEXT_BUFFER = 1024
DEFAULT_SPI_CLOCK = 1_000_000
# The SPI clock is 12 MHz / ((1 + d) * 2) = 6 MHz / (1 + d) for divisor d;
# on a FT2232H or FT4232H channel, once initialised (divide-by-5 off), from
# 60 MHz: 30 MHz / (1 + d). The library's figures, from registers.json.
_CLOCK = DESCRIPTION.raw["spi_clock"]
# The largest clock divisor FTCSPI accepts.
MAX_CLOCK_DIVISOR: int = _CLOCK["max_divisor"]
HALF_BASE_CLOCK: int = _CLOCK["half_base_hz"]
HIGH_SPEED_HALF_BASE_CLOCK: int = _CLOCK["high_speed_half_base_hz"]
# A request is 32 bits of Hz, as the vrx5120 tool takes it.
MAX_SPI_CLOCK_REQUEST = 0xFFFFFFFF

U32 = ctypes.c_uint32
P_U32 = ctypes.POINTER(ctypes.c_uint32)

# (Windows name, Linux name, argument types)
_FUNCTIONS: Dict[str, Tuple[str, str, List[Any]]] = {
    "get_num_devices": ("SPI_GetNumDevices", "ftcspi_get_num_devices", [P_U32]),
    "get_device_name_loc_id": (
        "SPI_GetDeviceNameLocID",
        "ftcspi_get_device_name_loc_id",
        [U32, ctypes.c_char_p, U32, P_U32],
    ),
    "open_ex": ("SPI_OpenEx", "ftcspi_open_ex", [ctypes.c_char_p, U32, P_U32]),
    "init_device": ("SPI_InitDevice", "ftcspi_init_device", [U32, U32]),
    "get_clock": ("SPI_GetClock", "ftcspi_get_clock", [U32, P_U32]),
    "close": ("SPI_Close", "ftcspi_close", [U32]),
    "get_error_code_string": (
        "SPI_GetErrorCodeString",
        "ftcspi_get_error_code_string",
        [ctypes.c_char_p, U32, ctypes.c_char_p, U32],
    ),
}
_OPTIONAL = {"get_error_code_string"}
# FT2232H and FT4232H channels: all three, or none.
_HIGH_SPEED: Dict[str, Tuple[str, str, List[Any]]] = {
    "get_num_hi_speed_devices": ("SPI_GetNumHiSpeedDevices", "ftcspi_get_num_hi_speed_devices", [P_U32]),
    "get_hi_speed_device_name_loc_id_channel": (
        "SPI_GetHiSpeedDeviceNameLocIDChannel",
        "ftcspi_get_hi_speed_device_name_loc_id_channel",
        [U32, ctypes.c_char_p, U32, P_U32, ctypes.c_char_p, U32, P_U32],
    ),
    "open_hi_speed_device": (
        "SPI_OpenHiSpeedDevice",
        "ftcspi_open_hi_speed_device",
        [ctypes.c_char_p, U32, ctypes.c_char_p, P_U32],
    ),
}
# This project's FTCSPIs only: which entries are one adapter.
_BUS_PATH = ("VRX5120_GetDeviceBusPath", "vrx5120_get_device_bus_path", [U32, ctypes.c_char_p, U32])


def _find(dll: ctypes.CDLL, name: str, argument_bytes: int) -> Any:
    """A function by its plain name, or (Windows) as a DLL built without a
    .def exports a __stdcall function: _Name@bytes or Name@bytes."""
    names = [name] + ([f"_{name}@{argument_bytes}", f"{name}@{argument_bytes}"] if WINDOWS else [])
    for candidate in names:
        try:
            return getattr(dll, candidate)
        except AttributeError:
            continue
    return None


class DeviceApi:
    def __init__(self, library: Library) -> None:
        self.functions = {}
        for key, (windows, linux, argtypes) in _FUNCTIONS.items():
            name = windows if WINDOWS else linux
            function = _find(library.ftcspi_stdcall, name, 4 * len(argtypes))
            if function is None:
                if key in _OPTIONAL:
                    continue
                raise FtcspiNotFound(
                    f"the FTCSPI library {library.ftcspi_path or ''} has no {name}: "
                    "it cannot list or open adapters"
                ) from None
            function.argtypes = argtypes
            function.restype = U32
            self.functions[key] = function
        high_speed = {}
        for key, (windows, linux, argtypes) in _HIGH_SPEED.items():
            function = _find(library.ftcspi_stdcall, windows if WINDOWS else linux, 4 * len(argtypes))
            if function is None:
                break
            function.argtypes = argtypes
            function.restype = U32
            high_speed[key] = function
        if len(high_speed) == len(_HIGH_SPEED):
            self.functions.update(high_speed)
        windows, linux, argtypes = _BUS_PATH
        function = _find(library.ftcspi_stdcall, windows if WINDOWS else linux, 4 * len(argtypes))
        if function is not None:
            function.argtypes = argtypes
            function.restype = U32
            self.functions["get_device_bus_path"] = function

    @property
    def high_speed(self) -> bool:
        return "open_hi_speed_device" in self.functions

    def bus_path(self, index: int) -> Optional[str]:
        """The bus path of entry index of the latest count call's listing,
        where this FTCSPI tells it."""
        function = self.functions.get("get_device_bus_path")
        if function is None:
            return None
        buffer = ctypes.create_string_buffer(_NAME_BUFFER)
        if function(index, buffer, _NAME_BUFFER) != 0:
            return None
        return buffer.value.decode("utf-8", "surrogateescape")

    def call(self, key: str, *arguments: Any) -> None:
        status = self.functions[key](*arguments)
        if status != 0:
            raise CallFailed(_name(key), status, self.text(status))

    def text(self, status: int) -> str:
        """FTCSPI's own text of a status, where it has one."""
        function = self.functions.get("get_error_code_string")
        if function is None:
            return ""
        buffer = ctypes.create_string_buffer(_TEXT_BUFFER)
        if function(b"EN", status, buffer, _TEXT_BUFFER) != 0:
            return ""
        return buffer.value.decode("utf-8", "replace")


_apis = {}


def device_api(library: Library) -> DeviceApi:
    if id(library) not in _apis:
        _apis[id(library)] = DeviceApi(library)
    return _apis[id(library)]


@dataclass(frozen=True)
class Device:
    """An adapter as FTCSPI lists it, and whether it could be opened when it
    was listed (``status`` is the FTCSPI status of that trial open)."""

    index: int
    name: str  # UTF-8; a byte that is no UTF-8 is kept as a lone surrogate
    location_id: int
    can_open: Optional[bool] = None  # None: not probed
    status: Optional[int] = None
    open_here: bool = False  # a Chip of this process has it open
    # Listed by FTCSPI's high-speed functions (after the plain entries): a
    # channel of a FT2232H (device_type 1) or FT4232H (2).
    high_speed: bool = False
    channel: str = ""  # high speed: "A" or "B"
    device_type: int = 0
    # The physical adapter, where the FTCSPI tells it: channels of one
    # adapter share it.
    bus_path: Optional[str] = None

    @property
    def channel_letter(self) -> str:
        """A high-speed entry's channel, or the letter after a name's last
        blank ("Dual RS232-HS B"); "" if none."""
        if self.high_speed:
            return self.channel
        if len(self.name) >= 2 and self.name[-2] == " " and "A" <= self.name[-1] <= "Z":
            return self.name[-1]
        return ""

    @property
    def shown(self) -> str:
        """The name as messages show it, with \\xNN for control bytes,
        bytes that are no UTF-8, invisible characters and the backslash;
        Chip(device=...) takes it back."""
        return shown_name(self.name)

    @property
    def label(self) -> str:
        """How Chip(device=...) names exactly this adapter."""
        return f"{self.shown}@{self.location_id:#x}"


def _hidden(code: int) -> bool:
    # the backslash too, so that \xNN says one thing only
    return code < 0x20 or code == 0x7F or code == 0x5C or invisible(code)


def shown_name(name: str) -> str:
    """An adapter name with its unsafe bytes as \\xNN (see Device.shown)."""
    out = []
    for char in name:
        code = ord(char)
        if 0xDC80 <= code <= 0xDCFF:  # a byte that is no UTF-8
            out.append(f"\\x{code - 0xDC00:02x}")
        elif _hidden(code):
            out.append("".join(f"\\x{b:02x}" for b in char.encode("utf-8")))
        else:
            out.append(char)
    return "".join(out)


_ESCAPE = re.compile(r"\\x([0-9a-fA-F]{2})")


def name_bytes(name: str) -> bytes:
    """An adapter name as FTCSPI takes it."""
    return name.encode("utf-8", "surrogateescape")


def unescaped_name(text: str) -> bytes:
    """A name as shown (with \\xNN) back to its bytes."""
    out = bytearray()
    at = 0
    for match in _ESCAPE.finditer(text):
        out += name_bytes(text[at : match.start()]) + bytes([int(match.group(1), 16)])
        at = match.end()
    return bytes(out + name_bytes(text[at:]))


_STATUS_DEVICE_NOT_FOUND = 2
_STATUS_DEVICE_NOT_OPENED = 3
_STATUS_INVALID_DEVICE_NAME_INDEX = 22
_STATUS_INVALID_DEVICE_NAME = 25
_STATUS_INVALID_LOCATION_ID = 26
_STATUS_DEVICE_IN_USE = 27


def _count(api: DeviceApi, key: str) -> int:
    count = ctypes.c_uint32()
    status = api.functions[key](ctypes.byref(count))
    if status == _STATUS_DEVICE_NOT_FOUND:
        return 0  # how some FTCSPIs say none
    if status != 0:
        raise CallFailed(_name(key), status, api.text(status))
    return count.value


def _listed(library: Library) -> List[Device]:
    """The plain entries, then the FT2232H and FT4232H channels; each with
    its bus path where the FTCSPI tells it (asked right after its listing's
    count, as the index refers to the latest one)."""
    api = device_api(library)
    found = []
    for index in range(_count(api, "get_num_devices")):
        name = ctypes.create_string_buffer(_NAME_BUFFER)
        location = ctypes.c_uint32()
        status = api.functions["get_device_name_loc_id"](index, name, _NAME_BUFFER, ctypes.byref(location))
        if status in (_STATUS_DEVICE_NOT_FOUND, _STATUS_INVALID_DEVICE_NAME_INDEX):
            break  # unplugged while listing: the list ends early
        if status != 0:
            raise CallFailed(_name("get_device_name_loc_id"), status, f"adapter #{index}")
        raw_name = name.value.decode("utf-8", "surrogateescape")
        found.append(Device(index, raw_name, location.value, bus_path=api.bus_path(index)))
    if not api.high_speed:
        return found
    first = len(found)
    for index in range(_count(api, "get_num_hi_speed_devices")):
        name = ctypes.create_string_buffer(_NAME_BUFFER)
        channel = ctypes.create_string_buffer(_NAME_BUFFER)
        location = ctypes.c_uint32()
        device_type = ctypes.c_uint32()
        status = api.functions["get_hi_speed_device_name_loc_id_channel"](
            index, name, _NAME_BUFFER, ctypes.byref(location), channel, _NAME_BUFFER, ctypes.byref(device_type)
        )
        if status in (_STATUS_DEVICE_NOT_FOUND, _STATUS_INVALID_DEVICE_NAME_INDEX):
            break
        if status != 0:
            raise CallFailed(_name("get_hi_speed_device_name_loc_id_channel"), status, f"adapter #{first + index}")
        found.append(
            Device(
                first + index,
                name.value.decode("utf-8", "surrogateescape"),
                location.value,
                high_speed=True,
                channel=channel.value.decode("ascii", "replace"),
                device_type=device_type.value,
                bus_path=api.bus_path(index),
            )
        )
    return found


def list_devices(library: Library, probe: bool = False) -> List[Device]:
    """FTCSPI's adapters, from its count and name/location calls alone: the
    plain entries, then (where FTCSPI has the high-speed functions) the
    FT2232H and FT4232H channels; with ``probe``, each that this process
    does not hold is opened and closed at once to tell whether another
    program has it (nothing is sent to it, but an FTCSPI may reset the
    adapter on opening it)."""
    api = device_api(library)
    found = [replace(d, open_here=_held(library, d.name, d.location_id)) for d in _listed(library)]
    if not probe:
        return found
    # Probed only once the whole list is read: FTCSPI lists by index afresh
    # on every call, so an open between two listings could shift the indices
    # and leave an adapter out.
    probed = []
    for device in found:
        if device.open_here:
            # FTCSPI would hand back the very handle held here: never
            # opened, so never closed under its holder.
            probed.append(replace(device, can_open=True, status=None))
            continue
        handle = ctypes.c_uint32()
        opened = _open_call(api, device, handle)
        if opened == 0:
            api.functions["close"](handle.value)
        probed.append(replace(device, can_open=opened == 0, status=opened))
    return probed


def _open_call(api: DeviceApi, device: Device, handle: ctypes.c_uint32) -> int:
    """Opens an entry as its listing asks; FTCSPI's status."""
    if device.high_speed:
        # FTCSPI upper-cases the channel in place: a buffer of its own.
        channel = ctypes.create_string_buffer(device.channel.encode("ascii"))
        status: int = api.functions["open_hi_speed_device"](
            name_bytes(device.name), device.location_id, channel, ctypes.byref(handle)
        )
        return status
    status = api.functions["open_ex"](name_bytes(device.name), device.location_id, ctypes.byref(handle))
    return status


def _name(key: str) -> str:
    windows, linux, _ = _FUNCTIONS.get(key) or _HIGH_SPEED[key]
    return windows if WINDOWS else linux


_NUMBER = re.compile(r"0[xX]([0-9a-fA-F]+)|([0-9]+)", re.ASCII)


def _parse_u32(text: str) -> Optional[int]:
    """An index or location as the vrx5120 tool reads it: decimal (leading
    zeros allowed) or 0x hex, no sign, blanks or '_', at most 32 bits."""
    match = _NUMBER.fullmatch(text)
    if match is None:
        return None
    value = int(match[1], 16) if match[1] is not None else int(match[2])
    return value if value <= 0xFFFFFFFF else None


if WINDOWS:
    _NO_ADAPTER = (
        "no FTCSPI adapter found: plug the board's adapter in (FTCSPI lists channel A of each "
        "FT2232C/D-type adapter, and FT2232H and FT4232H channels through its high-speed "
        "functions) and check its driver"
    )
else:
    _NO_ADAPTER = (
        "no FTCSPI adapter found: plug the board's adapter in; this FTCSPI lists none (the "
        "FTCSPI on libftdi1 lists each MPSSE channel of the FTDI adapters on the bus: FT2232D A, "
        "FT2232H and FT4232H A and B, FT232H; the simulated one those of VRXSIM_ADAPTERS). "
        "'vrx5120 doctor' tells what is on the bus and whether this user may open it"
    )


def _channel_a_of_one_adapter(found: List[Device]) -> Optional[Device]:
    """Channel A of the one physical adapter every entry belongs to (one
    bus path, told by the FTCSPI), or None."""
    paths = {d.bus_path for d in found}
    if len(paths) != 1 or None in paths:
        return None
    channel_a = [d for d in found if d.channel_letter == "A"]
    return channel_a[0] if len(channel_a) == 1 else None


def find_device(found: List[Device], choice: Optional[str]) -> Device:
    """``#N`` an index, ``name@location`` one adapter, ``name`` the adapter
    of that name; None the only adapter, or channel A of the one adapter
    that every entry is a channel of (with a warning saying so)."""
    listing = "; ".join(f"#{d.index} {d.label}" for d in found)
    if choice is not None and not isinstance(choice, str):
        raise TypeError(f"device must be '#N', a device name or 'name@location', not {type(choice).__name__} {choice!r}")
    if not found:
        raise NoAdapter(_NO_ADAPTER)
    if choice is None:
        if len(found) == 1:
            return found[0]
        channel_a = _channel_a_of_one_adapter(found)
        if channel_a is None:
            raise NoAdapter(f"{len(found)} FTCSPI adapters found; choose one with device=: {listing}")
        others = "; ".join(
            f"device={d.label!r} for " + (f"channel {d.channel_letter}" if d.channel_letter else "the other entry")
            for d in found
            if d is not channel_a
        )
        warnings.warn(
            f"using channel A of the adapter at {channel_a.bus_path} ({channel_a.label}); {others}",
            stacklevel=4,
        )
        return channel_a
    if not isinstance(choice, str) or not choice:
        raise ValueError(f"device must be '#N', a device name or 'name@location', not {choice!r}")
    if choice.startswith("#"):
        index = _parse_u32(choice[1:])
        if index is None:
            raise ValueError(f"device {choice!r}: '#' takes an adapter's index (#0, #1, ...)")
        if index < len(found):
            return found[index]
        raise NoAdapter(f"no adapter #{index}; FTCSPI lists: {listing}")
    name, location = choice, None
    head, at, tail = choice.rpartition("@")
    if at:
        location = _parse_u32(tail)
        if location is not None:
            name = head
    if not name:
        raise ValueError(f"device {choice!r}: expected '#N', NAME or NAME@LOCATION")
    wanted = {name_bytes(name), unescaped_name(name)}
    fits = [d for d in found if name_bytes(d.name) in wanted and (location is None or d.location_id == location)]
    if not fits:
        raise NoAdapter(f"no adapter {choice!r}; FTCSPI lists: {listing}")
    if len(fits) > 1:
        raise NoAdapter(f"{len(fits)} adapters are named {shown_name(name)!r}; add @location: {listing}")
    return fits[0]


def clock_of(divisor: int, high_speed: bool = False) -> int:
    """The SPI clock of a divisor in Hz, rounded down (from 60 MHz on a
    high-speed channel)."""
    return (HIGH_SPEED_HALF_BASE_CLOCK if high_speed else HALF_BASE_CLOCK) // (1 + divisor)


def divisor_for(spi_clock: int, high_speed: bool = False) -> int:
    """The divisor of the fastest clock not above spi_clock, from the exact
    6 MHz / (1 + d), or 30 MHz / (1 + d) on a high-speed channel (never
    FTCSPI's rounded figure, which may be above it). ValueError below the
    slowest clock."""
    if isinstance(spi_clock, bool) or not isinstance(spi_clock, int):
        raise TypeError(f"spi_clock must be a whole number of Hz, not {type(spi_clock).__name__} {spi_clock!r}")
    if spi_clock <= 0:
        raise ValueError(f"spi_clock must be a positive number of Hz, not {spi_clock!r}")
    if spi_clock > MAX_SPI_CLOCK_REQUEST:
        raise ValueError(f"spi_clock {spi_clock} Hz is above {MAX_SPI_CLOCK_REQUEST} Hz, the highest request taken")
    half_base = HIGH_SPEED_HALF_BASE_CLOCK if high_speed else HALF_BASE_CLOCK
    divisor = -(-half_base // spi_clock) - 1  # smallest d with half_base / (1 + d) <= spi_clock
    if divisor > MAX_CLOCK_DIVISOR:
        slowest = half_base / (MAX_CLOCK_DIVISOR + 1)
        raise ValueError(
            f"spi_clock {spi_clock} Hz is below the slowest SPI clock, {slowest:.2f} Hz (divisor {MAX_CLOCK_DIVISOR})"
        )
    return max(divisor, 0)


class Adapter:
    """An adapter this process opened, shared by the Chips that hold it;
    closed when the last lets go."""

    def __init__(self, api: DeviceApi, key: Tuple[int, bytes, int], device: Device, handle: int, divisor: int) -> None:
        self._api = api
        self.key = key
        self.device = device
        self.handle = handle
        self.divisor = divisor
        self.clock = clock_of(divisor, device.high_speed)
        self.holders = 0


class Hold:
    """One Chip's hold on an adapter; release() lets go once."""

    def __init__(self, adapter: Adapter) -> None:
        self.adapter = adapter
        self._released = False

    def release(self) -> None:
        with _open_lock:
            if self._released:
                return
            self._released = True
            adapter = self.adapter
            adapter.holders -= 1
            if adapter.holders > 0:
                return
            _open_adapters.pop(adapter.key, None)
        adapter._api.call("close", adapter.handle)


_open_lock = threading.RLock()
_open_adapters: Dict[Tuple[int, bytes, int], Adapter] = {}


def _held(library: Library, name: str, location: int) -> bool:
    with _open_lock:
        return (id(library), name_bytes(name), location) in _open_adapters


def open_device(library: Library, choice: Optional[str], spi_clock: Optional[int]) -> Hold:
    api = device_api(library)
    requested = DEFAULT_SPI_CLOCK if spi_clock is None else spi_clock
    divisor = divisor_for(requested)  # checks the request before listing
    with _open_lock:
        device = find_device(list_devices(library), choice)
        if device.high_speed:
            divisor = divisor_for(requested, high_speed=True)
        key = (id(library), name_bytes(device.name), device.location_id)
        shared = _open_adapters.get(key)
        if shared is not None:
            # No clock asked for: the one it is open at.
            if spi_clock is not None and shared.divisor != divisor:
                raise ValueError(
                    f"adapter {device.label} is open in this process at SPI clock {shared.clock} Hz "
                    f"(divisor {shared.divisor}); a second Chip on it cannot have "
                    f"{clock_of(divisor, device.high_speed)} Hz "
                    f"(divisor {divisor})"
                )
            shared.holders += 1
            return Hold(shared)
        adapter = Adapter(api, key, device, _open(api, device), divisor)
        try:
            api.call("init_device", adapter.handle, divisor)
        except BaseException:
            api.call("close", adapter.handle)
            raise
        adapter.holders = 1
        _open_adapters[key] = adapter
        return Hold(adapter)


def _open(api: DeviceApi, device: Device) -> int:
    handle = ctypes.c_uint32()
    status = _open_call(api, device, handle)
    key = "open_hi_speed_device" if device.high_speed else "open_ex"
    if status in (_STATUS_DEVICE_NOT_FOUND, _STATUS_INVALID_DEVICE_NAME, _STATUS_INVALID_LOCATION_ID):
        raise AdapterUnavailable(_name(key), status, f"adapter {device.label} is gone (unplugged since it was listed?)")
    if status == _STATUS_DEVICE_NOT_OPENED:
        raise AdapterUnavailable(
            _name(key), status, f"adapter {device.label} could not be opened (unplugged, no access, or held by a driver)"
        )
    if status == _STATUS_DEVICE_IN_USE:
        raise AdapterUnavailable(_name(key), status, f"adapter {device.label} is in use by another program")
    if status != 0:
        raise CallFailed(_name(key), status, f"adapter {device.label}")
    return handle.value
