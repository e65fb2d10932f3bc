"""A file replaced whole through the front-end core's file routine (the
tool's): prepared before anything is read from the chip, so that a bad path
is refused first, then committed once its text is known."""

from __future__ import annotations

import os
from typing import Iterable, Optional, Tuple

from .._native import core as _core
from .._errors import FileRefused
from .inputs import printable_name
from .._native.library import PathLike


class Replacement:
    """The new file made beside the target with ``reserve`` bytes of room (a
    symlink's target is replaced, a folder refused; /dev/stdout and
    /dev/fd/N are written in place), none of ``refuse`` (path, what it is)."""

    def __init__(
        self,
        path: PathLike,
        reserve: int,
        refuse: Iterable[Tuple[Optional[str], str]] = (),
        what: str = "register table",
    ) -> None:
        self.name = printable_name(path)
        self.what = what
        others = [{"path": os.fsdecode(other), "what": what} for other, what in refuse if other]
        answer = _core.core().ask("file_prepare", os.fsencode(path), reserve=reserve, descriptors=True, refuse=others)
        if answer.get("ok") is not True:
            raise FileRefused(f"cannot write {what} {self.name}: {answer.get('message')}")
        self.ticket: Optional[int] = answer["ticket"]

    def commit(self, text: str, done: str = "the registers were read") -> None:
        """Writes text in the target's place; done says what happened
        already, for the message when it cannot be written."""
        ticket, self.ticket = self.ticket, None
        assert ticket is not None, "commit() once"
        answer = _core.core().ask("file_commit", text.encode("utf-8"), ticket=ticket)
        if answer.get("ok") is not True:
            raise FileRefused(
                f"{done}, but the {self.what} {self.name} could not be written: {answer.get('message')}"
            )

    def abandon(self) -> None:
        ticket, self.ticket = self.ticket, None
        if ticket is not None:
            _core.core().ask("file_abandon", ticket=ticket)
