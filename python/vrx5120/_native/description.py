"""The library's register description (registers.json), as Python objects.

registers.json is written by the build from the library's own register
description and its public header; this package carries a copy of it, so
that nothing here knows a record layout, a bit position or a limit of its
own.
"""

from __future__ import annotations

import json
from dataclasses import dataclass, field
from importlib import resources
from typing import Any, Dict, List, Optional, Tuple

DESCRIPTION_FILE = "registers.json"


@dataclass(frozen=True)
class Member:
    """One member of a packed record."""

    name: str
    offset: int
    ctype: str  # "int32_t", "uint8_t", "uint16_t", "uint32_t"
    count: int = 1  # > 1 for an array

    @property
    def bits(self) -> int:
        return {"int8_t": 8, "uint8_t": 8, "int16_t": 16, "uint16_t": 16}.get(self.ctype, 32)

    @property
    def signed(self) -> bool:
        return not self.ctype.startswith("u")


@dataclass(frozen=True)
class Record:
    name: str
    size: int
    members: Tuple[Member, ...]

    def member(self, name: str) -> Member:
        for member in self.members:
            if member.name == name:
                return member
        raise KeyError(name)


@dataclass(frozen=True)
class Argument:
    name: str
    record: Optional[str] = None  # the record type, for a record pointer
    const: bool = False
    ctype: Optional[str] = None  # for a scalar


@dataclass(frozen=True)
class Export:
    name: str
    arguments: Tuple[Argument, ...]

    def argument(self, name: str) -> Argument:
        for argument in self.arguments:
            if argument.name == name:
                return argument
        raise KeyError(name)


@dataclass(frozen=True)
class Slice:
    """Run bits high..low carry the field's value from bit value_low up."""

    high: int
    low: int
    value_low: int

    @property
    def width(self) -> int:
        return self.high - self.low + 1

    @property
    def mask(self) -> int:
        return (1 << self.width) - 1


@dataclass(frozen=True)
class Field:
    """A record member and where its value goes in its run."""

    name: str  # as `set` takes it: "b4_2", DAC_Current's "PLLTest.b7"
    argument: str  # the export's argument that holds the record
    record: str  # the record type
    member: Member
    slices: Tuple[Slice, ...]
    flag: bool  # meant to hold 0 or 1, shifted in unmasked
    masked: bool  # value cut to its slices' widths before it is placed
    limit: Optional[int]
    write_back: bool
    register_name: str  # as `read` reports it: FREQNCO's word is "b31_0"


@dataclass(frozen=True)
class Run:
    """Registers sent as one transfer: first data byte to first_register,
    holding the highest bits, each further byte to the next lower one."""

    name: str  # "TXCFG", "minus"; DAC_Current's runs by record: "PLLTest"
    argument: str
    record: str
    first_register: int
    registers: int
    command: int
    fields: Tuple[Field, ...]
    addresses: Tuple[int, ...]  # in sending order, first_register first


@dataclass(frozen=True)
class Block:
    """A block export: its records' fields and the runs it sends."""

    name: str
    export: Export
    runs: Tuple[Run, ...]
    scalars: Tuple[Argument, ...]  # FREQNCO's clock and multiplier_code
    output: Optional[Argument]  # the record that echoes the bytes sent
    output_members: Tuple[str, ...]  # its members in sending order

    @property
    def fields(self) -> Tuple[Field, ...]:
        return tuple(f for run in self.runs for f in run.fields)


@dataclass(frozen=True)
class FreqncoWord:
    """FREQNCO sends W = low 32 bits of (frequency * 2**32) / (k * clock mod
    2**32) in the frequency field's place; a zero divisor sends nothing."""

    export: str
    replaces: str
    multipliers: Dict[str, int]  # "0", "1", ..., "other" -> k
    zero_divisor_result: int

    def divisor(self, clock: int, multiplier_code: int) -> int:
        k = self.multipliers.get(str(multiplier_code), self.multipliers["other"])
        return (k * clock) & 0xFFFFFFFF


@dataclass(frozen=True)
class WriteStep:
    argument: str
    wait_ms: int
    run: Run


