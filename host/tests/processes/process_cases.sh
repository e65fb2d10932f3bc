#!/usr/bin/env bash
# The tool as a process where one run is not enough: parallel runs on one
# state file, signals, the state file's place and links. Each case_NAME
# function is one CTest test (see CMakeLists.txt).
# Usage: process_cases.sh CASE TOOL WORK FIXTURES [EMULATOR...]
set -uo pipefail
name=$1 tool=$2 work=$3 FIXTURES=$4
shift 4
emulator=("$@")
# A job started with & has SIGINT ignored (no job control here), and the
# tool keeps a signal ignored: runs that are to be interrupted get it back.
interruptible=(env --default-signal=INT "${emulator[@]}")
windows=0
[[ $tool == *.exe ]] && windows=1
# Ctrl-C's exit status: death by SIGINT, or on Windows 0xC000013A (wine
# reports its low byte). Wine turns SIGINT into the console's Ctrl-C event;
# SIGTERM ends a wine process unannounced, as TerminateProcess does.
interrupted_status=130
[ $windows = 1 ] && interrupted_status=58

rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
# The tool's own choice of state file is under test here.
unset VRXSIM_STATE

fail() {
  echo "$name: $*" >&2
  for file in out err state; do
    [ -f "$file" ] && { echo "--- $file:" >&2; cat "$file" >&2; }
  done
  exit 1
}

# Runs the tool in the foreground; sets rc; stdout in out, stderr in err.
run() {
  "${emulator[@]}" "$tool" "$@" >out 2>err
  rc=$?
}
expect_rc() { [ "$rc" = "$1" ] || fail "exit status $rc, expected $1"; }
expect_err() { grep -Eq -- "$1" err || fail "stderr does not match: $1"; }

# The state file as the simulated FTCSPI writes it: its header with the
# version, comments, then "@0xHHHHHHHH" (an adapter's location) and 32 bytes
# per line.
check_state_format() {
  tr -d '\r' <"$1" | awk '
    NR == 1 { if ($0 != "vrx5120-sim-state 2") exit 1; next }
    /^#/ || /^$/ { next }
    { if (NF != 33 || $1 !~ /^@0x[0-9a-f]+$/ || length($1) != 11) exit 1
      for (i = 2; i <= 33; ++i) if ($i !~ /^[0-9a-f][0-9a-f]$/) exit 1 }'
}

# Register r (0..31) of adapter a in state file f, as two hex digits: a
# "adapter" is the simulated FTCSPI's one adapter (0x101), a number n the
# n-th of VRXSIM_ADAPTERS=N (from 1, at 0xn01).
register_of() {
  local key
  if [ "$2" = adapter ]; then key=@0x00000101; else key=$(printf '@0x%08x' $(($2 * 256 + 1))); fi
  tr -d '\r' <"$1" | awk -v h="$key" -v r="$3" '$1 == h { print $(r + 2) }'
}
# Transfers that went out: the call log's writes that did not fail.
writes_sent() { grep -c '^write [^(]*$' "$1"; }

# Every adapter opened was closed again: each "open ... -> H" line of the
# simulated FTCSPI's device log (VRXSIM_DEVICE_LOG) has a later "close H".
expect_paired() {
  [ -s "$1" ] || fail "no device log $1"
  tr -d '\r' <"$1" | awk '
    / -> 0x/ { open[$NF] = 1 }
    /^close 0x[0-9a-f]+$/ { if (!($2 in open)) exit 1; delete open[$2] }
    END { for (h in open) exit 1 }' || { cat "$1" >&2; fail "an adapter was left open"; }
}

# A table of n rows writing i % 256 (row i from 1) into registers
# 0x00..0x07 in turn.
make_table() {
  for ((i = 1; i <= $1; ++i)); do
    printf '0x%02x,%d\n' $(((i - 1) % 8)) $((i % 256))
  done
}

# Waits until file exists and is not empty (at most 60 s).
wait_for_text() {
  for ((i = 0; i < 600; ++i)); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "$1 never appeared"
}

