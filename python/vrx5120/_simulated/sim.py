"""The simulated chip's control API (vrxsim_*, in the simulated FTCSPI):
call log, register files, fault injection."""

from __future__ import annotations

import ctypes
from dataclasses import dataclass
from typing import Iterator, List, Optional, Sequence, Union, overload

from ..records import DESCRIPTION

REGISTERS = 32


_CTYPES = {
    "uint8_t": ctypes.c_uint8,
    "uint32_t": ctypes.c_uint32,
    "uint64_t": ctypes.c_uint64,
    "char": ctypes.c_char,
}


def _structure(name: str) -> type:
    """A call record of the simulated FTCSPI, laid out as the description
    (written from its C header) gives it: byte-packed, checked."""
    raw = DESCRIPTION.raw["sim_records"][name]
    fields = []
    for member in raw["fields"]:
        ctype = _CTYPES[member["type"]]
        fields.append((member["name"], ctype * member["count"] if "count" in member else ctype))
    cls = type(name, (ctypes.Structure,), {"_pack_": 1, "_fields_": fields})
    for member in raw["fields"]:
        if getattr(cls, member["name"]).offset != member["offset"]:
            raise ImportError(f"{name}.{member['name']}: offset differs from the simulated FTCSPI's header")
    if ctypes.sizeof(cls) != raw["size"]:
        raise ImportError(f"{name}: size differs from the simulated FTCSPI's header")
    return cls


_Call = _structure("vrxsim_call")
_DeviceCall = _structure("vrxsim_device_call")
_KINDS = DESCRIPTION.raw["sim_kinds"]
WRITE, READ = _KINDS["write"], _KINDS["read"]
MAX_DATA = len(_Call().data)


@dataclass(frozen=True)
class SimCall:
    """One FTCSPI transfer as the simulated chip saw it."""

    kind: str  # "write" or "read"
    handle: int
    command: int  # the control (command) byte
    data: bytes  # write: the data bytes sent; read: the byte delivered
    status: int  # what the call returned
    entry_ns: int
    exit_ns: int

    @property
    def bytes(self) -> bytes:
        """The bytes on the wire from the host: command byte, then data."""
        return bytes([self.command]) + (self.data if self.kind == "write" else b"")

    def __str__(self) -> str:
        shown = " ".join(f"0x{b:02x}" for b in self.data)
        text = f"{self.kind} 0x{self.command:02x}" + (f" {shown}" if shown else "")
        return text + (f" -> status {self.status}" if self.status else "")


