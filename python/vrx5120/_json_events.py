"""JSON read as a stream of events, without recursion (any depth), with
"//" and "/* */" comments and a UTF-8 byte order mark allowed, and every
key and error placed on its line: as the vrx5120 tool reads its files.

A syntax error is placed on the line of the first byte that cannot
continue the document (the end of the text when it ends too early); a
newline belongs to the line it ends.
"""

from __future__ import annotations

import bisect
from typing import List, Optional

_WHITESPACE = " \t\r\n"
_ESCAPES = {'"': '"', "\\": "\\", "/": "/", "b": "\b", "f": "\f", "n": "\n", "r": "\r", "t": "\t"}
_LITERALS = {"t": ("true", True), "f": ("false", False), "n": ("null", None)}
_INT64_MIN, _INT64_MAX, _UINT64_MAX = -(1 << 63), (1 << 63) - 1, (1 << 64) - 1


class JsonSyntaxError(ValueError):
    """Not valid JSON: ``line`` of the first bad byte, ``reason``."""

    def __init__(self, line: int, reason: str) -> None:
        super().__init__(f"line {line}: {reason}")
        self.line = line
        self.reason = reason


class Number:
    """A number as written. ``integer`` is its value when it is written as
    an integer that 64 bits hold (signed, or unsigned up to 2**64-1),
    ``fits_int64`` whether a signed 64-bit one holds it; ``overflow`` is
    true for a number that no double holds (1e400)."""

    def __init__(self, text: str) -> None:
        self.text = text
        self.integer: Optional[int] = None
        self.fits_int64 = False
        self.overflow = False
        if not any(c in text for c in ".eE"):
            if len(text.lstrip("-")) > 20:
                return  # beyond 64 bits, of any length: no int() of it
            value = int(text)
            if _INT64_MIN <= value <= _UINT64_MAX:
                self.integer = value
                self.fits_int64 = value <= _INT64_MAX
                return
        self.overflow = float(text) in (float("inf"), float("-inf"))


class Handler:
    """The events, in document order; ``line`` is that of the key or of the
    value's first byte. Any exception raised here ends the reading."""

    def start_object(self, line: int) -> None: ...
    def end_object(self) -> None: ...
    def start_array(self, line: int) -> None: ...
    def end_array(self) -> None: ...
    def key(self, key: str, line: int) -> None: ...
    def value(self, value: object, line: int) -> None:
        """A string, True/False, None or a Number."""


