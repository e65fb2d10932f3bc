"""FTCSPI's device functions: list, open, initialise and close adapters,
bound from the FTCSPI module that the library is bound to."""

from __future__ import annotations

import ctypes
import os
import threading
import warnings
from dataclasses import dataclass, replace
from typing import Any, Dict, List, Optional, Tuple

from ._native import core as _core
from ._errors import AdapterUnavailable, CallFailed, FtcspiNotFound, NoAdapter
from ._native.library import WINDOWS, Library
from ._native.status import status_text

_NAME_BUFFER = 256
# A status text: room for the paths in it (the state file, its lock file).
_TEXT_BUFFER = 1024
DEFAULT_SPI_CLOCK = 1_000_000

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
            raise CallFailed(_name(key), status, ftcspi_text=self.text(status))

    def text(self, status: int) -> str:
        """FTCSPI's own text of a status, where it has one."""
        function = self.functions.get("get_error_code_string")
        if function is None:
            return ""
        buffer = ctypes.create_string_buffer(_TEXT_BUFFER)
        if function(b"EN", status, buffer, _TEXT_BUFFER) != 0:
            return ""
        return buffer.value.decode("utf-8", "surrogateescape")  # every byte kept: status_text escapes it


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
    # channel of a FT2232H or FT4232H (device_type "FT2232H", "FT4232H").
    high_speed: bool = False
    # A high-speed entry's channel, another's the letter after its name's
    # last blank ("VRX5120 Sim A"), else None; as the tool's devices --json.
    channel: Optional[str] = None
    device_type: Optional[str] = None
    # The physical adapter, where the FTCSPI tells it: channels of one
    # adapter share it.
    bus_path: Optional[str] = None

    @property
    def shown(self) -> str:
        """The name as messages show it, with \\xNN for control bytes,
        bytes that are no UTF-8, invisible characters and the backslash;
        Chip(device=...) takes it back."""
        return shown_name(self.name)

    @property
    def label(self) -> str:
        """How Chip(device=...) names exactly this adapter, as the tool's
        --device does ("Bench A@0x1011")."""
        named: str = _core.call("adapter_names", adapters=[self.as_core()])["adapters"][0]["device"]
        return named

    def as_core(self) -> Dict[str, Any]:
        """The adapter as the core's device ops take it (names as shown)."""
        return {
            "name": self.shown,
            "location": self.location_id,
            "high_speed": self.high_speed,
            "channel": self.channel or "",
            "bus_path": None if self.bus_path is None else shown_name(self.bus_path),
        }


def shown_name(name: str) -> str:
    """An adapter name with its unsafe bytes as \\xNN (see Device.shown),
    as the tool shows it."""
    text: str = _core.call("text", name_bytes(name), kind="escaped_name")["text"]
    return text


def name_bytes(name: str) -> bytes:
    """An adapter name as FTCSPI takes it."""
    return name.encode("utf-8", "surrogateescape")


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
        raise CallFailed(_name(key), status, ftcspi_text=api.text(status))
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
    codes = [0] * len(found)
    if not api.high_speed:
        return _named(found, codes)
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
                bus_path=api.bus_path(index),
            )
        )
        codes.append(device_type.value)
    return _named(found, codes)


def _named(found: List[Device], device_types: List[int]) -> List[Device]:
    """The entries with their channel and device type as the tool's
    ``devices --json`` gives them (the core's)."""
    if not found:
        return found
    adapters = [dict(d.as_core(), device_type=code) for d, code in zip(found, device_types)]
    named = _core.call("adapter_names", adapters=adapters)["adapters"]
    return [
        replace(d, channel=n["channel"] or None, device_type=n["device_type"])
        for d, n in zip(found, named)
    ]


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
        channel = ctypes.create_string_buffer((device.channel or "").encode("ascii"))
        status: int = api.functions["open_hi_speed_device"](
            name_bytes(device.name), device.location_id, channel, ctypes.byref(handle)
        )
        return status
    status = api.functions["open_ex"](name_bytes(device.name), device.location_id, ctypes.byref(handle))
    return status


def _name(key: str) -> str:
    windows, linux, _ = _FUNCTIONS.get(key) or _HIGH_SPEED[key]
    return windows if WINDOWS else linux


def _no_adapter(api: Optional[DeviceApi], module: Optional[str]) -> str:
    """With no adapter listed: what to do, in the tool's words."""
    if WINDOWS:
        high_speed = ", and channels A and B of each FT2232H and FT4232H" if api and api.high_speed else ""
        return (
            "no FTCSPI adapter found: plug the board's adapter in (FTCSPI lists channel A of each "
            f"FT2232C/D-type adapter{high_speed}) and check its driver"
        )
    shown = _core.call("text", os.fsencode(module), kind="printable_name")["text"] if module else "FTCSPI"
    return (
        f"no FTCSPI adapter found: plug the board's adapter in; {shown} lists none (the FTCSPI on libftdi1 "
        "lists each MPSSE channel of the FTDI adapters on the bus: FT2232D A, FT2232H and FT4232H A and B, "
        "FT232H; the simulated one those of VRXSIM_ADAPTERS). 'vrx5120 doctor' tells what is on the bus and "
        "whether this user may open it"
    )


