#!/usr/bin/env python3
"""Runs the commands of Markdown guides as printed and checks what they show.

Each fenced block of a guide is, by its language:
  sh, bash, shell   commands, run as pasted into a shell: each must succeed;
  console           "$ " lines are commands (a line ending in "\\" goes on),
                    the lines after one what it prints; a command may fail
                    only where the next one is "echo $?", which shows its
                    status;
  python            run with python3, and checked with mypy --strict;
  bat, cmd, powershell, ...   Windows commands: they must be marked not run;
  text, json, c, ...          data, not run;
and a line just before a block (blank lines aside) may say:
  <!-- not run: REASON -->  the block is not run, for REASON;
  <!-- output -->           the block is what the sh or python block before
                            it prints;
  <!-- file: NAME -->       the block is saved as NAME in the current folder
                            (python: also type-checked), for later blocks.
A block without a language fails, as does a Windows block not marked.
scripts/check-install runs the blocks not run here whose reason says "in
the unpacked ZIP", "with an /opt of its own" or "in a private copy of the
tree" (--print-marked lists them).
In expected output a line "..." stands for any lines, and "..." inside a
line for any text.

The blocks of one guide run in order in one bash session, as a reader
follows it in one terminal: in a scratch folder that links the source
tree's files and the build tree (as build/native), with HOME there (the
simulated chip's per-user state file is the run's own), the build's tool
first on PATH, the Python package on PYTHONPATH, and none of the caller's
VRX5120_* or VRXSIM_* settings. Each failing block is reported with its
file and line; the exit status is 1 if any failed.

Usage: doc_blocks.py [--source DIR] [--build DIR] FILE.md...
       doc_blocks.py --print-marked TEXT FILE.md...  (for scripts/check-install)
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
from dataclasses import dataclass, field
from pathlib import Path

SHELL = {"sh", "bash", "shell"}
CONSOLE = {"console", "shell-session"}
PYTHON = {"python", "python3", "py"}
WINDOWS = {"bat", "batch", "cmd", "doscon", "powershell", "ps1", "pwsh"}
FENCE = re.compile(r"^(\s*)(`{3,}|~{3,})\s*([^\s`]*)")
MARK = re.compile(r"^\s*<!--\s*(not run|output|file)\s*(?::\s*(.*?))?\s*-->\s*$")
# What the session prints after each command: its number, status, and the
# lines of the session's script where a command failed.
END = re.compile(r"\n\x1e(\d+) (\d+)((?: \d+)*) *\x1e\n")
CLEAN_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"


@dataclass
class Block:
    path: Path
    line: int  # of the opening fence, from 1
    lang: str
    lines: list[str]
    mark: str | None = None  # "not run", "output" or "file"
    value: str = ""  # the reason, or the file's name
    output: "Block | None" = None  # the block that shows what this prints

    @property
    def where(self) -> str:
        return f"{self.path}:{self.line}"


@dataclass
class Step:
    """A command (console) or a whole block (sh, python) of the session."""

    block: Block
    line: int  # of the command in the guide
    script: list[str]
    shown: list[str] | None  # the output the guide shows, if it shows one
    may_fail: bool = False
    first: int = 0  # the step's lines in the session's script
    failures: list[str] = field(default_factory=list)


def read_blocks(path: Path) -> list[Block]:
    blocks: list[Block] = []
    lines = path.read_text(encoding="utf-8").splitlines()
    number = 0
    while number < len(lines):
        opening = FENCE.match(lines[number])
        if not opening:
            number += 1
            continue
        indent, fence, lang = opening.groups()
        block = Block(path, number + 1, lang.lower(), [])
        before = number - 1
        while before >= 0 and not lines[before].strip():
            before -= 1
        mark = MARK.match(lines[before]) if before >= 0 else None
        if mark:
            block.mark, block.value = mark.group(1), mark.group(2) or ""
        number += 1
        while number < len(lines) and not re.match(rf"^\s*{fence[0]}{{{len(fence)},}}\s*$", lines[number]):
            text = lines[number]
            block.lines.append(text[len(indent) :] if text.startswith(indent) else text.lstrip())
            number += 1
        number += 1
        blocks.append(block)
    return blocks


def matches(shown: list[str], printed: list[str]) -> bool:
    """Whether printed is what shown shows, "..." standing for any lines
    (a line of its own) or any text (inside a line)."""
    pattern = ""
    for line in trimmed(shown):
        if line.strip() == "...":
            pattern += r"(?:.*\n)*?"
        else:
            pattern += ".*?".join(map(re.escape, line.split("..."))) + r"\n"
    return re.fullmatch(pattern, "".join(f"{line}\n" for line in trimmed(printed))) is not None


def trimmed(lines: list[str]) -> list[str]:
    lines = [line.rstrip().replace("\r", "") for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    while lines and not lines[0]:
        lines.pop(0)
    return lines


def console_steps(block: Block) -> list[Step]:
    steps: list[Step] = []
    going_on = False
    for offset, text in enumerate(block.lines):
        if going_on or text.startswith("$ ") or text == "$":
            command = text if going_on else text[2:]
            if going_on:
                steps[-1].script.append(command)
            else:
                steps.append(Step(block, block.line + 1 + offset, [command], []))
            going_on = text.endswith("\\")
        elif steps and steps[-1].shown is not None:
            steps[-1].shown.append(text)
        elif text.strip():
            return [Step(block, block.line + 1 + offset, [], None, failures=["output before any \"$ \" command"])]
    for step, after in zip(steps, steps[1:]):
        step.may_fail = after.script == ["echo $?"]
    return steps


def plan(blocks: list[Block], scratch: Path) -> tuple[list[Step], list[str], dict[str, int]]:
    """The session's steps, the failures found before running, and a count
    of the blocks by what is done with them."""
    steps: list[Step] = []
    failures: list[str] = []
    counts = {"run": 0, "not run": 0, "file": 0, "output": 0, "data": 0, "unmarked": 0}
    previous: tuple[Block, str] | None = None
    for block in blocks:
        kind = block.mark or "run"
        if block.mark == "not run" and not block.value:
            failures.append(f"{block.where}: not run, but with no reason")
        elif block.mark == "output" and previous and previous[1] == "not run":
            kind = "not run"  # what a command not run here prints
        elif block.mark == "output":
            if previous is None or previous[1] != "run" or previous[0].lang in CONSOLE or previous[0].output:
                failures.append(f"{block.where}: the output of no sh or python block before it")
            else:
                previous[0].output = block
        elif block.mark == "file":
            saved = scratch / ".doc-blocks" / f"{len(steps)}.txt"
            saved.write_text("".join(f"{line}\n" for line in block.lines))
            steps.append(Step(block, block.line, [f"cp {saved} {quoted(block.value)}"], None))
        elif block.mark:
            pass
        elif not block.lang:
            kind = "unmarked"
            failures.append(f"{block.where}: a block without a language (sh, console, python, text, ...)")
        elif block.lang in WINDOWS:
            kind = "unmarked"
            failures.append(f"{block.where}: a {block.lang} block, not run here, without <!-- not run: REASON -->")
        elif block.lang in CONSOLE:
            steps += console_steps(block)
        elif block.lang in SHELL:
            steps.append(Step(block, block.line + 1, block.lines, None))
        elif block.lang in PYTHON:
            saved = scratch / ".doc-blocks" / f"{block.path.stem}_{block.line}.py"
            saved.write_text("".join(f"{line}\n" for line in block.lines))
            steps.append(Step(block, block.line + 1, [f"python3 {saved}"], None))
        else:
            kind = "data"
        counts[kind] += 1
        previous = (block, kind)
    for step in steps:
        if step.block.output is not None and step.shown is None:
            step.shown = step.block.output.lines
    return steps, failures, counts


def quoted(text: str) -> str:
    return "'" + text.replace("'", "'\\''") + "'"


def session_script(steps: list[Step]) -> str:
    """One bash script for the guide's steps, each followed by its end
    marker; sh blocks note each failing command's line (the ERR trap)."""
    script = ["__doc_failed= __doc_status=0"]
    for number, step in enumerate(steps):
        if step.block.lang in SHELL and step.block.mark is None:
            script.append("trap '__doc_failed=\"$__doc_failed $LINENO\"' ERR")
        else:  # the status of the command before, for a console's "echo $?"
            script.append("trap - ERR; (exit $__doc_status)")
        step.first = len(script) + 1
        script += step.script
        script.append(f"__doc_status=$?; trap - ERR; printf '\\n\\036{number} %s%s\\036\\n' \"$__doc_status\" "
                      f"\"$__doc_failed\"; __doc_failed=")
    return "\n".join(script) + "\n"