class _Reader:
    def __init__(self, text: str, handler: Handler) -> None:
        self.s = text
        self.h = handler
        self.pos = 1 if text.startswith("\ufeff") else 0
        self._newlines = [i for i, c in enumerate(text) if c == "\n"]

    def line(self, pos: int) -> int:
        return bisect.bisect_left(self._newlines, pos) + 1

    def fail(self, pos: int, reason: str) -> JsonSyntaxError:
        return JsonSyntaxError(self.line(min(pos, len(self.s))), reason)

    def peek(self) -> str:
        return self.s[self.pos] if self.pos < len(self.s) else ""

    def skip_blanks(self) -> None:
        s = self.s
        while self.pos < len(s):
            c = s[self.pos]
            if c in _WHITESPACE:
                self.pos += 1
            elif c == "/":
                after = s[self.pos + 1 : self.pos + 2]
                if after == "/":
                    end = s.find("\n", self.pos)
                    self.pos = len(s) if end < 0 else end + 1
                elif after == "*":
                    end = s.find("*/", self.pos + 2)
                    if end < 0:
                        raise self.fail(len(s), "comment not closed with */")
                    self.pos = end + 2
                else:
                    raise self.fail(self.pos + 1, "a comment starts with // or /*")
            else:
                return

    def string(self) -> str:
        s = self.s
        self.pos += 1  # the opening quote
        out: List[str] = []
        while True:
            if self.pos >= len(s):
                raise self.fail(self.pos, "string not closed with \"")
            c = s[self.pos]
            if c == '"':
                self.pos += 1
                return "".join(out)
            if c < " ":
                raise self.fail(self.pos, "control character in a string (write it escaped)")
            if "\udc80" <= c <= "\udcff":
                raise self.fail(self.pos, "a byte that is not UTF-8")
            if c != "\\":
                out.append(c)
                self.pos += 1
                continue
            code = s[self.pos + 1 : self.pos + 2]
            if code in _ESCAPES:
                out.append(_ESCAPES[code])
                self.pos += 2
            elif code == "u":
                unit = self.hex4(self.pos + 2)
                self.pos += 6
                if 0xD800 <= unit <= 0xDBFF:
                    if s[self.pos : self.pos + 2] != "\\u":
                        raise self.fail(self.pos, "a high surrogate must be followed by a low one")
                    low = self.hex4(self.pos + 2)
                    if not 0xDC00 <= low <= 0xDFFF:
                        raise self.fail(self.pos + 5, "a high surrogate must be followed by a low one")
                    self.pos += 6
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)
                elif 0xDC00 <= unit <= 0xDFFF:
                    raise self.fail(self.pos - 1, "a low surrogate without a high one")
                out.append(chr(unit))
            else:
                raise self.fail(self.pos + 1, "unknown escape in a string")

    def hex4(self, at: int) -> int:
        for i in range(at, at + 4):
            if i >= len(self.s) or self.s[i] not in "0123456789abcdefABCDEF":
                raise self.fail(i, "\\u takes four hex digits")
        return int(self.s[at : at + 4], 16)

    def number(self) -> Number:
        s, start = self.s, self.pos
        i = start
        if s[i] == "-":
            i += 1
        if i < len(s) and s[i] == "0":
            i += 1
        elif i < len(s) and "1" <= s[i] <= "9":
            while i < len(s) and s[i].isdigit() and s[i].isascii():
                i += 1
        else:
            raise self.fail(i, "a digit must follow '-'")
        if i < len(s) and s[i] == ".":
            i = self.digits(i + 1, "a digit must follow '.'")
        if i < len(s) and s[i] in "eE":
            i += 1
            if i < len(s) and s[i] in "+-":
                i += 1
            i = self.digits(i, "a digit must follow the exponent's 'e'")
        self.pos = i
        return Number(s[start:i])

    def digits(self, i: int, reason: str) -> int:
        s = self.s
        if i >= len(s) or not ("0" <= s[i] <= "9"):
            raise self.fail(i, reason)
        while i < len(s) and "0" <= s[i] <= "9":
            i += 1
        return i

    def literal(self) -> object:
        word, value = _LITERALS[self.s[self.pos]]
        for offset, expected in enumerate(word):
            if self.s[self.pos + offset : self.pos + offset + 1] != expected:
                raise self.fail(self.pos + offset, f"invalid literal (expected {word})")
        self.pos += len(word)
        return value

    def value(self, stack: List[str]) -> None:
        """One value; a container is opened, not read to its end."""
        c = self.peek()
        line = self.line(self.pos)
        if c == "{":
            self.pos += 1
            self.h.start_object(line)
            stack.append("{")
        elif c == "[":
            self.pos += 1
            self.h.start_array(line)
            stack.append("[")
        elif c == '"':
            self.h.value(self.string(), line)
        elif c in _LITERALS:
            self.h.value(self.literal(), line)
        elif c == "-" or ("0" <= c <= "9" and c != ""):
            self.h.value(self.number(), line)
        elif c == "":
            raise self.fail(self.pos, "the text ends where a value should be")
        else:
            raise self.fail(self.pos, "a value was expected here")

    def close(self, stack: List[str]) -> None:
        if stack.pop() == "{":
            self.h.end_object()
        else:
            self.h.end_array()
        self.pos += 1

    def key(self) -> None:
        if self.peek() != '"':
            raise self.fail(self.pos, "a key in double quotes was expected here")
        line = self.line(self.pos)
        key = self.string()
        # The key counts as soon as it is read: a key twice is found before
        # a fault between it and its ':', as the vrx5120 tool finds it.
        self.h.key(key, line)
        self.skip_blanks()
        if self.peek() != ":":
            raise self.fail(self.pos, "':' was expected after the key")
        self.pos += 1

    def run(self) -> None:
        stack: List[str] = []
        self.skip_blanks()
        self.value(stack)
        # After a value, or just after an opening bracket (fresh).
        fresh = bool(stack)
        while stack:
            self.skip_blanks()
            c = self.peek()
            closing = "}" if stack[-1] == "{" else "]"
            if fresh:
                fresh = False
                if c == closing:
                    self.close(stack)
                    continue
            elif c == closing:
                self.close(stack)
                continue
            elif c == ",":
                self.pos += 1
                self.skip_blanks()
            else:
                raise self.fail(self.pos, f"',' or '{closing}' was expected here")
            if stack[-1] == "{":
                self.key()
                self.skip_blanks()
            depth = len(stack)
            self.value(stack)
            fresh = len(stack) > depth
        self.skip_blanks()
        if self.pos < len(self.s):
            raise self.fail(self.pos, "more after the end of the document")


def read(text: str, handler: Handler) -> None:
    """Reads the document, calling handler's methods; raises
    JsonSyntaxError for text that is not JSON."""
    _Reader(text, handler).run()
