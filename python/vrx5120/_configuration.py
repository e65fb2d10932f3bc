"""Configuration files (write_reg's nine records by field name), read as the
vrx5120 tool's ``write`` reads them: JSON with comments allowed, every key's
line kept, the whole document checked before anything is sent."""

from __future__ import annotations

import os
from dataclasses import dataclass, field
from typing import Any, Dict, Iterable, List, Mapping, Optional, Tuple

from . import _fields, _json_events
from ._description import Description, Field
from ._errors import ConfigurationError
from ._table import printable

# A configuration file larger than this is no configuration of this chip.
MAX_BYTES = 1 << 20


# Kinds of field value, as the file writes them.
_INTEGER, _BOOLEAN, _STRING, _OTHER = "integer", "boolean", "string", "other"


@dataclass
class _Value:
    kind: str = _OTHER
    integer: int = 0
    fits_int64: bool = False
    text: str = ""


@dataclass
class _Field:
    key: str
    line: Optional[int]
    value: _Value = field(default_factory=_Value)


@dataclass
class _Record:
    key: str
    line: Optional[int]
    fields: List[_Field] = field(default_factory=list)


def _at(name: str, line: Optional[int]) -> str:
    return f"{name}:{line}: " if line is not None else f"{name}: "


class _Document(_json_events.Handler):
    """The records and their fields, refusing on the way what the shape of
    the document already rules out: depth 1 is the document's object, 2 a
    record's, deeper ones are inside a value no field takes."""

    def __init__(self, name: str, hint: str) -> None:
        self.name = name
        self.hint = hint
        self.depth = 0
        self.open_keys: List[Dict[str, int]] = []
        self.records: List[_Record] = []

    def _not_document_object(self) -> None:
        if self.depth == 0:
            raise ConfigurationError(f"{self.name}: must be an object with the records{self.hint}")

    def _field_value(self) -> bool:
        self._not_document_object()
        if self.depth == 1:
            record = self.records[-1]
            raise ConfigurationError(
                _at(self.name, record.line) + f"{printable(record.key)}: must be an object of field: value",
                record.line,
                record.key,
            )
        return self.depth == 2

    def _other(self, written: str) -> None:
        if self._field_value() and written:
            self.records[-1].fields[-1].value = _Value(_OTHER, text=written)

    def start_object(self, line: int) -> None:
        if self.depth >= 2:
            self._other("{...}" if self.depth == 2 else "")
        self.open_keys.append({})
        self.depth += 1

    def end_object(self) -> None:
        self.open_keys.pop()
        self.depth -= 1

    def start_array(self, line: int) -> None:
        self._not_document_object()
        self._other("[...]")
        self.open_keys.append({})  # an array has no keys
        self.depth += 1

    end_array = end_object

    def _path(self, key: str) -> Tuple[str, str]:
        """The key as messages show it, and the record or RECORD.FIELD it is in."""
        parts = []
        if self.depth >= 2:
            parts.append(self.records[-1].key)
        if self.depth >= 3 and self.records[-1].fields:
            parts.append(self.records[-1].fields[-1].key)
        shown = ".".join(printable(p) for p in parts + (["..."] if self.depth > 3 else []) + [key])
        return shown, ".".join((parts + [key])[:2])

    def key(self, key: str, line: int) -> None:
        keys = self.open_keys[-1]
        if key in keys:
            shown, where = self._path(key)
            raise ConfigurationError(
                f"{self.name}:{line}: {shown} is given twice (first at line {keys[key]})", line, where
            )
        keys[key] = line
        if self.depth == 1:
            self.records.append(_Record(key, line))
        elif self.depth == 2:
            self.records[-1].fields.append(_Field(key, line))

    def value(self, value: object, line: int) -> None:
        if isinstance(value, _json_events.Number) and value.overflow:
            if self.depth == 2 and self.records and self.records[-1].fields:
                self._field_value()
                record, given = self.records[-1], self.records[-1].fields[-1]
                raise _bad_value(self.name, record, given, value.text)
            raise _json_events.JsonSyntaxError(line, f"number {value.text} is beyond any floating-point number")
        if not self._field_value():
            return
        target = self.records[-1].fields[-1]
        if isinstance(value, bool):
            target.value = _Value(_BOOLEAN, int(value), text="true" if value else "false")
        elif isinstance(value, str):
            target.value = _Value(_STRING, text=value)
        elif value is None:
            target.value = _Value(_OTHER, text="null")
        else:
            assert isinstance(value, _json_events.Number)
            if value.integer is not None:
                target.value = _Value(_INTEGER, value.integer, value.fits_int64, value.text)
            else:
                target.value = _Value(_OTHER, text=value.text)


def _bad_value(name: str, record: _Record, given: _Field, written: str) -> ConfigurationError:
    return ConfigurationError(
        _at(name, given.line)
        + f"{printable(record.key)}: {printable(given.key)} must be a whole number "
        f"(or a \"0x..\" string), not {printable(written)}",
        given.line,
        f"{record.key}.{given.key}",
    )


def read_document(text: str, name: str, hint: str) -> List[_Record]:
    document = _Document(name, hint)
    try:
        _json_events.read(text, document)
    except _json_events.JsonSyntaxError as error:
        raise ConfigurationError(f"{name}:{error.line}: not valid JSON: {error.reason}", error.line) from None
    return document.records


