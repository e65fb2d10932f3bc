"""A file replaced whole through the front-end core's file routine (the
tool's): prepared before anything is read from the chip, so that a bad path
is refused first, then committed once its text is known."""

from __future__ import annotations

import os
from typing import Iterable, Optional, Tuple

from . import _core
from ._errors import FileRefused
from ._inputs import printable_name
from ._library import PathLike


class Replacement:
    """The new file made beside the target with ``reserve`` bytes of room (a
    symlink's target is replaced, a folder refused; /dev/stdout and
    /dev/fd/N are written in place), none of ``refuse`` (path, what it is)."""

    def __init__(self, path: PathLike, reserve: int, refuse: Iterable[Tuple[Optional[str], str]] = ()) -> None:
        self.name = printable_name(path)
        others = [{"path": other, "what": what} for other, what in refuse if other]
        answer = _core.core().ask("file_prepare", os.fsencode(path), reserve=reserve, descriptors=True, refuse=others)
        if answer.get("ok") is not True:
            raise FileRefused(f"cannot write register table {self.name}: {answer.get('message')}")
        self.ticket: Optional[int] = answer["ticket"]

    def commit(self, text: str) -> None:
        ticket, self.ticket = self.ticket, None
        assert ticket is not None, "commit() once"
        answer = _core.core().ask("file_commit", text.encode("utf-8"), ticket=ticket)
        if answer.get("ok") is not True:
            raise FileRefused(
                f"the registers were read, but the register table {self.name} could not be written: "
                f"{answer.get('message')}"
            )

    def abandon(self) -> None:
        ticket, self.ticket = self.ticket, None
        if ticket is not None:
            _core.core().ask("file_abandon", ticket=ticket)
