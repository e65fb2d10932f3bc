"""FTCSPI's device functions: list, open, initialise and close adapters,
bound from the FTCSPI module that the library is bound to."""

from __future__ import annotations

import ctypes
from dataclasses import dataclass
from typing import List, Optional

from ._errors import VRX5120Error
from ._library import WINDOWS, Library, LibraryNotFound

_NAME_BUFFER = 256
# The largest clock divisor FTCSPI accepts.
MAX_CLOCK_DIVISOR = 65535
DEFAULT_SPI_CLOCK = 1_000_000

U32 = ctypes.c_uint32
P_U32 = ctypes.POINTER(ctypes.c_uint32)

# (Windows name, Linux name, argument types)
_FUNCTIONS = {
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


class DeviceApi:
    def __init__(self, library: Library) -> None:
        self.functions = {}
        for key, (windows, linux, argtypes) in _FUNCTIONS.items():
            name = windows if WINDOWS else linux
            try:
                function = getattr(library.ftcspi, name)
            except AttributeError:
                if key in _OPTIONAL:
                    continue
                raise LibraryNotFound(
                    f"the FTCSPI library {library.ftcspi_path or ''} has no {name}: "
                    "it cannot list or open adapters"
                ) from None
            function.argtypes = argtypes
            function.restype = U32
            self.functions[key] = function

    def call(self, key: str, *arguments) -> None:
        status = self.functions[key](*arguments)
        if status != 0:
            raise VRX5120Error(_FUNCTIONS[key][0 if WINDOWS else 1], status, self.text(status))

    def text(self, status: int) -> str:
        """FTCSPI's own text of a status, where it has one."""
        function = self.functions.get("get_error_code_string")
        if function is None:
            return ""
        buffer = ctypes.create_string_buffer(_NAME_BUFFER)
        if function(b"EN", status, buffer, _NAME_BUFFER) != 0:
            return ""
        return buffer.value.decode("latin-1")

    def clock(self, divisor: int) -> int:
        hz = ctypes.c_uint32()
        self.call("get_clock", divisor, ctypes.byref(hz))
        return hz.value


_apis = {}


def device_api(library: Library) -> DeviceApi:
    if id(library) not in _apis:
        _apis[id(library)] = DeviceApi(library)
    return _apis[id(library)]


@dataclass(frozen=True)
class Device:
    """An adapter as FTCSPI lists it."""

    index: int
    name: str
    location_id: int

    @property
    def spec(self) -> str:
        """How Chip(device=...) names exactly this adapter."""
        return f"{self.name}@{self.location_id:#x}"


def list_devices(library: Library) -> List[Device]:
    api = device_api(library)
    count = ctypes.c_uint32()
    api.call("get_num_devices", ctypes.byref(count))
    found = []
    for index in range(count.value):
        name = ctypes.create_string_buffer(_NAME_BUFFER)
        location = ctypes.c_uint32()
        api.call("get_device_name_loc_id", index, name, _NAME_BUFFER, ctypes.byref(location))
        found.append(Device(index, name.value.decode("latin-1"), location.value))
    return found


def _parse_location(text: str) -> Optional[int]:
    try:
        value = int(text, 0)
    except ValueError:
        return None
    return value if 0 <= value <= 0xFFFFFFFF else None


def find_device(found: List[Device], spec: Optional[str]) -> Device:
    """``#N`` an index, ``name@location`` one adapter, ``name`` the adapter
    of that name; None the only adapter."""
    listing = "; ".join(f"#{d.index} {d.spec}" for d in found)
    if spec is None:
        if not found:
            raise LookupError("no adapter found (is it plugged in, and may this user open it?)")
        if len(found) > 1:
            raise LookupError(f"{len(found)} adapters, choose one with device=: {listing}")
        return found[0]
    if not isinstance(spec, str) or not spec:
        raise ValueError(f"device must be '#N', a device name or 'name@location', not {spec!r}")
    if spec.startswith("#"):
        try:
            index = int(spec[1:], 10)
        except ValueError:
            raise ValueError(f"device {spec!r}: '#' takes an index (#0, #1, ...)") from None
        for device in found:
            if device.index == index:
                return device
        raise LookupError(f"no adapter #{index} ({len(found)} found{': ' + listing if found else ''})")
    name, at, location_text = spec.rpartition("@")
    location = _parse_location(location_text) if at else None
    if at and location is None:
        raise ValueError(f"device {spec!r}: the location after '@' must be a number")
    if not at:
        name = spec
    matches = [d for d in found if d.name == name and (location is None or d.location_id == location)]
    if not matches:
        raise LookupError(f"no adapter {spec!r} ({len(found)} found{': ' + listing if found else ''})")
    if len(matches) > 1:
        raise LookupError(f"{len(matches)} adapters named {name!r}, add @location: {listing}")
    return matches[0]


def divisor_for(api: DeviceApi, spi_clock: int) -> int:
    """The divisor of the fastest clock not above spi_clock (the clock falls
    as the divisor grows)."""
    if isinstance(spi_clock, bool) or not isinstance(spi_clock, int) or spi_clock <= 0:
        raise ValueError(f"spi_clock must be a positive number of Hz, not {spi_clock!r}")
    slowest = api.clock(MAX_CLOCK_DIVISOR)
    if spi_clock < slowest:
        raise ValueError(f"spi_clock {spi_clock} Hz is below the slowest clock, {slowest} Hz")
    low, high = 0, MAX_CLOCK_DIVISOR
    while low < high:
        middle = (low + high) // 2
        if api.clock(middle) <= spi_clock:
            high = middle
        else:
            low = middle + 1
    return low


class OpenedDevice:
    """An adapter this package opened; close() closes it once."""

    def __init__(self, api: DeviceApi, device: Device, handle: int, clock: int) -> None:
        self._api = api
        self.device = device
        self.handle = handle
        self.clock = clock
        self._closed = False

    def close(self) -> None:
        if not self._closed:
            self._closed = True
            self._api.call("close", self.handle)


def open_device(library: Library, spec: Optional[str], spi_clock: Optional[int]) -> OpenedDevice:
    api = device_api(library)
    wanted = DEFAULT_SPI_CLOCK if spi_clock is None else spi_clock
    divisor = divisor_for(api, wanted)
    device = find_device(list_devices(library), spec)
    handle = ctypes.c_uint32()
    api.call("open_ex", device.name.encode("latin-1"), device.location_id, ctypes.byref(handle))
    opened = OpenedDevice(api, device, handle.value, api.clock(divisor))
    try:
        api.call("init_device", handle.value, divisor)
    except BaseException:
        opened.close()
        raise
    return opened


