"""A VRX5120 chip behind one FTCSPI device handle."""

from __future__ import annotations

import ctypes
import os
import signal
import threading
import time
import warnings
import weakref
from typing import Any, Callable, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple, Union, overload

from . import _devices
from ._io import files as _files
from ._io import inputs as _inputs
from ._native import core as _core
from ._native.description import Block
from ._errors import (
    ZERO_CLOCK_DIVISOR,
    CallFailed,
    DroppedBitsWarning,
    NotSimulated,
    TableWarning,
    VerifyError,
    VRX5120Warning,
)
from ._native.library import Library, PathLike, load_library
from .records import DESCRIPTION
from ._results import ApplyResult, FailedRow, Note, SetResult, WriteResult

Progress = Callable[[int, int], None]
TableInput = Union[str, "os.PathLike[str]", Sequence[Sequence[object]]]

# The highest register a command byte can name.
_LAST_REGISTER: int = DESCRIPTION.raw["command_byte"]["address_field"]

# Room taken for a register page before the first transfer, as the tool
# takes it: more than a page of every register with every difference needs.
_PAGE_ROOM = 256 * 1024



class Chip:
    """A VRX5120 behind an FTCSPI device handle.

    ``Chip(device="#0", spi_clock=1_000_000)`` opens and initialises an
    adapter (``#N`` for an index, a device name, or ``name@location``) and
    closes it again on ``close()`` or at the end of a ``with`` block;
    without ``device``, the only adapter there is. ``Chip(handle=N)`` uses a
    handle that another program opened and opens and closes nothing.
    A second Chip on an adapter that this process has open shares its
    handle, and is not initialised again: its ``spi_clock`` must give the
    same clock (else ValueError), or be left out to take the one it is open
    at. The adapter is closed when the last of them closes.
    ``Chip(simulated=True)`` gives a private simulated chip of this process
    alone, on a handle of its own that no adapter has (the library must be
    bound to the simulated FTCSPI); its ``simulation`` has the call log and
    fault injection. This is not the tool's adapters of the simulated
    FTCSPI: those are opened as any adapter, with ``device=``.

    ``library`` and ``ftcspi`` choose the files (see load_library).
    """

    def __init__(
        self,
        device: Optional[str] = None,
        spi_clock: Optional[int] = None,
        *,
        handle: Optional[int] = None,
        simulated: bool = False,
        library: Optional[PathLike] = None,
        ftcspi: Optional[PathLike] = None,
    ) -> None:
        if sum(x is not None and x is not False for x in (device, handle, simulated or None)) > 1:
            raise ValueError("give one of device=, handle= and simulated=True")
        if handle is not None and not (isinstance(handle, int) and 0 <= handle <= 0xFFFFFFFF):
            raise ValueError(f"handle must be a 32-bit unsigned number, not {handle!r}")
        self.library: Library = load_library(library, ftcspi, simulated=simulated)
        # Found now, not at the first call: a missing core is told at once.
        _core.core()
        self._description = self.library.description
        self._hold: Optional[_devices.Hold] = None
        self._closed = False
        self.simulation = None
        self.device: Optional[_devices.Device] = None
        self.spi_clock: Optional[int] = None
        if simulated:
            if spi_clock is not None:
                raise ValueError("spi_clock applies to an adapter, not to a simulated chip")
            from ._simulated.simulation import Simulation, sim_api

            if not self.library.simulated:
                raise NotSimulated(
                    f"Chip(simulated=True) needs the simulated FTCSPI, but the library "
                    f"{self.library.path} is bound to {self.library.ftcspi_path}"
                )
            # A handle that no adapter has, taken with strict handles:
            # other Chips' handles stay as strict as they were.
            self.handle = sim_api(self.library).private_handle()
            self.simulation = Simulation(self.library, self)
        elif handle is not None:
            if spi_clock is not None:
                raise ValueError("spi_clock applies when the adapter is opened here, not with handle=")
            self.handle = handle
        else:
            self._hold = _devices.open_device(self.library, device, spi_clock)
            # Let go at exit at the latest, if the caller never closes it.
            self._finalizer = weakref.finalize(self, self._hold.release)
            self.handle = self._hold.adapter.handle
            self.device = self._hold.adapter.device
            self.spi_clock = self._hold.adapter.clock

    # -- life cycle ----------------------------------------------------

    def close(self) -> None:
        """Ends this Chip: later calls raise ValueError and send nothing.
        An adapter that it opened is closed once no other Chip of this
        process holds it. Safe to call twice."""
        self._closed = True
        hold, self._hold = self._hold, None
        if hold is not None:
            self._finalizer.detach()
            hold.release()

    @property
    def closed(self) -> bool:
        """Whether close() was called."""
        return self._closed

    def _check_open(self, call: str) -> None:
        if self._closed:
            raise ValueError(f"{call}: this Chip is closed (nothing was sent)")

    def __enter__(self) -> "Chip":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def __repr__(self) -> str:
        what = "simulated" if self.simulation else (self.device.label if self.device else "handle")
        return f"<vrx5120.Chip {what} handle={self.handle:#x}{' closed' if self._closed else ''}>"

    # -- names ---------------------------------------------------------

    @property
    def blocks(self) -> Tuple[str, ...]:
        """The block exports set() takes, in register order."""
        return tuple(self._description.blocks)

    def fields(self, block: str) -> Tuple[str, ...]:
        """The fields set() takes for a block."""
        b = self._block(block)
        return tuple(f.name for f in b.fields) + tuple(s.name for s in b.scalars)

    def _block(self, name: str) -> Block:
        if not isinstance(name, str):
            raise TypeError(f"block must be a block name, not {type(name).__name__} {name!r}")
        for block in self._description.blocks.values():
            if block.name.lower() == str(name).lower():
                return block
        raise ValueError(f"unknown block {name!r} (blocks: {' '.join(self._description.blocks)})")

    def _function(self, name: str) -> Callable[..., int]:
        return self.library.functions[name]

    # -- block exports ---------------------------------------------------

    def set(
        self, block: str, values: Optional[Mapping[str, Any]] = None, /, *, zero: bool = False, **fields: Any
    ) -> SetResult:
        """Calls one block export with its record(s) by field name.

        ``chip.set("TXCFG", b7=1, b4_2=9)``; DAC_Current's fields are named
        by record, ``{"PLLTest.b7": 1}`` or ``PLLTest={"b7": 1}``; FREQNCO
        also takes ``clock`` (required) and ``multiplier_code``. Fields not
        given are 0; with no field at all, ``zero=True`` must say that all
        zeros are meant (else ValueError). Values are whole numbers, booleans
        or strings written as the tool takes them ("12", "0x0c", "-1"; no
        blanks); they must fit the record field (0..255 for an 8-bit one; a
        32-bit one also takes negative values), else ValueError and nothing
        is sent. Raises CallFailed for a failed call, with the call's
        SetResult as ``.result``.
        """
        self._check_open("set")
        if not isinstance(block, str):
            raise TypeError(f"block must be a block name, not {type(block).__name__} {block!r}")
        where = f"set {block}"
        if values is not None and not isinstance(values, Mapping):
            raise TypeError(f"{where}: values must be a mapping of field: value, not {type(values).__name__}")
        if not isinstance(zero, bool):
            raise TypeError(f"{where}: zero must be True or False, not {type(zero).__name__} {zero!r}")
        try:
            setting = _inputs.setting(block, _inputs.flatten(dict(values or {})) + _inputs.flatten(fields), zero)
        except TypeError as error:
            raise TypeError(f"{where}: {error}") from None
        b = self._block(setting.block)
        records = {run.argument: self.library.records[run.record]() for run in b.runs}
        for run in b.runs:
            _inputs.fill(records[run.argument], setting.records[run.name])
        scalars = {s.name: int(setting.records[s.name]) for s in b.scalars}
        output = self.library.records[b.output.record]() if b.output is not None and b.output.record else None
        arguments: List[Any] = []
        for argument in b.export.arguments:
            if argument.name == "handle":
                arguments.append(self.handle)
            elif argument.name in records:
                arguments.append(ctypes.byref(records[argument.name]))
            elif output is not None and b.output is not None and argument.name == b.output.name:
                arguments.append(ctypes.byref(output))
            else:
                arguments.append(scalars[argument.name])
        status = self._function(b.export.name)(*arguments)

        all_records = dict(records)
        if output is not None and b.output is not None:
            all_records[b.output.name] = output
        after: Dict[str, Any] = {run.name: _inputs.hex_of(records[run.argument]) for run in b.runs}
        after.update(scalars)
        # What went out: the output record's bytes where the export has one.
        sent = list(bytes(getattr(output, m) for m in b.output_members)) if output is not None else None
        outcome = _core.call("outcome", block=b.name, given=setting.records, after=after, sent=sent)
        transfers = tuple(bytes(t) for t in outcome["transfers"])
        limited = {item["field"]: (item["given"], item["sent"]) for item in outcome["limited"]}
        notes = [_note(n) for n in setting.notes] + [_note(n) for n in outcome["notes"]]
        sent_as = [Note(n["field"], n["given"], n["used"]) for n in outcome["sent_as"]]
        tuning_word = outcome.get("tuning_word")
        result = SetResult(b.name, b"".join(transfers), transfers, limited, all_records, tuning_word, notes, sent_as)
        if status != 0:
            # Zero clock divisor, told by the divisor itself (a failing
            # FTCSPI may return 0xffffffff too): nothing sent, no record touched.
            word = self._description.freqnco_word
            if (
                b.name == word.export
                and status == word.zero_divisor_result
                and word.divisor(scalars["clock"], scalars["multiplier_code"]) == 0
            ):
                failure = CallFailed(b.export.name, ZERO_CLOCK_DIVISOR)
                result = SetResult(b.name, b"", (), {}, all_records, None)
            else:
                failure = CallFailed(b.export.name, status & 0xFFFFFFFF)
            failure.result = result
            raise failure
        for note in notes:
            warnings.warn(f"set {b.name}: {note}", DroppedBitsWarning, stacklevel=2)
        return result

    def freqnco(self, frequency: int, clock: int, multiplier_code: int = 0) -> SetResult:
        """FREQNCO: the tuning word for ``frequency`` at ``clock``; the
        result's ``tuning_word`` is the word sent. A zero clock divisor
        raises CallFailed with status -1 (nothing sent)."""
        return self.set("FREQNCO", frequency=frequency, clock=clock, multiplier_code=multiplier_code)

    # -- the whole configuration ------------------------------------------

    def write_configuration(
        self, configuration: Union[Mapping[str, Any], PathLike], html: Optional[PathLike] = None
    ) -> WriteResult:
        """write_reg with the nine records, in the shape of the vrx5120
        tool's ``write`` file: {"COMMon": {"b7": 1}, "TXCFG": {...}, ...},
        every record present, fields left out 0, values numbers, booleans or
        "0x.." strings. A path is read as that JSON file. Takes 2.55 s.

        ``html``: a file for the register page of the tool's ``write
        --html``: after write_reg, one more read_reg reads all 26 registers
        back (the result's ``read_back``), drawn beside what write_reg wrote,
        every difference marked. Its path is checked before write_reg
        (FileRefused)."""
        self._check_open("write_configuration")
        read = _inputs.configuration(configuration)
        source = _inputs.printable_name(configuration) if isinstance(configuration, (str, os.PathLike)) else "configuration"
        page = self._page_file(html, "write_configuration")
        try:
            return self._write_configuration(read, source, page)
        finally:
            if page is not None:
                page.abandon()

    def _write_configuration(
        self, read: _inputs.Configuration, source: str, page: Optional[_files.Replacement]
    ) -> WriteResult:
        steps = self._description.write_steps
        records = {s.argument: self.library.records[s.run.record]() for s in steps}
        for step in steps:
            _inputs.fill(records[step.argument], read.records[step.run.name])
        for note in read.left_out:
            warnings.warn(f"write_configuration: {_note(note)}", VRX5120Warning, stacklevel=3)
        export = self._description.exports["write_reg"]
        arguments = [self.handle if a.ctype else ctypes.byref(records[a.name]) for a in export.arguments]
        # One call of 2.55 s: SIGINT is held until it returns, so that the
        # interruption comes with what write_reg did.
        with _DeferredInterrupt() as interrupt:
            status = self._function(export.name)(*arguments)
        if interrupt.pending:
            if status == 0:
                raise KeyboardInterrupt(f"{source}: the configuration was written whole before the interruption")
            raise KeyboardInterrupt(f"{source}: before the interruption, {CallFailed(export.name, status & 0xFFFFFFFF)}")
        after = {step.run.name: _inputs.hex_of(records[step.argument]) for step in steps}
        outcome = _core.call("outcome", block="write_reg", given=read.records, after=after)
        limited = {item["field"]: (item["given"], item["sent"]) for item in outcome["limited"]}
        # The reading's flag notes, then what each run's bits went out as.
        notes = [_note(n) for n in read.notes] + [_note(n) for n in outcome["notes"]]
        sent_as = [Note(n["field"], n["given"], n["used"]) for n in outcome["sent_as"]]
        result = WriteResult(limited, records, notes, sent_as)
        if status != 0:
            error = CallFailed(export.name, status & 0xFFFFFFFF)
            error.result = result
            raise error
        for note in notes:
            warnings.warn(f"write_configuration: {note}", DroppedBitsWarning, stacklevel=3)
        if page is not None:
            result.read_back = self.read_all(self._description.read_back[0])
            self._write_page(
                page,
                "write",
                source,
                result.read_back,
                outcome["registers"],
                "the configuration was written and read back",
            )
        return result

    # -- read-back -------------------------------------------------------

    @overload
    def read(self, target: str) -> Dict[str, int]: ...

    @overload
    def read(self, target: int) -> int: ...

    def read(self, target: Union[int, str]) -> Union[int, Dict[str, int]]:
        """``read(0x01)``: one register's value. ``read("TXCFG")``: the
        block's fields decoded from its registers, as the tool's ``read``
        decodes them (multi-register runs over the whole run; set bits no
        field owns as "reserved"); DAC_Current gives its six registers'
        fields by "Record.field"; an address written as text ("0x01") the
        fields of the run it is in."""
        self._check_open("read")
        if isinstance(target, bool) or not isinstance(target, (int, str)):
            raise TypeError(f"read: a register address or a block name, not {type(target).__name__} {target!r}")
        if isinstance(target, int):
            if not 0 <= target <= _LAST_REGISTER:
                raise ValueError(f"read: register address {target:#x} is not in 0x00..0x1f")
            return self._read_register(target)
        found = _core.call("target", text=target)
        values = {address: self._read_register(address) for address in found["registers"]}
        runs = _core.call("decode", registers=values, addresses=found["group"] or [found["address"]])["runs"]
        decoded: Dict[str, int] = {}
        for run in runs:
            fields = dict(run["fields"])
            if run["reserved"]:
                fields["reserved"] = run["reserved"]
            if len(runs) > 1:
                fields = {f"{run['block']}.{k}": v for k, v in fields.items()}
            decoded.update(fields)
        return decoded

    def _read_register(self, address: int) -> int:
        self._check_open("read")
        value = self.library.records["readVRX_5120"]()
        status = self._function("read_reg")(self.handle, address, ctypes.byref(value), 0, None)
        if status != 0:
            raise CallFailed("read_reg", status & 0xFFFFFFFF, f"register {address:#04x}")
        number: int = value.value
        return number

    def read_all(self, address: int = 0x00, html: Optional[PathLike] = None) -> Dict[int, int]:
        """The 26 registers of the read-back list, address -> value, in one
        read_reg call with read_all 1 (27 reads, 27 ms or more). ``address``
        is the register read first; it is in the result too.

        ``html``: a file for the register page of the tool's ``read --html``:
        each register's bits under its fields' names, with the decoded
        values. Its path is checked before the read (FileRefused), and the
        file replaced whole once the read is done."""
        self._check_open("read_all")
        if isinstance(address, bool) or not isinstance(address, int):
            raise TypeError(f"read_all: address must be a register address, not {type(address).__name__} {address!r}")
        if not 0 <= address <= _LAST_REGISTER:
            raise ValueError(f"read_all: register address {address!r} is not in 0x00..0x1f")
        page = self._page_file(html, "read_all")
        if page is None:
            return self._read_all(address)
        try:
            values = self._read_all(address)
            self._write_page(page, "read", "", values, {}, "the registers were read")
        finally:
            page.abandon()
        return values

    def _read_all(self, address: int) -> Dict[int, int]:
        first = self.library.records["readVRX_5120"]()
        every = self.library.records["rdVRX_5120"]()
        status = self._function("read_reg")(self.handle, address, ctypes.byref(first), 1, ctypes.byref(every))
        if status != 0:
            raise CallFailed("read_reg", status & 0xFFFFFFFF, "read_all")
        values = {address: first.value}
        values.update(zip(self._description.read_back, bytes(every)))
        return dict(sorted(values.items()))

    # -- register tables -------------------------------------------------

    def apply(
        self,
        table: TableInput,
        verify: bool = True,
        progress: Optional[Progress] = None,
        html: Optional[PathLike] = None,
    ) -> ApplyResult:
        """Sends a register table through load_excel, row by row (150 ms
        each), then with ``verify`` reads back and compares.

        ``table``: a file in the vrx5120 tool's format, or a list of
        (command, data) rows. The whole table is checked before the first
        row is sent (ValueError, "file:line: ..."). Rows that fail are
        reported and the rest still sent; then CallFailed is raised (its
        ``.result`` is the ApplyResult). A register that reads back
        differently raises VerifyError. ``progress(done, total)`` is called
        after every row sent. Ctrl-C (SIGINT) stops after the row on its way:
        the KeyboardInterrupt is raised again with ``rows_sent``.

        ``html`` (with ``verify``): a file for the register page of the
        tool's ``apply --verify --html``: the registers read back, what the
        table wrote beside them, every difference marked; written before a
        failed row or a difference is raised. Its path is checked before the
        first row (FileRefused).
        """
        self._check_open("apply")
        if html is not None and not verify:
            raise ValueError("apply: html= draws the read-back of verify: give verify=True too")
        # Checked before the first row goes out, not on its way.
        if progress is not None and not callable(progress):
            raise TypeError(f"apply: progress must be callable as progress(done, total), not {type(progress).__name__}")
        if isinstance(table, (bytes, Mapping)) or not isinstance(table, (str, os.PathLike, Iterable)):
            raise TypeError(f"apply: table must be a path or a list of (command, data) rows, not {type(table).__name__}")
        parsed = _inputs.table(table)
        for warning in parsed.warnings:
            warnings.warn(warning, TableWarning, stacklevel=2)
        page = self._page_file(html, "apply")
        try:
            return self._apply(parsed, verify, progress, page)
        finally:
            if page is not None:
                page.abandon()

    def _apply(
        self,
        parsed: _inputs.RegisterTable,
        verify: bool,
        progress: Optional[Progress],
        page: Optional[_files.Replacement],
    ) -> ApplyResult:
        row_record = self.library.records["VRX_5120"]
        echo_record = self.library.records["ADDVAL"]
        load_excel = self._function("load_excel")
        failed: List[FailedRow] = []
        total = len(parsed.rows)
        sent = 0
        try:
            # Ctrl-C stops after the row on its way, once progress heard of it.
            with _DeferredInterrupt() as interrupt:
                for row in parsed.rows:
                    record = row_record(address=row.command, value=row.value)
                    echo = echo_record()
                    status = load_excel(self.handle, ctypes.byref(record), ctypes.byref(echo))
                    sent += 1
                    if status != 0:
                        failed.append(FailedRow(row.line, row.command, row.value, status & 0xFFFFFFFF))
                    if progress is not None:
                        progress(sent, total)
                    if interrupt.pending:
                        raise KeyboardInterrupt
        except KeyboardInterrupt as stopped:
            setattr(stopped, "rows_sent", sent)
            if not stopped.args:
                # The tool's words, on the rows load_excel took.
                text = f"{parsed.name}: {sent - len(failed)} of {total} rows sent before the interruption"
                stopped.args = (text + (f" ({len(failed)} more failed)" if failed else ""),)
            raise
        result = ApplyResult(parsed.name, total, failed, list(parsed.warnings), {}, None)
        if verify:
            expected = parsed.expected
            values = self._read_back(expected)
            result.read_back = values
            result.mismatches = {
                address: (want, values[address])
                for address, (want, _line) in sorted(expected.items())
                if values[address] != want
            }
            result.verified = not result.mismatches
            if page is not None:
                written = {address: want for address, (want, _line) in expected.items()}
                self._write_page(page, "verify", parsed.name, values, written, "the table was sent and read back")
        if failed:
            error = CallFailed(
                "load_excel",
                failed[0].status,
                f"{len(failed)} of {total} rows failed, first {parsed.name}:{failed[0].line}",
            )
            error.result = result
            raise error
        if verify and result.mismatches:
            lines = [
                f"register {address:#04x} reads {got:#04x}, line {expected[address][1]} wrote {want:#04x}"
                for address, (want, got) in result.mismatches.items()
            ]
            raise VerifyError(f"{parsed.name}: " + "; ".join(lines), result)
        return result

    # -- save and restore ------------------------------------------------

    def save(self, path: PathLike) -> Dict[int, int]:
        """Reads the 26 registers of the read-back list (one read_all) and
        writes them as the vrx5120 tool's ``save`` does: a register table,
        one row per register in read_reg's order, after a comment line with
        the time (UTC) and the adapter. The file is written only once every
        read succeeded, and replaced whole. restore() (or the tool's
        ``apply``) writes them back. Returns the values read."""
        self._check_open("save")
        if not isinstance(path, (str, os.PathLike)):
            raise TypeError(f"save: path must be a path, not {type(path).__name__}")
        # Before the first read: the new file made beside the table, with
        # room for it (and for a long adapter name).
        zeros = _core.call("saved_table", registers={a: 0 for a in self._description.read_back}, adapter="", when="")
        table = _files.Replacement(path, len(zeros["text"].encode("utf-8")) + 1024, self._own_libraries())
        try:
            values = self.read_all(self._description.read_back[0])
            when = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime())
            text = _core.call("saved_table", registers=values, adapter=self._adapter_text(), when=when)["text"]
            table.commit(text)
        finally:
            table.abandon()
        return values

    def restore(self, path: PathLike, verify: bool = True, progress: Optional[Progress] = None) -> ApplyResult:
        """Writes back a table that save() (or the tool's ``save``) wrote:
        apply(path, verify, progress), row by row in the table's order,
        150 ms each (about 3.9 s)."""
        self._check_open("restore")
        if not isinstance(path, (str, os.PathLike)):
            raise TypeError(f"restore: path must be a path, not {type(path).__name__}")
        return self.apply(path, verify, progress)

    def _own_libraries(self) -> List[Tuple[Optional[str], str]]:
        # The libraries this process loaded are no files to write.
        return [(self.library.path, "the VRX5120 library"), (self.library.ftcspi_path, "the FTCSPI library")]

    def _page_file(self, html: Optional[PathLike], call: str) -> Optional[_files.Replacement]:
        # A register page's new file, made before the first transfer.
        if html is None:
            return None
        if not isinstance(html, (str, os.PathLike)):
            raise TypeError(f"{call}: html must be a path, not {type(html).__name__}")
        return _files.Replacement(html, _PAGE_ROOM, self._own_libraries(), what="register page")

    def _write_page(
        self,
        page: _files.Replacement,
        kind: str,
        source: str,
        read: Mapping[int, int],
        written: Mapping[Any, int],
        done: str,
    ) -> None:
        when = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime())
        answer = _core.call(
            "html",
            kind=kind,
            source=source,
            adapter=self._adapter_text(),
            when=when,
            read={str(a): v for a, v in read.items()},
            written={str(a): v for a, v in written.items()},
        )
        page.commit(answer["text"], done)

    def _adapter_text(self) -> str:
        if self.device is not None:
            return self.device.label
        if self.simulation is not None:
            return "a private simulated chip of this process"
        return f"the device handle {self.handle:#x} given with handle="

    def _read_back(self, expected: Mapping[int, Tuple[int, int]]) -> Dict[int, int]:
        # One read_all for the list (addressed at a register outside it, if
        # the table wrote one), single reads for other registers outside it.
        if not expected:
            return {}
        outside = [a for a in expected if a not in self._description.read_back]
        values = self.read_all(outside[0] if outside else 0x00)
        for address in outside[1:]:
            values[address] = self._read_register(address)
        return values


class _DeferredInterrupt:
    """Holds back SIGINT's KeyboardInterrupt (``pending`` says one came)
    where Python's own handler is in place, in the main thread; elsewhere
    the interrupt comes as it comes."""

    def __init__(self) -> None:
        self.pending = False
        self._previous: Any = None

    def __enter__(self) -> "_DeferredInterrupt":
        if threading.current_thread() is threading.main_thread():
            if signal.getsignal(signal.SIGINT) is signal.default_int_handler:
                self._previous = signal.signal(signal.SIGINT, self._note)
        return self

    def _note(self, signum: int, frame: object) -> None:
        self.pending = True

    def __exit__(self, *exc: object) -> None:
        if self._previous is not None:
            signal.signal(signal.SIGINT, self._previous)


def _note(text: str) -> str:
    """A note of the tool's as the results hold it, without its "note: "."""
    return text[len("note: ") :] if text.startswith("note: ") else text
