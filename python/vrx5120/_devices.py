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


def _find(dll, name: str, argument_bytes: int):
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
            raise VRX5120Error(_name(key), status, self.text(status))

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
    """An adapter as FTCSPI lists it, and whether it could be opened when it
    was listed (``status`` is the FTCSPI status of that trial open)."""

    index: int
    name: str
    location_id: int
    can_open: Optional[bool] = None
    status: Optional[int] = None

    @property
    def label(self) -> str:
        """How Chip(device=...) names exactly this adapter."""
        return f"{self.name}@{self.location_id:#x}"


_STATUS_DEVICE_NOT_FOUND = 2
_STATUS_DEVICE_NOT_OPENED = 3
_STATUS_INVALID_DEVICE_NAME_INDEX = 22
_STATUS_INVALID_DEVICE_NAME = 25
_STATUS_INVALID_LOCATION_ID = 26
_STATUS_DEVICE_IN_USE = 27


class NoAdapter(LookupError):
    """No adapter to open: none, none that fits the device asked for, or
    (AdapterUnavailable) the one chosen could not be opened."""


class AdapterUnavailable(VRX5120Error, NoAdapter):
    """The adapter chosen is gone, in use by another program or could not be
    opened; ``status`` is FTCSPI's."""


def list_devices(library: Library, probe: bool = False) -> List[Device]:
    """FTCSPI's adapters; with ``probe``, each opened and closed at once to
    tell whether another program has it (nothing is sent to it)."""
    api = device_api(library)
    count = ctypes.c_uint32()
    status = api.functions["get_num_devices"](ctypes.byref(count))
    if status == _STATUS_DEVICE_NOT_FOUND:
        return []  # how some FTCSPIs say none
    if status != 0:
        raise VRX5120Error(_name("get_num_devices"), status, api.text(status))
    found = []
    for index in range(count.value):
        name = ctypes.create_string_buffer(_NAME_BUFFER)
        location = ctypes.c_uint32()
        status = api.functions["get_device_name_loc_id"](index, name, _NAME_BUFFER, ctypes.byref(location))
        if status in (_STATUS_DEVICE_NOT_FOUND, _STATUS_INVALID_DEVICE_NAME_INDEX):
            break  # unplugged while listing: the list ends early
        if status != 0:
            raise VRX5120Error(_name("get_device_name_loc_id"), status, f"adapter #{index}")
        found.append(Device(index, name.value.decode("latin-1"), location.value))
    if not probe:
        return found
    # Probed only once the whole list is read: FTCSPI lists by index afresh
    # on every call, so an open between two listings could shift the indices
    # and leave an adapter out.
    probed = []
    for device in found:
        handle = ctypes.c_uint32()
        opened = api.functions["open_ex"](device.name.encode("latin-1"), device.location_id, ctypes.byref(handle))
        if opened == 0:
            api.functions["close"](handle.value)
        probed.append(Device(device.index, device.name, device.location_id, opened == 0, opened))
    return probed


def _name(key: str) -> str:
    return _FUNCTIONS[key][0 if WINDOWS else 1]


def _parse_location(text: str) -> Optional[int]:
    try:
        value = int(text, 0)
    except ValueError:
        return None
    return value if 0 <= value <= 0xFFFFFFFF else None


def find_device(found: List[Device], choice: Optional[str]) -> Device:
    """``#N`` an index, ``name@location`` one adapter, ``name`` the adapter
    of that name; None the only adapter."""
    listing = "; ".join(f"#{d.index} {d.label}" for d in found)
    if not found:
        raise NoAdapter(
            "no FTCSPI adapter found: plug the board's adapter in (FTCSPI lists "
            "channel A of each FT2232-type adapter) and check its driver"
        )
    if choice is None:
        if len(found) > 1:
            raise NoAdapter(f"{len(found)} FTCSPI adapters found; choose one with device=: {listing}")
        return found[0]
    if not isinstance(choice, str) or not choice:
        raise ValueError(f"device must be '#N', a device name or 'name@location', not {choice!r}")
    if choice.startswith("#"):
        if not choice[1:].isdigit():
            raise ValueError(f"device {choice!r}: '#' takes an adapter's index (#0, #1, ...)")
        index = int(choice[1:])
        if index < len(found):
            return found[index]
        raise NoAdapter(f"no adapter #{index}; FTCSPI lists: {listing}")
    name, location = choice, None
    head, at, tail = choice.rpartition("@")
    if at:
        location = _parse_location(tail)
        if location is not None:
            name = head
    if not name:
        raise ValueError(f"device {choice!r}: expected '#N', NAME or NAME@LOCATION")
    fits = [d for d in found if d.name == name and (location is None or d.location_id == location)]
    if not fits:
        raise NoAdapter(f"no adapter {choice!r}; FTCSPI lists: {listing}")
    if len(fits) > 1:
        raise NoAdapter(f"{len(fits)} adapters are named {name!r}; add @location: {listing}")
    return fits[0]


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


def open_device(library: Library, choice: Optional[str], spi_clock: Optional[int]) -> OpenedDevice:
    api = device_api(library)
    divisor = divisor_for(api, DEFAULT_SPI_CLOCK if spi_clock is None else spi_clock)
    device = find_device(list_devices(library), choice)
    handle = ctypes.c_uint32()
    status = api.functions["open_ex"](device.name.encode("latin-1"), device.location_id, ctypes.byref(handle))
    if status in (_STATUS_DEVICE_NOT_FOUND, _STATUS_INVALID_DEVICE_NAME, _STATUS_INVALID_LOCATION_ID):
        raise AdapterUnavailable(_name("open_ex"), status, f"adapter {device.label} is gone (unplugged since it was listed?)")
    if status == _STATUS_DEVICE_NOT_OPENED:
        raise AdapterUnavailable(
            _name("open_ex"), status, f"adapter {device.label} could not be opened (unplugged, no access, or held by a driver)"
        )
    if status == _STATUS_DEVICE_IN_USE:
        raise AdapterUnavailable(_name("open_ex"), status, f"adapter {device.label} is in use by another program")
    if status != 0:
        raise VRX5120Error(_name("open_ex"), status, f"adapter {device.label}")
    opened = OpenedDevice(api, device, handle.value, api.clock(divisor))
    try:
        api.call("init_device", handle.value, divisor)
    except BaseException:
        opened.close()
        raise
    return opened