def syntax_errors(step: Step) -> str:
    check = subprocess.run(["bash", "-n"], input="\n".join(step.script) + "\n", capture_output=True, text=True)
    return check.stderr.strip() if check.returncode else ""


def scratch_folder(source: Path, build: Path) -> Path:
    scratch = Path(tempfile.mkdtemp(prefix="doc-blocks-"))
    for entry in source.iterdir():
        if entry.name not in ("build", ".git"):
            (scratch / entry.name).symlink_to(entry)
    (scratch / "build").mkdir()
    (scratch / "build" / "native").symlink_to(build)
    (scratch / ".doc-blocks").mkdir()
    return scratch


def environment(source: Path, build: Path, scratch: Path) -> dict[str, str]:
    env = {"PATH": f"{build}:{CLEAN_PATH}", "HOME": str(scratch), "LANG": "C.UTF-8", "SHELL": "/bin/bash",
           "USER": os.environ.get("USER", "root"), "PYTHONPATH": str(source / "python"),
           "PYTHONDONTWRITEBYTECODE": "1"}  # nothing written into the source tree
    if build.resolve() != (source / "build" / "native").resolve():
        env["VRX5120_LIBRARY"] = str(build / "libVRX5120.so")  # else the package finds it in its checkout
    return env


def run_guide(path: Path, source: Path, build: Path) -> tuple[list[str], dict[str, int]]:
    scratch = scratch_folder(source, build)
    try:
        blocks = read_blocks(path)
        steps, failures, counts = plan(blocks, scratch)
        for step in steps:
            error = syntax_errors(step)
            if error:
                step.failures.append(f"not a complete shell command: {error}")
                step.script = ["false"]
        if steps:
            before = build_files(build)
            check(steps, run_session(session_script(steps), scratch, environment(source, build, scratch)))
            if build_files(build) != before:
                failures.append(f"{path}:0: a block changed {build}, which the tests run from: mark it not run")
        failures += [report(step) for step in steps if step.failures]
        failures += type_errors([b for b in blocks if b.lang in PYTHON and b.mark in (None, "file")], scratch, source)
        return sorted(failures, key=lambda failure: int(failure.split(":")[1])), counts
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def build_files(build: Path) -> list[int]:
    """When the build tree was last configured and generated."""
    return [(build / name).stat().st_mtime_ns for name in ("CMakeCache.txt", "build.ninja") if (build / name).exists()]