class SimApi:
    """The vrxsim_* functions of the loaded simulated FTCSPI."""

    def __init__(self, ftcspi: ctypes.CDLL) -> None:
        f = ftcspi
        self.reset = f.vrxsim_reset
        self.reset.argtypes, self.reset.restype = [], None
        self.call_count = f.vrxsim_call_count
        self.call_count.argtypes, self.call_count.restype = [], ctypes.c_uint32
        self._get_call = f.vrxsim_get_call
        self._get_call.argtypes = [ctypes.c_uint32, ctypes.POINTER(_Call)]
        self._get_call.restype = ctypes.c_int32
        self._get_registers = f.vrxsim_get_registers
        self._get_registers.argtypes = [ctypes.c_uint32, ctypes.c_uint8 * REGISTERS]
        self._get_registers.restype = None
        self._set_registers = f.vrxsim_set_registers
        self._set_registers.argtypes = [ctypes.c_uint32, ctypes.c_uint8 * REGISTERS]
        self._set_registers.restype = None
        self.fail_call = f.vrxsim_fail_call
        self.fail_call.argtypes, self.fail_call.restype = [ctypes.c_uint32, ctypes.c_uint32], None
        self.deviation_count = f.vrxsim_deviation_count
        self.deviation_count.argtypes, self.deviation_count.restype = [], ctypes.c_uint32
        self._last_deviation = f.vrxsim_last_deviation
        self._last_deviation.argtypes, self._last_deviation.restype = [], ctypes.c_char_p
        self._set_adapters = f.vrxsim_set_adapters
        self._set_adapters.argtypes, self._set_adapters.restype = [ctypes.c_char_p], ctypes.c_int32
        self.strict_handles = f.vrxsim_strict_handles
        self.strict_handles.argtypes, self.strict_handles.restype = [ctypes.c_int32], None
        self.open_count = f.vrxsim_open_count
        self.open_count.argtypes, self.open_count.restype = [], ctypes.c_uint32
        self.device_call_count = f.vrxsim_device_call_count
        self.device_call_count.argtypes, self.device_call_count.restype = [], ctypes.c_uint32
        self._get_device_call = f.vrxsim_get_device_call
        self._get_device_call.argtypes = [ctypes.c_uint32, ctypes.POINTER(_DeviceCall)]
        self._get_device_call.restype = ctypes.c_int32
        self.private_handle = f.vrxsim_private_handle
        self.private_handle.argtypes, self.private_handle.restype = [], ctypes.c_uint32
        self._adapter_count = f.vrxsim_adapter_count
        self._adapter_count.argtypes, self._adapter_count.restype = [], ctypes.c_uint32
        self._get_adapter_registers = f.vrxsim_get_adapter_registers
        self._get_adapter_registers.argtypes = [ctypes.c_uint32, ctypes.c_uint8 * REGISTERS]
        self._get_adapter_registers.restype = ctypes.c_int32
        self._set_adapter_registers = f.vrxsim_set_adapter_registers
        self._set_adapter_registers.argtypes = [ctypes.c_uint32, ctypes.c_uint8 * REGISTERS]
        self._set_adapter_registers.restype = ctypes.c_int32

    def reset_keeping_adapters(self) -> None:
        """reset(), but while a handle is open every adapter keeps its
        registers (a Chip open on one goes on as it was)."""
        if self.open_count() == 0:
            self.reset()
            return
        kept = []
        for index in range(self._adapter_count()):
            buffer = (ctypes.c_uint8 * REGISTERS)()
            self._get_adapter_registers(index, buffer)
            kept.append(buffer)
        self.reset()
        for index, buffer in enumerate(kept):
            self._set_adapter_registers(index, buffer)

    def set_adapters(self, listing: Optional[str]) -> None:
        if self._set_adapters(None if listing is None else listing.encode("utf-8", "surrogateescape")) != 0:
            raise ValueError(f"adapters: {listing!r} is not a list of NAME@LOCATION[!busy|!unplugs|!nosync]")

    def device_call(self, index: int) -> Optional[str]:
        raw = _DeviceCall()
        if self._get_device_call(index, ctypes.byref(raw)) != 0:
            return None
        status = f" status {raw.status}" if raw.status else ""
        if raw.kind == _KINDS["open"]:
            name = raw.name.decode("utf-8", "replace")
            return f'open "{name}"@{raw.location:#010x} -> {raw.handle:#010x}{status}'
        if raw.kind == _KINDS["init"]:
            return f"init {raw.handle:#010x} divisor {raw.divisor}{status}"
        return f"close {raw.handle:#010x}{status}"

    def call(self, index: int) -> Optional[SimCall]:
        raw = _Call()
        if self._get_call(index, ctypes.byref(raw)) != 0:
            return None
        if raw.kind == WRITE:
            data = bytes(raw.data[: min(raw.data_bytes, MAX_DATA)])
        else:
            data = bytes([raw.read_value]) if raw.status == 0 else b""
        return SimCall(
            "write" if raw.kind == WRITE else "read",
            raw.handle,
            raw.control_byte,
            data,
            raw.status,
            raw.entry_ns,
            raw.exit_ns,
        )

    def registers(self, handle: int) -> bytes:
        buffer = (ctypes.c_uint8 * REGISTERS)()
        self._get_registers(handle, buffer)
        return bytes(buffer)

    def set_registers(self, handle: int, values: Sequence[int]) -> None:
        if len(values) != REGISTERS or any(not 0 <= v <= 0xFF for v in values):
            raise ValueError(f"registers: {REGISTERS} values 0..255")
        self._set_registers(handle, (ctypes.c_uint8 * REGISTERS)(*values))

    def last_deviation(self) -> str:
        return (self._last_deviation() or b"").decode("utf-8", "replace")


class CallLog(Sequence[SimCall]):
    """The FTCSPI calls made since the log was started or cleared, oldest
    first (on every handle: fault injection counts them all)."""

    def __init__(self, api: SimApi) -> None:
        self._api = api
        self._start: int = api.call_count()

    def clear(self) -> None:
        """Starts the log afresh: later reads show only calls made from now."""
        self._start = self._api.call_count()

    def _calls(self) -> List[SimCall]:
        calls = []
        for index in range(self._start, self._api.call_count()):
            call = self._api.call(index)
            if call is not None:
                calls.append(call)
        return calls

    @overload
    def __getitem__(self, index: int) -> SimCall: ...

    @overload
    def __getitem__(self, index: slice) -> List[SimCall]: ...

    def __getitem__(self, index: Union[int, slice]) -> Union[SimCall, List[SimCall]]:
        return self._calls()[index]

    def __len__(self) -> int:
        count: int = self._api.call_count()
        return count - self._start

    def __iter__(self) -> Iterator[SimCall]:
        return iter(self._calls())

    def writes(self) -> List[bytes]:
        """The bytes of every write, command byte first."""
        return [c.bytes for c in self._calls() if c.kind == "write"]

    def lines(self) -> List[str]:
        """The calls as text, one line each, oldest first."""
        return [str(c) for c in self._calls()]

    def __repr__(self) -> str:
        return f"<CallLog of {len(self)} calls>"
