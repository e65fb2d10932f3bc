"""Field values: checking them, and the register bits they become (from the
register description alone)."""

from __future__ import annotations

from typing import Any, Dict, Iterable, List, Mapping, Sequence

from ._description import Field, Run


def parse_value(field: Field, value: Any, where: str) -> int:
    """A field value as given (int, bool, or a decimal or "0x.." string),
    checked against the width of its record member. Raises ValueError."""
    if isinstance(value, bool):
        number = int(value)
    elif isinstance(value, int):
        number = value
    elif isinstance(value, str):
        number = _parse_text(value)
        if number is None:
            raise ValueError(
                f"{where}: {field.name} {value!r} is not a number (decimal, or hex with 0x)"
            )
    else:
        raise ValueError(
            f"{where}: {field.name} must be a whole number, not {type(value).__name__} {value!r}"
        )
    if not field.member.fits(number):
        raise ValueError(
            f"{where}: {field.name} {value!r} does not fit its "
            f"{field.member.bits}-bit field ({field.member.range_text()})"
        )
    return number


def _parse_text(text: str):
    body = text.strip()
    negative = body.startswith("-")
    if negative:
        body = body[1:]
    base = 16 if body[:2].lower() == "0x" and len(body) > 2 else 10
    digits = body[2:] if base == 16 else body
    allowed = "0123456789abcdefABCDEF" if base == 16 else "0123456789"
    if not digits or any(c not in allowed for c in digits):
        return None
    number = int(digits, base)
    return -number if negative else number


def stored(field: Field, value: int) -> int:
    """The value as the record member holds it (two's complement)."""
    return value & ((1 << field.member.bits) - 1)


def as_given(field: Field, raw: int) -> int:
    """A member's raw value, sign-extended for a signed member."""
    bits = field.member.bits
    if field.member.signed and raw >= 1 << (bits - 1):
        return raw - (1 << bits)
    return raw


def pack_run(run: Run, values: Mapping[str, int]) -> bytes:
    """The data bytes a run's fields give, first byte sent first.

    Masked fields are cut to their slices and placed in the run's bits.
    Flags and unmasked fields are shifted into their byte as they are, and
    only that byte's low 8 bits are sent.
    """
    word = 0
    data = [0] * run.registers
    for field in run.fields:
        value = stored(field, values.get(field.name, 0))
        for piece in field.slices:
            if field.masked:
                word |= ((value >> piece.value_low) & piece.mask) << piece.low
            else:
                byte = run.registers - 1 - piece.low // 8
                data[byte] |= ((value >> piece.value_low) << (piece.low % 8)) & 0xFF
    for i in range(run.registers):
        data[i] |= (word >> (8 * (run.registers - 1 - i))) & 0xFF
    return bytes(data)


def decode_run(run: Run, registers: Sequence[int]) -> Dict[str, int]:
    """A run's fields from its registers in sending order (first register
    first); bits no field owns come back as "reserved" when any is set."""
    word = 0
    for value in registers:
        word = word << 8 | value
    reserved = word
    fields: Dict[str, int] = {}
    for field in run.fields:
        value = 0
        for piece in field.slices:
            value |= ((word >> piece.low) & piece.mask) << piece.value_low
            reserved &= ~(piece.mask << piece.low)
        fields[field.register_name] = value
    if reserved:
        fields["reserved"] = reserved
    return fields


def find(fields: Iterable[Field], name: str) -> Field:
    """A field by name, case-insensitive; KeyError if none."""
    for field in fields:
        if field.name.lower() == name.lower():
            return field
    raise KeyError(name)


def names(fields: Iterable[Field]) -> str:
    return " ".join(f.name for f in fields)


def flatten(assignments: Mapping[str, Any]) -> List[tuple]:
    """{"PLLTest": {"b7": 1}} and {"PLLTest.b7": 1} alike, as (name, value)."""
    flat = []
    for key, value in assignments.items():
        if isinstance(value, Mapping):
            flat.extend((f"{key}.{inner}", v) for inner, v in value.items())
        else:
            flat.append((key, value))
    return flat
