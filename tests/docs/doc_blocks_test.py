#!/usr/bin/env python3
"""The guide runner (doc_blocks.py) on a fixture guide: its good and marked
blocks pass, its bad and unmarked ones fail at their lines, and a copy with
one thing broken fails where it was broken.

Usage: doc_blocks_test.py [--build DIR]  (default: build/native)
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

HERE = Path(__file__).resolve().parent
FIXTURE = HERE / "fixture" / "guide.md"
BUILD: list[str] = []

sys.dont_write_bytecode = True
sys.path.insert(0, str(HERE))
from doc_blocks import matches  # noqa: E402

# The fixture's own failures: its bad block and its unmarked one.
BAD, UNMARKED = 52, 57

# Copies of the fixture with one thing broken, each line kept where it was:
# what is replaced by what, and the lines that must then fail besides the
# fixture's own, each with what the runner says there.
BROKEN = {
    "an option renamed": ("--sim read TXCFG", "--simulated read TXCFG", {10: "exit status 2"}),
    "an option renamed in a sh block": ("--sim -q apply", "--sim -q --apply", {28: "failed (and at line 29)"}),
    "a message changed": ("0x01 0x90", "0x01 0x91", {7: "where the guide shows"}),
    "a read-back changed": ("b1_0=0\n", "b1_0=1\n", {10: "where the guide shows"}),
    "a status no longer shown": ("$ echo $?\n2\n", "$ echo done\ndone\n", {13: "exit status 2"}),
    "a status changed": ("$ echo $?\n2\n", "$ echo $?\n1\n", {15: "where the guide shows"}),
    "a later command of a sh block": ("b5=1 b4_2", "b5=0 b4_2", {29: "failed"}),
    "a file saved under another name": ("file: bring-up.csv", "file: table.csv", {28: "failed"}),
    "Python failing": ("b7=1).sent", "b9=1).sent", {35: "exit status 1"}),
    "Python printing otherwise": ('fields["b7"]', 'fields["b5"]', {35: "where the guide shows"}),
    "Python mistyped": ("    fields = chip", "    fields: dict[str, str] = chip", {39: "mypy --strict: error"}),
    "a mark dropped": ("<!-- not run: needs", "<!-- needs", {65: "failed"}),
    "a mark without a reason": ("not run: needs an adapter", "not run:", {64: "no reason"}),
    "a language dropped": ("```bat", "```", {UNMARKED: "without a language"}),
    "a line gone on from changed": ("    PLLCFG\n", "    PHINCO\n", {71: "where the guide shows"}),
    "an output block after a file": ("file: bring-up.csv", "output", {22: "output of no", 28: "failed"}),
}

# Shown and printed output, and whether they match: "..." as a line stands
# for any lines, inside a line for any text.
MATCHING = [
    (["a", "b"], ["a", "b"], True),
    (["a", "b"], ["a", "c"], False),
    (["a"], ["a", "b"], False),
    (["...", "b"], ["a", "x", "b"], True),
    (["...", "b"], ["b"], True),
    (["a", "..."], ["a"], True),
    (["a ... c"], ["a long b c"], True),
    (["a ... c"], ["a b", "c"], False),
    (["a...c"], ["abc"], True),
    (["a.c"], ["abc"], False),
    (["x [1]"], ["x [1]  "], True),
    (["", "a", ""], ["a"], True),
]


def failing_lines(guide: Path) -> tuple[int, dict[int, str]]:
    run = subprocess.run([sys.executable, str(HERE / "doc_blocks.py"), *BUILD, str(guide)],
                         capture_output=True, text=True)
    found = re.findall(rf"^{re.escape(str(guide))}:(\d+): (.*(?:\n[ ].*)*)", run.stderr, re.M)
    return run.returncode, {int(line): text for line, text in found}


class FixtureGuide(unittest.TestCase):
    def test_the_fixture_fails_at_its_bad_and_unmarked_blocks_only(self) -> None:
        status, failures = failing_lines(FIXTURE)
        self.assertEqual(status, 1)
        self.assertEqual(sorted(failures), [BAD, UNMARKED], failures)
        self.assertIn("--no-such-option", failures[BAD])
        self.assertIn("bat block", failures[UNMARKED])

    def test_a_copy_with_one_thing_broken_fails_where_it_was_broken(self) -> None:
        text = FIXTURE.read_text()
        with tempfile.TemporaryDirectory() as folder:
            copies = {}
            for what, (old, new, _) in BROKEN.items():
                self.assertIn(old, text, what)
                copies[what] = Path(folder) / f"{what.replace(' ', '-')}.md"
                copies[what].write_text(text.replace(old, new, 1))
            # Each copy runs in a scratch folder and a simulated chip of its own.
            with ThreadPoolExecutor(max_workers=4) as pool:
                runs = dict(zip(copies, pool.map(failing_lines, copies.values())))
            for what, (_, _, lines) in BROKEN.items():
                with self.subTest(what):
                    status, failures = runs[what]
                    self.assertEqual(status, 1)
                    self.assertEqual(set(failures), {BAD, UNMARKED} | set(lines), failures)
                    for line, says in lines.items():
                        self.assertIn(says, failures[line])

    def test_a_block_that_changes_the_build_tree_fails(self) -> None:
        with tempfile.TemporaryDirectory() as folder:
            build = Path(folder) / "build"
            build.mkdir()
            (build / "CMakeCache.txt").write_text("")
            os.utime(build / "CMakeCache.txt", (0, 0))
            guide = Path(folder) / "guide.md"
            guide.write_text("```sh\ntouch build/native/CMakeCache.txt\n```\n")
            run = subprocess.run([sys.executable, str(HERE / "doc_blocks.py"), "--build", str(build), str(guide)],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 1)
            self.assertIn(f"{guide}:0: a block changed {build}", run.stderr)

    def test_shown_output_matches_as_doctest_does(self) -> None:
        for shown, printed, expected in MATCHING:
            with self.subTest(shown=shown, printed=printed):
                self.assertEqual(matches(shown, printed), expected)


if __name__ == "__main__":
    if sys.argv[1:2] == ["--build"]:
        BUILD = sys.argv[1:3]
        del sys.argv[1:3]
    unittest.main()
