"""Field values: checking them, and the register bits they become (from the
register description alone)."""

from __future__ import annotations

from typing import Any, Dict, Iterable, List, Mapping, NamedTuple, Optional, Sequence, Tuple

from ._description import Field, Run


def parse_value(field: Field, value: Any, where: str) -> int:
    """A field value as given (int, bool, or a decimal or "0x.." string),
    checked against the width of its record member. Raises ValueError."""
    if isinstance(value, bool):
        number = int(value)
    elif isinstance(value, int):
        number = value
    elif isinstance(value, str):
        parsed = parse_text(value)
        if parsed is None:
            raise ValueError(
                f"{where}: {field.name} {value!r} is not a number (decimal, or hex with 0x)"
            )
        number = parsed
    else:
        raise TypeError(
            f"{where}: {field.name} must be a whole number, not {type(value).__name__} {value!r}"
        )
    if not field.member.fits(number):
        raise ValueError(
            f"{where}: {field.name} {value!r} does not fit its "
            f"{field.member.bits}-bit field ({field.member.range_text()})"
        )
    return number


def parse_text(text: str) -> Optional[int]:
    """A decimal or "0x.." number written exactly so (no blanks, no "+"),
    "-" allowed before either; None for anything else."""
    body = text
    negative = body.startswith("-")
    if negative:
        body = body[1:]
    base = 16 if body[:2].lower() == "0x" and len(body) > 2 else 10
    digits = body[2:] if base == 16 else body
    allowed = "0123456789abcdefABCDEF" if base == 16 else "0123456789"
    if not digits or any(c not in allowed for c in digits):
        return None
    if len(digits.lstrip("0")) > 20:
        return None  # beyond any 64-bit number, of any length
    number = int(digits, base)
    if number >= 1 << 63:
        return None  # beyond any 64-bit number: no number of a field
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


def flatten(assignments: Mapping[str, Any]) -> List[Tuple[str, Any]]:
    """{"PLLTest": {"b7": 1}} and {"PLLTest.b7": 1} alike, as (name, value)."""
    flat: List[Tuple[str, Any]] = []
    for key, value in assignments.items():
        if not isinstance(key, str):
            raise TypeError(f"field names are strings, not {type(key).__name__} {key!r}")
        if isinstance(value, Mapping):
            for inner in value:
                if not isinstance(inner, str):
                    raise TypeError(f"field names are strings, not {type(inner).__name__} {inner!r} (in {key})")
            flat.extend((f"{key}.{inner}", v) for inner, v in value.items())
        else:
            flat.append((key, value))
    return flat


def _show(field: Field, value: int) -> str:
    # As the limit notes show values; flags, bytes and negative ones in decimal.
    if value < 0 or field.flag or field.member.bits == 8:
        return str(value)
    return f"{value:#x}"


def flag_note(field: Field, value: int) -> str:
    """A note for a flag that holds neither 0 nor 1, or ""."""
    if not field.flag or value in (0, 1):
        return ""
    return f"{field.name} is {value}, not 0 or 1: flags are shifted into place unmasked"


def spill_notes(run: Run, values: Mapping[str, int], data: bytes) -> List[str]:
    """What went out for values wider than their field's bits, and which
    other fields or reserved bits the rest of them set: "b4_1: 255 does
    not fit its 4 bits: 15 was sent in them, and b7_5 went out as 7".
    values: the fields as the record holds them after the call."""
    decoded = decode_run(run, list(data))
    wide: List[Field] = []
    elsewhere: List[str] = []
    for field in run.fields:
        if field.register_name != field.member.name or field.name not in values:
            continue  # FREQNCO's word is no field value
        given = values[field.name]
        width = sum(piece.width for piece in field.slices)
        got = decoded[field.register_name]
        if given < 0 or given >= 1 << width:
            wide.append(field)
        elif got != given:
            elsewhere.append(f"{field.name} went out as {_show(field, got)}")
    if decoded.get("reserved"):
        elsewhere.append(f"reserved bits {decoded['reserved']:#0{2 + 2 * len(data)}x} went out set")
    notes = []
    for i, field in enumerate(wide):
        width = sum(piece.width for piece in field.slices)
        note = (
            f"{field.name}: {_show(field, values[field.name])} does not fit its {width} "
            + ("bit: " if width == 1 else "bits: ")
            + f"{_show(field, decoded[field.register_name])} was sent in "
            + ("it" if width == 1 else "them")
        )
        if i + 1 == len(wide) and elsewhere:
            note += ", and " + ", ".join(elsewhere)
        notes.append(note)
    return notes


class Note(NamedTuple):
    """A field whose bits went out holding other than the record's value:
    ``given`` as the record held it (after any limit), ``used`` as its bits
    were sent; "reserved" for set bits that no field owns (given 0)."""

    field: str
    given: int
    used: int


def sent_as(run: Run, values: Mapping[str, int], data: bytes, qualified: bool = False) -> List[Note]:
    """The notes of spill_notes as data: every field of the run whose bits
    were sent holding another value than the record's, then the reserved
    bits set. values: the fields as the record holds them after the call."""
    decoded = decode_run(run, list(data))
    notes = []
    for field in run.fields:
        if field.register_name != field.member.name or field.name not in values:
            continue  # FREQNCO's word is no field value
        if decoded[field.register_name] != values[field.name]:
            notes.append(Note(field.name, values[field.name], decoded[field.register_name]))
    if decoded.get("reserved"):
        notes.append(Note(f"{run.name}.reserved" if qualified else "reserved", 0, decoded["reserved"]))
    return notes