def _from_mapping(configuration: Mapping[Any, Any]) -> List[_Record]:
    """A mapping given in Python, in the shape of a document without lines."""
    records = []
    for key, values in configuration.items():
        if not isinstance(key, str):
            raise TypeError(f"configuration: record names are strings, not {type(key).__name__} {key!r}")
        record = _Record(key, None)
        records.append(record)
        if not isinstance(values, Mapping):
            raise ConfigurationError(
                f"configuration: {printable(key)} must be a mapping of field: value, not {type(values).__name__}",
                None,
                key,
            )
        for field_key, value in values.items():
            if not isinstance(field_key, str):
                raise TypeError(
                    f"configuration: {key}: field names are strings, not {type(field_key).__name__} {field_key!r}"
                )
            if isinstance(value, bool):
                kind = _Value(_BOOLEAN, int(value), text=str(value).lower())
            elif isinstance(value, int):
                kind = _Value(_INTEGER, value, -(1 << 63) <= value < 1 << 63, str(value))
            elif isinstance(value, str):
                kind = _Value(_STRING, text=value)
            else:
                kind = _Value(_OTHER, text=repr(value))
            record.fields.append(_Field(field_key, None, kind))
    return records


def _written_as_integer(text: str) -> bool:
    digits = text[1:] if text.startswith("-") else text
    return digits.isascii() and digits.isdigit()


def _number(field: Field, value: _Value, where: str, line: Optional[int], path: str) -> int:
    if value.kind == _BOOLEAN:
        return value.integer
    if value.kind == _STRING:
        number = _fields.parse_text(value.text)
        if number is None:
            raise ConfigurationError(
                f"{where}: {field.name} value '{printable(value.text)}' is not a number (decimal, or hex with 0x)",
                line,
                path,
            )
    elif value.kind == _INTEGER and value.fits_int64:
        number = value.integer
    elif value.kind == _INTEGER or _written_as_integer(value.text):
        raise ConfigurationError(
            f"{where}: {field.name} {value.text} does not fit the field: {field.member.range_text()}", line, path
        )
    else:
        raise ConfigurationError(
            f"{where}: {field.name} must be a whole number (or a \"0x..\" string), not {printable(value.text)}",
            line,
            path,
        )
    if not field.member.fits(number):
        raise ConfigurationError(
            f"{where}: {field.name} {number} does not fit the field: {field.member.range_text()}", line, path
        )
    return number


def _find(names: Iterable[str], key: str) -> Optional[str]:
    return next((n for n in names if n.lower() == key.lower()), None)


def check(description: Description, document: List[_Record], name: str) -> Dict[str, Dict[str, int]]:
    """The nine records' field values, block -> field -> value as the file
    gives it (before the library's limits)."""
    steps = {step.run.name: step for step in description.write_steps}
    order = " ".join(steps)
    values: Dict[str, Dict[str, int]] = {}
    seen: Dict[str, Optional[int]] = {}
    for record in document:
        block = _find(steps, record.key)
        where = _at(name, record.line)
        if block is None:
            other = _find(description.blocks, record.key)
            reason = (
                f"'{record.key}' is not written by write_reg (use set('{other}'))"
                if other
                else f"unknown record '{printable(record.key)}'"
            )
            raise ConfigurationError(f"{where}{reason} (records: {order})", record.line, record.key)
        if block in seen:
            first = f" (first at line {seen[block]})" if seen[block] is not None else ""
            raise ConfigurationError(f"{where}{block} is given twice{first}", record.line, block)
        seen[block] = record.line
        # The record's fields as write_reg takes them: FREQNCO's without
        # the clock and multiplier_code of its own export.
        fields = description.blocks[block].fields
        given: Dict[str, Optional[int]] = {}
        values[block] = {}
        for item in record.fields:
            at = _at(name, item.line) + block
            path = f"{block}.{item.key}"
            try:
                found = _fields.find(fields, item.key)
            except KeyError:
                hint = ""
                if block == description.freqnco_word.export and item.key in ("clock", "multiplier_code"):
                    hint = "; write_reg sends frequency unchanged as the register value and takes no clock"
                raise ConfigurationError(
                    f"{at}: unknown field '{printable(item.key)}' (fields: {_fields.names(fields)}){hint}",
                    item.line,
                    path,
                ) from None
            path = f"{block}.{found.name}"
            if found.name in given:
                first = f" (first at line {given[found.name]})" if given[found.name] is not None else ""
                raise ConfigurationError(f"{at}: {found.name} is given twice{first}", item.line, path)
            given[found.name] = item.line
            values[block][found.name] = _number(found, item.value, at, item.line, path)
    for block in steps:
        if block not in seen:
            raise ConfigurationError(f"{name}: no {block} record; write_reg writes all nine: {order}", None, block)
    return values


def parse_text(description: Description, text: str, name: str = "<configuration>") -> Dict[str, Dict[str, int]]:
    hint = " (records: " + " ".join(s.run.name for s in description.write_steps) + ")"
    return check(description, read_document(text, name, hint), name)


def parse_mapping(description: Description, configuration: Mapping[Any, Any]) -> Dict[str, Dict[str, int]]:
    return check(description, _from_mapping(configuration), "configuration")


def read_file(description: Description, path: "os.PathLike[str] | str") -> Dict[str, Dict[str, int]]:
    name = os.fspath(path)
    with open(path, "rb") as file:  # FileNotFoundError and the like as they are
        data = file.read(MAX_BYTES + 1)
    if len(data) > MAX_BYTES:
        raise ConfigurationError(f"{name}: larger than 1 MiB, too large for a configuration of this chip")
    return parse_text(description, data.decode("utf-8", "surrogateescape"), name)