# Waits until the call log $1 shows a transfer that went out (at most 60 s):
# the adapter is open, its state file locked and read, and the first row or
# run is on the chip. The first progress line proves none of that: it comes
# before the adapter is opened.
wait_for_a_transfer() {
  for ((i = 0; i < 600; ++i)); do
    grep -q '^write [^(]*$' "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no transfer in $1"
}

# ---- parallel runs on one state file -------------------------------------

# 50 runs at once, each on an adapter of its own, beside reads: every
# update survives, every run succeeds, and the file parses at every moment.
case_parallel_runs_lose_no_update() {
  local pids=() statuses=()
  export VRXSIM_ADAPTERS=50
  (
    while [ ! -f done ]; do
      if [ -f state ]; then
        cp state snapshot 2>/dev/null && { check_state_format snapshot ||
          { cp snapshot broken; exit 1; }; }
      fi
    done
  ) &
  local checker=$!
  for ((h = 1; h <= 50; ++h)); do
    "${emulator[@]}" "$tool" -q --state state --device "#$((h - 1))" set PHINCO \
      "b15_0=$((h * 257))" >"out.$h" 2>&1 &
    pids+=($!)
    if ((h % 5 == 0)); then
      "${emulator[@]}" "$tool" -q --state state --device "#0" read TXCFG \
        >/dev/null 2>&1 &
      pids+=($!)
    fi
  done
  for pid in "${pids[@]}"; do
    wait "$pid"
    statuses+=($?)
  done
  touch done
  wait "$checker" || fail "the state file did not parse at one moment"
  for ((i = 0; i < ${#statuses[@]}; ++i)); do
    [ "${statuses[$i]}" = 0 ] || fail "run $i exited with ${statuses[$i]}"
  done
  check_state_format state || fail "the state file does not parse"
  for ((h = 1; h <= 50; ++h)); do
    local want
    want=$(printf '%02x %02x' $(((h * 257) & 0xff)) $(((h * 257) >> 8)))
    [ "$(register_of state "$h" 7) $(register_of state "$h" 8)" = "$want" ] ||
      fail "the update of adapter $h was lost"
  done
  ls state.* 2>/dev/null | grep -qv 'lock$' && fail "a temporary file was left"
  return 0
}

# Two tables applied at once to one handle: both land, whichever runs first.
case_parallel_applies_both_land() {
  printf '0x01,0x11\n0x02,0x12\n' >a.csv
  printf '0x0a,0x21\n0x0b,0x22\n' >b.csv
  "${emulator[@]}" "$tool" -q --state state apply a.csv >/dev/null 2>&1 &
  local a=$!
  "${emulator[@]}" "$tool" -q --state state apply b.csv >/dev/null 2>&1 &
  local b=$!
  wait $a || fail "apply a.csv failed"
  wait $b || fail "apply b.csv failed"
  [ "$(register_of state adapter 1)$(register_of state adapter 2)$(register_of state adapter 10)$(register_of state adapter 11)" = 11122122 ] ||
    fail "one table's registers were lost"
}

# ---- what is written, and where --------------------------------------------

# Reading changes nothing, so the file is not even rewritten.
case_read_writes_nothing() {
  run --state state set TXCFG b7=1
  expect_rc 0
  local before
  before=$(stat -c '%i %Y.%y' state)
  sleep 1.1
  run --state state read
  expect_rc 0
  [ "$(stat -c '%i %Y.%y' state)" = "$before" ] || fail "read rewrote the state"
  run --state fresh read TXCFG
  expect_rc 0
  [ -e fresh ] && fail "a read created a state file"
  return 0
}

# A link where a temporary file might be made is never followed, and a
# symlinked state file is written through to its target.
case_links_are_never_replaced_or_followed() {
  echo keep >victim
  mkdir real
  ln -s victim state.new
  ln -s victim real/state.new
  ln -s real/state state
  run --state state set TXCFG b7=1
  expect_rc 0
  [ "$(cat victim)" = keep ] || fail "a link beside the state was followed"
  # A Windows program under wine sees no link, only the file.
  [ $windows = 1 ] && return 0
  [ -L state ] || fail "the symlinked state file was replaced"
  [ "$(register_of real/state adapter 1)" = 80 ] || fail "the target was not written"
}

case_state_that_is_a_folder_sends_nothing() {
  mkdir state
  run --state state --sim-log calls.log set TXCFG b7=1
  expect_rc 2
  expect_err "state file .*state is a folder"
  [ -s calls.log ] && fail "calls were made"
  return 0
}

# A device or a pipe is never taken for the state file (it would be
# replaced by a file, or block), nor the state file for the call log.
case_state_that_is_no_regular_file_is_refused() {
  [ $windows = 1 ] && return 0
  mkfifo pipe
  for state in /dev/null pipe; do
    run --state $state set TXCFG b7=1
    expect_rc 2
    expect_err "state file $state is not a regular file"
  done
  [ -e /dev/null.lock ] && fail "a lock file was made beside /dev/null"
  return 0
}
case_call_log_that_is_the_state_file_is_refused() {
  run --state state set TXCFG b7=1
  local before
  before=$(cat state)
  run --state state --sim-log state set TXCFG b5=1
  expect_rc 2
  expect_err "is the state file"
  [ "$(cat state)" = "$before" ] || fail "the state file changed"
  # Also before the state file exists, under another spelling.
  run --state fresh --sim-log ./fresh set TXCFG b5=1
  expect_rc 2
  expect_err "is the state file"
  [ -e fresh ] && fail "a state file was made"
  return 0
}

# A state folder no file can be made in: refused before the first transfer
# with the system's reason (a folder of /proc, even for root).
case_unwritable_state_folder_sends_nothing() {
  [ $windows = 1 ] && return 0
  run --state /proc/vrx5120-state --sim-log calls.log set TXCFG b7=1
  expect_rc 2
  expect_err "cannot write the state file /proc/vrx5120-state: no new file can be made beside it: "
  [ -s calls.log ] && fail "calls were made"
  return 0
}

# The call log that cannot be written stops the run before write_reg's
# 2.55 s, not after.
case_unwritable_call_log_sends_nothing() {
  run --state state --sim-log nowhere/calls.log write "$FIXTURES/configurations/good-config.json"
  expect_rc 2
  expect_err "cannot write the call log nowhere/calls.log: "
  [ -e state ] && fail "the state file was written"
  return 0
}

# No HOME and no XDG_STATE_HOME: no shared default, an error asking for
# --state; a relative XDG_STATE_HOME is ignored.
case_default_state_is_per_user() {
  [ $windows = 1 ] && return 0
  env -u HOME -u XDG_STATE_HOME "$tool" set TXCFG b7=1 >out 2>err
  rc=$?
  expect_rc 2
  expect_err "give one with --state"
  mkdir home
  env HOME="$PWD/home" XDG_STATE_HOME=relative "$tool" -q set TXCFG b7=1 >out 2>err
  rc=$?
  expect_rc 0
  [ -f home/.local/state/vrx5120/sim-state ] || fail "HOME was not used"
  [ -e relative ] && fail "the relative XDG_STATE_HOME was used"
  return 0
}

# The state file replaced by a folder while rows go out: the save at the
# close fails after sending, with a status of its own.
case_failure_after_sending_has_its_own_status() {
  make_table 20 >t.csv
  "${emulator[@]}" "$tool" --state state --sim-log calls.log apply t.csv \
    >out 2>err &
  local pid=$!
  wait_for_a_transfer calls.log
  rm -f state && mkdir state
  wait $pid
  rc=$?
  expect_rc 5
  expect_err "closing adapter VRX5120 Sim A@0x101 failed: FTCSPI status 4, I/O error .*not saved to the state file"
}

# ---- input files -------------------------------------------------------------

# Refused before being read whole, and before anything is sent.
case_oversized_input_is_refused() {
  head -c $((2 * 1024 * 1024)) /dev/zero | tr '\0' '1' >big.csv
  for input in big.csv $([ $windows = 1 ] || echo /dev/zero); do
    run --state state --sim-log calls.log apply "$input"
    expect_rc 2
    expect_err "cannot read register table $input: larger than 1 MiB"
    [ -s calls.log ] && fail "calls were made"
  done
  return 0
}

case_table_of_too_many_rows_is_refused() {
  yes 1,1 | head -n 100001 >many.csv
  run --state state --sim-log calls.log apply many.csv
  expect_rc 2
  expect_err "many.csv: more than 100000 rows"
  [ -s calls.log ] && fail "calls were made"
  return 0
}

case_dash_reads_standard_input() {
  printf '0x01,0xb3\n' | "${emulator[@]}" "$tool" -q --state state apply - \
    >out 2>err
  rc=$?
  expect_rc 0
  grep -q '^<stdin>: 1 row sent' out || fail "apply - did not read stdin"
  "${emulator[@]}" "$tool" -q --state state write - \
    <"$FIXTURES/configurations/good-config.json" >out 2>err
  rc=$?
  expect_rc 0
  grep -q '^<stdin>: configuration written' out || fail "write - did not read stdin"
}

# ---- save ------------------------------------------------------------------

# save on one chip, apply on a fresh one: the 26 registers read back alike.
case_save_then_apply_on_a_fresh_chip_reads_back_the_same() {
  run -q --state a --reset write "$FIXTURES/configurations/good-config.json"
  expect_rc 0
  run -q --state a apply "$FIXTURES/tables/good-table.csv"
  expect_rc 0
  run -q --state a save saved.csv
  expect_rc 0
  grep -Eq '^saved.csv: 26 registers saved' out || fail "no count saved"
  [ "$(grep -c '^0x[0-9a-f][0-9a-f],0x[0-9a-f][0-9a-f]' saved.csv)" = 26 ] ||
    fail "not 26 rows"
  grep -Eq '^# vrx5120 save, [0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}Z, adapter VRX5120 Sim A@0x101: ' saved.csv ||
    fail "no comment line with the time and the adapter"
  run -q --state b --reset apply saved.csv
  expect_rc 0
  run -q --state a read --all --json
  mv out a.json
  run -q --state b read --all --json
  cmp -s a.json out || fail "the fresh chip reads back otherwise"
  # The chip had something to bring back.
  grep -q '"values": \[\s*179' a.json || tr -d ' \n\r' <a.json | grep -q '"values":\[179\]' ||
    fail "TXCFG was not written"
  # - : the same table on standard output.
  run -q --state a save -
  expect_rc 0
  diff <(grep -v '^#' out | tr -d '\r') <(grep -v '^#' saved.csv | tr -d '\r') >/dev/null ||
    fail "save - differs from the file"
}

# A read that fails leaves the table as it was, and no file beside it.
case_save_writes_nothing_when_a_read_fails() {
  printf 'old\n' >saved.csv
  run --state state --sim-fail 3:4 save saved.csv
  expect_rc 4
  expect_err "read_reg failed: FTCSPI status 4"
  [ "$(cat saved.csv)" = old ] || fail "the table was replaced"
  [ "$(ls -A | grep -c saved)" = 1 ] || fail "a file was left beside it: $(ls -A)"
  run --state state save .
  expect_rc 2
  expect_err "cannot write register table '?\.'?: it is a folder"
  # A table that cannot be made is refused before the first read.
  run --state state --sim-log calls.log save saved.csv/x
  expect_rc 2
  expect_err "cannot write register table saved.csv/x: "
  [ -s calls.log ] && fail "registers were read"
  return 0
}

# The adapter's name in the comment line is escaped: one line, no control
# byte.
case_save_escapes_the_adapter_name() {
  local evil=$'Evil\x1b[31m\nA'
  VRXSIM_ADAPTERS="$evil@0x31" run -q --state state save saved.csv
  expect_rc 0
  grep -q $'\x1b' saved.csv && fail "the name went out raw"
  grep -Fq 'adapter Evil\x1b[31m\x0aA@0x31:' saved.csv || fail "the name is not escaped: $(head -2 saved.csv)"
  run -q --state other --reset apply saved.csv
  expect_rc 0
}

# ---- --version ---------------------------------------------------------------

# The project's version, and which libraries a run would load, none loaded:
# 0 even when the FTCSPI named does not exist; options no run could take
# still fail, and nothing is made.
case_version_names_what_a_run_would_load() {
  local version
  version=$(sed -n 's/^project(VRX5120 VERSION \([0-9.]*\) .*/\1/p' \
    "$FIXTURES/../../../CMakeLists.txt")
  [ -n "$version" ] || fail "no version in CMakeLists.txt"
  run --version
  expect_rc 0
  [ "$(head -n 1 out | tr -d '\r')" = "vrx5120 $version" ] || fail "not version $version"
  grep -q '^VRX5120 library: .*VRX5120' out || fail "no VRX5120 library"
  grep -q '^FTCSPI library: the one the VRX5120 library finds: the simulated chip, .*FTCSPI' out ||
    fail "not the simulated chip beside the library"
  while IFS='|' read -r variable args expected; do
    # shellcheck disable=SC2086 # the arguments are words
    env $variable "${emulator[@]}" "$tool" $args --version >out 2>err
    rc=$?
    expect_rc 0
    grep -Fq "$expected" out || fail "$variable $args --version: no '$expected'"
  done <<'ROWS'
|--ftcspi ./missing.so|FTCSPI library: ./missing.so (no such file), from --ftcspi
VRX5120_FTCSPI=./missing.so||FTCSPI library: ./missing.so (no such file), from $VRX5120_FTCSPI
|--sim|FTCSPI library: the simulated chip,
|--state state|FTCSPI library: the simulated chip,
|--library ./missing.so|VRX5120 library: ./missing.so (no such file), from --library
ROWS
  run --sim --ftcspi other.so --version
  expect_rc 2
  expect_err "give one or the other"
  [ -e state ] && fail "a state file was made"
  return 0
}

# ---- interruptions ---------------------------------------------------------

# Interrupted while rows go out, the state holds every row that was sent
# and the tool says how many.
interrupt_apply() {
  make_table 20 >t.csv
  VRXSIM_DEVICE_LOG=devices.log "${interruptible[@]}" "$tool" --state state \
    --sim-log calls.log apply t.csv >out 2>err &
  local pid=$!
  wait_for_a_transfer calls.log
  kill "-$1" $pid
  wait $pid
  rc=$?
  [ "$rc" -ne 0 ] || fail "the run did not stop"
  expect_err "interrupted"
  local sent
  sent=$(sed -n 's/.*t.csv: \([0-9]*\) of 20 rows sent before the interruption.*/\1/p' err)
  [ -n "$sent" ] || fail "no count of the rows sent"
  ((sent >= 1 && sent < 20)) || fail "$sent rows sent"
  [ "$(writes_sent calls.log)" = "$sent" ] || fail "the call log disagrees"
  expect_paired devices.log
  expect_err "adapter VRX5120 Sim A@0x101 closed; the state file state holds what was sent"
  check_state_format state || fail "the state file does not parse"
  # The last row sent to each register is what the state holds.
  for ((r = 0; r < 8 && r < sent; ++r)); do
    local last=$(((sent - 1 - r) / 8 * 8 + r + 1))
    [ "$(register_of state adapter $r)" = "$(printf '%02x' $last)" ] ||
      fail "register $r holds $(register_of state adapter $r), row $last wrote it"
  done
}
case_sigint_during_apply_keeps_every_sent_row() {
  interrupt_apply INT
  expect_rc $interrupted_status
}
case_sigterm_during_apply_keeps_every_sent_row() {
  [ $windows = 1 ] && return 0
  interrupt_apply TERM
  [ "$rc" = 143 ] || fail "exit status $rc, not by SIGTERM"
}

# On another FTCSPI the tool counts the rows the same way, and still closes
# the adapter.
case_sigint_during_apply_on_another_ftcspi_counts_rows() {
  [ $windows = 1 ] && return 0
  make_table 20 >t.csv
  LD_LIBRARY_PATH="$(dirname "$tool")/vendor-like-ftcspi" VRXSIM_LOG=calls.log \
    VRXSIM_DEVICE_LOG=devices.log "${interruptible[@]}" "$tool" apply t.csv \
    >out 2>err &
  local pid=$!
  wait_for_a_transfer calls.log
  kill -INT $pid
  wait $pid
  rc=$?
  expect_rc $interrupted_status
  expect_err "t.csv: [1-9][0-9]* of 20 rows sent before the interruption$"
  expect_err "adapter VRX5120 Sim A@0x101 closed"
  expect_paired devices.log
}

# An adapter's name is its USB product string: listed and named in messages
# with control bytes escaped, and still chosen by what it really is.
case_adapter_name_control_bytes_are_escaped() {
  local evil=$'Evil\x1b[31m A'
  VRXSIM_ADAPTERS="$evil@0x31" run devices
  expect_rc 0
  grep -q $'\x1b' out && fail "the name went out raw"
  grep -Fq 'Evil\x1b[31m A' out || fail "the name is not shown escaped"
  VRXSIM_ADAPTERS="$evil@0x31" run --state state --device "$evil" read TXCFG
  expect_rc 0
  grep -q $'\x1b' err && fail "the name went out raw in the message"
  grep -Fq 'adapter Evil\x1b[31m A@0x31 open' err || fail "no escaped name in the message"
  # The name as shown is taken back.
  VRXSIM_ADAPTERS="$evil@0x31" run --state state --device 'Evil\x1b[31m A' read TXCFG
  expect_rc 0
}

# Interrupted inside write_reg's waits: the transfers already made are in
# the state.
case_sigterm_during_write_keeps_the_sent_runs() {
  VRXSIM_DEVICE_LOG=devices.log "${interruptible[@]}" "$tool" --state state \
    --sim-log calls.log write "$FIXTURES/configurations/good-config.json" >out 2>err &
  local pid=$!
  wait_for_a_transfer calls.log # COMMon, the first run
  if [ $windows = 1 ]; then kill -INT $pid; else kill -TERM $pid; fi
  wait $pid
  rc=$?
  [ "$rc" -ne 0 ] || fail "the run did not stop"
  expect_err "interrupted inside write_reg: what it had sent went out, nothing more does"
  local sent
  sent=$(writes_sent calls.log)
  ((sent >= 1 && sent < 9)) || fail "'$sent' transfers went out"
  [ "$(register_of state adapter 0)" = 81 ] || fail "COMMon is not in the state"
  expect_paired devices.log
}

# A closed pipe: the write fails, and what was sent is saved all the same.
case_closed_pipe_keeps_the_state() {
  "${emulator[@]}" "$tool" --state state set TXCFG b7=1 2>err | true
  [ "$(register_of state adapter 1)" = 80 ] || fail "the state was not saved"
}

# A second signal while the first one's cleanups wait: ends the run at once.
case_second_sigint_stops_at_once() {
  make_table 20 >t.csv
  "${interruptible[@]}" "$tool" --state state --sim-log calls.log apply t.csv \
    >out 2>err &
  local pid=$!
  wait_for_a_transfer calls.log # rows go out: the first signal's close waits
  kill -INT $pid
  kill -INT $pid
  wait $pid
  rc=$?
  expect_rc $interrupted_status
}

# A run waiting for an adapter another run has open says so, then goes on
# once the first is interrupted (a long table: under valgrind or wine the
# second run takes seconds to start, a short one could be done by then).
case_waiting_run_says_so() {
  make_table 400 >t.csv
  "${interruptible[@]}" "$tool" --state state --sim-log first.log apply t.csv \
    >/dev/null 2>first.err &
  local first=$!
  wait_for_a_transfer first.log # it holds the adapter
  "${emulator[@]}" "$tool" --state state set TXCFG b7=1 >out 2>err &
  local second=$!
  for ((i = 0; i < 600; ++i)); do
    grep -q "waiting for process" err 2>/dev/null && break
    sleep 0.1
  done
  kill -INT $first
  wait $first
  rc=$?
  expect_rc $interrupted_status
  wait $second
  rc=$?
  expect_rc 0
  expect_err "waiting for process [0-9]+ \\(vrx5120[.a-z]*\\), which has adapter @0x00000101 of the state file state open"
}

# Long tables show their time left in minutes.
case_time_left_in_minutes() {
  make_table 401 >t.csv
  "${interruptible[@]}" "$tool" --state state apply t.csv >out 2>err &
  local pid=$!
  wait_for_text err
  kill -INT $pid
  wait $pid
  expect_err "rows 0/401, 1 min 1 s left"
}

"case_$name"
