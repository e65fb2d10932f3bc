"""The library's records as ctypes structures, 1-byte packed, built from the
register description and checked against it member by member on import."""

from __future__ import annotations

import ctypes
from typing import Any, Dict, Type

from .description import Description, Record

_CTYPES = {
    "int8_t": ctypes.c_int8,
    "uint8_t": ctypes.c_uint8,
    "int16_t": ctypes.c_int16,
    "uint16_t": ctypes.c_uint16,
    "int32_t": ctypes.c_int32,
    "uint32_t": ctypes.c_uint32,
}


class LayoutError(ImportError):
    """A record built here does not have the header's layout."""


def ctype_of(name: str) -> Any:
    return _CTYPES[name]


def _structure(record: Record) -> Type[ctypes.Structure]:
    fields = []
    for member in record.members:
        ctype = ctype_of(member.ctype)
        fields.append((member.name, ctype * member.count if member.count > 1 else ctype))
    cls = type(record.name, (ctypes.Structure,), {"_pack_": 1, "_fields_": fields})
    cls.__doc__ = f"The library's {record.name} record ({record.size} bytes, 1-byte packed)."
    cls.__module__ = "vrx5120.records"
    _check(cls, record)
    return cls


def _check(cls: Type[ctypes.Structure], record: Record) -> None:
    if ctypes.sizeof(cls) != record.size:
        raise LayoutError(
            f"{record.name}: {ctypes.sizeof(cls)} bytes here, {record.size} in the header"
        )
    for member in record.members:
        offset = getattr(cls, member.name).offset
        if offset != member.offset:
            raise LayoutError(
                f"{record.name}.{member.name}: offset {offset} here, {member.offset} in the header"
            )


def build(description: Description) -> Dict[str, Type[ctypes.Structure]]:
    """Every record by its type name and by each alias of it."""
    structures = {name: _structure(r) for name, r in description.records.items()}
    for alias, target in description.aliases.items():
        structures[alias] = structures[target]
    return structures