def find_device(found: List[Device], choice: Optional[str], library: Optional[Library] = None) -> Device:
    """``#N`` an index, ``name@location`` one adapter, ``name`` the adapter
    of that name (as shown, with \\xNN); None the only adapter, or channel
    A of the one adapter that every entry is a channel of (with a warning
    saying so). The tool's choice, through the core."""
    if choice is not None and not isinstance(choice, str):
        raise TypeError(f"device must be '#N', a device name or 'name@location', not {type(choice).__name__} {choice!r}")
    if not found:
        raise NoAdapter(_no_adapter(device_api(library) if library else None, library.ftcspi_path if library else None))
    adapters = [d.as_core() for d in found]
    answer = _core.core().ask("device_choice", choice=choice, adapters=adapters)
    if answer.get("ok") is not True and choice is None:
        # Nothing the caller gave is wrong: none there, or several to choose from.
        raise NoAdapter(_core.python_words(answer["message"]))
    if answer.get("ok") is not True:
        _core.raise_failure("device_choice", answer)
    if answer.get("note"):
        warnings.warn(_core.python_words(answer["note"]), stacklevel=4)
    chosen: Device = found[answer["index"]]
    return chosen


def spi_clock_of(spi_clock: int, high_speed: bool = False) -> Tuple[int, int]:
    """The divisor and clock (Hz, rounded down) of the fastest SPI clock not
    above spi_clock, as the tool's --spi-clock chooses it (12 MHz base; 60
    MHz on a high-speed channel). ValueError for a request it refuses."""
    if isinstance(spi_clock, bool) or not isinstance(spi_clock, int):
        raise TypeError(f"spi_clock must be a whole number of Hz, not {type(spi_clock).__name__} {spi_clock!r}")
    answer = _core.call("spi_clock", hz=spi_clock, high_speed=high_speed)
    return answer["divisor"], answer["hz"]


class Adapter:
    """An adapter this process opened, shared by the Chips that hold it;
    closed when the last lets go."""

    def __init__(
        self, api: DeviceApi, key: Tuple[int, bytes, int], device: Device, handle: int, clock: Tuple[int, int]
    ) -> None:
        self._api = api
        self.key = key
        self.device = device
        self.handle = handle
        self.divisor, self.clock = clock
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
    clock = spi_clock_of(requested)  # checks the request before listing
    with _open_lock:
        device = find_device(list_devices(library), choice, library)
        if device.high_speed:
            clock = spi_clock_of(requested, high_speed=True)
        divisor = clock[0]
        key = (id(library), name_bytes(device.name), device.location_id)
        shared = _open_adapters.get(key)
        if shared is not None:
            # No clock asked for: the one it is open at.
            if spi_clock is not None and shared.divisor != divisor:
                raise ValueError(
                    f"adapter {device.label} is open in this process at SPI clock {shared.clock} Hz "
                    f"(divisor {shared.divisor}); a second Chip on it cannot have "
                    f"{clock[1]} Hz "
                    f"(divisor {divisor})"
                )
            shared.holders += 1
            return Hold(shared)
        adapter = Adapter(api, key, device, _open(api, device, library.simulated), clock)
        try:
            status = api.functions["init_device"](adapter.handle, divisor)
            if status != 0:
                raise CallFailed(
                    _name("init_device"),
                    status,
                    message=f"initialising adapter {device.label} failed: {status_text(status, api.text(status))}",
                )
        except BaseException:
            api.call("close", adapter.handle)
            raise
        adapter.holders = 1
        _open_adapters[key] = adapter
        return Hold(adapter)


def _open(api: DeviceApi, device: Device, simulated: bool) -> int:
    """Opens an adapter, refused in the tool's words."""
    handle = ctypes.c_uint32()
    status = _open_call(api, device, handle)
    if status == 0:
        return handle.value
    function = _name("open_hi_speed_device" if device.high_speed else "open_ex")
    which = f"adapter {device.label}"
    said = status_text(status, api.text(status))
    if status in (_STATUS_DEVICE_NOT_FOUND, _STATUS_INVALID_DEVICE_NAME, _STATUS_INVALID_LOCATION_ID):
        message = f"{which} is gone (unplugged since it was listed?): {said}; vrx5120 devices lists what is there now"
    elif status == _STATUS_DEVICE_NOT_OPENED:
        reasons = "" if simulated else " (unplugged, no access, or held by a driver)"
        message = f"{which} could not be opened{reasons}: {said}"
    elif status == _STATUS_DEVICE_IN_USE:
        message = f"{which} is in use{'' if simulated else ' by another program'}: {said}"
    else:
        raise CallFailed(function, status, message=f"opening {which} failed: {said}")
    raise AdapterUnavailable(function, status, message=message)