@dataclass
class Description:
    records: Dict[str, Record]
    aliases: Dict[str, str]
    exports: Dict[str, Export]
    blocks: Dict[str, Block]  # the block exports, DAC_Current and minus
    runs: List[Run]  # every run, in ascending register order
    read_back: Tuple[int, ...]
    write_steps: Tuple[WriteStep, ...]
    freqnco_word: FreqncoWord
    raw: Dict[str, Any] = field(repr=False, default_factory=dict)

    @property
    def read_names(self) -> Tuple[str, ...]:
        """What read() takes besides an address: every run, in register
        order, then each block of several runs."""
        return tuple(r.name for r in self.runs) + tuple(b.name for b in self.blocks.values() if len(b.runs) > 1)

    @property
    def write_reg_blocks(self) -> Tuple[str, ...]:
        return tuple(step.run.name for step in self.write_steps)

    def record(self, name: str) -> Record:
        return self.records[self.aliases.get(name, name)]

    def run_of_register(self, address: int) -> Optional[Run]:
        for run in self.runs:
            if address in run.addresses:
                return run
        return None


def _record(name: str, raw: Dict[str, Any]) -> Record:
    members = tuple(
        Member(m["name"], m["offset"], m["type"], m.get("count", 1)) for m in raw["fields"]
    )
    return Record(name, raw["size"], members)


def _argument(raw: Dict[str, Any]) -> Argument:
    if raw["kind"] == "record":
        return Argument(raw["name"], record=raw["record"], const=raw["const"])
    return Argument(raw["name"], ctype=raw["type"])


def parse(raw: Dict[str, Any]) -> Description:
    """The description from registers.json (its schema is in the comment of
    the program that writes it, describe/registers_json.cpp)."""
    records = {name: _record(name, r) for name, r in raw["records"].items()}
    aliases = dict(raw["aliases"])

    def record_of(name: str) -> Record:
        return records[aliases.get(name, name)]

    exports = {
        e["name"]: Export(e["name"], tuple(_argument(a) for a in e["arguments"]))
        for e in raw["exports"]
    }

    def run_of(r: Dict[str, Any], argument: str, qualified: bool) -> Run:
        record = record_of(r["record"])
        fields = []
        for f in r["fields"]:
            fields.append(
                Field(
                    name=f"{r['name']}.{f['member']}" if qualified else f["member"],
                    argument=argument,
                    record=r["record"],
                    member=record.member(f["member"]),
                    slices=tuple(Slice(s["msb"], s["lsb"], s["value_lsb"]) for s in f["slices"]),
                    flag=f["kind"] == "flag",
                    masked=f["masked"],
                    limit=f["limit"],
                    write_back=f["written_back"],
                    register_name=f["register_name"],
                )
            )
        return Run(
            r["name"],
            argument,
            r["record"],
            r["address"],
            r["data_bytes"],
            r["command"],
            tuple(fields),
            tuple(r["registers"]),
        )

    blocks: Dict[str, Block] = {}
    for b in raw["blocks"]:
        export = exports[b["export"]]
        argument = next(a for a in export.arguments if a.record == b["input"])
        output = next(a for a in export.arguments if a.record == b["output"])
        scalars = tuple(a for a in export.arguments if a.ctype and a.name != "handle")
        run = run_of(b["run"], argument.name, False)
        blocks[b["export"]] = Block(b["export"], export, (run,), scalars, output, tuple(b["output_members"]))
    for name, steps in raw["test_registers"].items():
        export = exports[name]
        qualified = len(steps) > 1
        runs = tuple(run_of(s["run"], s["argument"], qualified) for s in steps)
        blocks[name] = Block(name, export, runs, (), None, ())
    every_run = sorted((run_of(r, "", False) for r in raw["runs"]), key=lambda r: r.first_register)
    write_reg = raw["write_reg"]
    steps = tuple(WriteStep(s["argument"], s["wait_ms"], run_of(s["run"], s["argument"], False)) for s in write_reg["steps"])
    word = raw["freqnco_word"]
    return Description(
        records=records,
        aliases=aliases,
        exports=exports,
        blocks=blocks,
        runs=every_run,
        read_back=tuple(raw["read_back"]),
        write_steps=steps,
        freqnco_word=FreqncoWord(word["export"], word["replaces"], dict(word["multipliers"]), word["zero_divisor_result"]),
        raw=raw,
    )


def load() -> Description:
    """The description this package carries."""
    text = resources.files("vrx5120").joinpath(DESCRIPTION_FILE).read_text("utf-8")
    return parse(json.loads(text))