def run_session(script: str, scratch: Path, env: dict[str, str]) -> str:
    """What the session printed, once its shell ends; what it left running
    is stopped (into a file, not a pipe that this would wait on)."""
    with tempfile.TemporaryFile() as printed:
        session = subprocess.Popen(["bash", "-c", script], cwd=scratch, env=env, stdin=subprocess.DEVNULL,
                                   stdout=printed, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            session.wait()
        finally:
            try:
                os.killpg(session.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            session.wait()
        printed.seek(0)
        return printed.read().decode("utf-8", "replace")


def check(steps: list[Step], printed: str) -> None:
    start = 0
    ends = {int(end.group(1)): end for end in END.finditer(printed)}
    for number, step in enumerate(steps):
        end = ends.get(number)
        if end is None:
            rest = ":\n" + indented(printed[start:].splitlines()) if start >= 0 else ""
            step.failures.append("the session ended before it" + rest)
            start = -1
            continue
        output = printed[start : end.start()].splitlines()
        start = end.end()
        status = int(end.group(2))
        lines = [step.line + int(n) - step.first for n in end.group(3).split()]
        if lines:  # reported at the first failing command
            step.line = lines[0]
            others = f" (and at line {', '.join(map(str, lines[1:]))})" if lines[1:] else ""
            step.failures.append(f"failed{others}:\n" + indented(output))
        elif status and not step.may_fail:
            step.failures.append(f"exit status {status}:\n" + indented(output))
        elif step.shown is not None and not matches(step.shown, output):
            shows = "\n  where the guide shows:\n" + indented(step.shown)
            step.failures.append("printed:\n" + indented(output) + shows)


def report(step: Step) -> str:
    return f"{step.block.path}:{step.line}: " + "\n".join(step.failures) + "\n" + indented(step.script, "  | ")


def indented(lines: list[str], prefix: str = "    ") -> str:
    return "\n".join(prefix + line for line in trimmed(lines)) or prefix + "(nothing)"


def type_errors(blocks: list[Block], scratch: Path, source: Path) -> list[str]:
    """mypy --strict on the Python blocks, its errors at the guide's lines."""
    if not blocks:
        return []
    folder = scratch / ".doc-blocks" / "typed"
    folder.mkdir()
    files = {}
    for block in blocks:
        name = f"block_{block.line}.py"
        (folder / name).write_text("".join(f"{line}\n" for line in block.lines))
        files[name] = block
    run = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-error-summary", "--cache-dir",
                          str(folder / "cache"), *files], cwd=folder, capture_output=True, text=True,
                         env={**os.environ, "MYPYPATH": str(source / "python")})
    if run.returncode == 0:
        return []
    errors = []
    for line in run.stdout.splitlines():
        found = re.match(r"^(block_\d+\.py):(\d+): (.*)$", line)
        if found and found.group(3).startswith("error"):
            block = files[found.group(1)]
            errors.append(f"{block.path}:{block.line + int(found.group(2))}: mypy --strict: {found.group(3)}")
    return errors or [f"mypy --strict failed on {blocks[0].path}:\n" + indented((run.stdout + run.stderr).splitlines())]


def main() -> int:
    # Stopped by ctest's timeout: the scratch folders go too.
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(128 + number))
    here = Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", type=Path, default=here.parent.parent)
    parser.add_argument("--build", type=Path)
    parser.add_argument("--print-marked", metavar="TEXT", help="run nothing; print each block not run whose "
                        "reason has TEXT: its language, a newline, its lines, a NUL")
    parser.add_argument("guides", type=Path, nargs="+")
    arguments = parser.parse_args()
    if arguments.print_marked:
        for guide in arguments.guides:
            for block in read_blocks(guide):
                if block.mark == "not run" and arguments.print_marked in block.value:
                    print(block.lang, *block.lines, sep="\n", end="\n\0")
        return 0
    source = arguments.source.resolve()
    build = (arguments.build or source / "build" / "native").resolve()
    failed = 0
    for guide in arguments.guides:
        failures, counts = run_guide(guide, source, build)
        for failure in failures:
            print(failure, file=sys.stderr)
        failed += len(failures)
        blocks = ", ".join(f"{n} {what}" for what, n in counts.items() if n) or "no blocks"
        print(f"{guide}: {blocks}; {len(failures)} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
