"""FTCSPI statuses in words, as the tool reports them: "FTCSPI status 2,
device not found". The names come from the register description, which the
build writes from the C table."""

from typing import Dict, Optional

from ..records import DESCRIPTION

STATUS_NAMES: Dict[int, str] = {s["status"]: s["name"] for s in DESCRIPTION.raw["ftcspi_statuses"]}
LIBRARY_RESULT_NAMES: Dict[int, str] = {r["result"]: r["name"] for r in DESCRIPTION.raw["library_results"]}


def status_name(status: int) -> Optional[str]:
    """The name of an FTCSPI status, or None for a number FTCSPI does not use."""
    return STATUS_NAMES.get(status)


def library_result_name(result: int) -> Optional[str]:
    """The name of one of the library's own (negative) results, or None."""
    return LIBRARY_RESULT_NAMES.get(result)


def status_text(status: int, ftcspi_text: str = "") -> str:
    """"FTCSPI status 27, device in use"; for a number that FTCSPI does not
    use, "FTCSPI status 3735928559 (0xdeadbeef), not an FTCSPI status".
    FTCSPI's own text of it, where it has one that says more than the name,
    follows as "(FTCSPI: ...)" (a simulated adapter's state file refused,
    with its line); for a number FTCSPI does not use, it is the name."""
    own = _shown(ftcspi_text)
    name = status_name(status)
    if name is None:
        return f"FTCSPI status {status} ({status:#010x}), {own or 'not an FTCSPI status'}"
    if own and _comparable(own) != _comparable(name):
        return f"FTCSPI status {status}, {name} (FTCSPI: {own})"
    return f"FTCSPI status {status}, {name}"


def _shown(text: str) -> str:
    # Escaped as the tool shows a name (a path in it is any bytes, kept as
    # surrogate escapes: "state file t\xe9:1: ..."); without the core, each
    # byte that is no printable ASCII as "?".
    if not text:
        return text
    from . import core as _core
    from .._errors import CoreMismatch, CoreNotFound

    try:
        shown: str = _core.call("text", text.encode("utf-8", "surrogateescape"), kind="printable_name")["text"]
        return shown
    except (CoreNotFound, CoreMismatch, UnicodeEncodeError):
        return "".join(c if c.isprintable() and c.isascii() else "?" for c in text)


def _comparable(text: str) -> str:
    # "Device not found." and "device not found" say the same.
    return "".join(c.lower() for c in text if c.isascii() and c.isalnum())
