#!/usr/bin/env bash
# The simulated FTCSPI's own state, call log and fault injection, seen from
# plain C clients (sim_client) run as processes. Each case_NAME function is
# one CTest test (see CMakeLists.txt).
# Usage: state_cases.sh CASE CLIENT WORK [EMULATOR...]
set -uo pipefail
name=$1 client=$2 work=$3
shift 3
emulator=("$@")
windows=0
[[ $client == *.exe ]] && windows=1

rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
unset VRXSIM_ADAPTERS VRXSIM_LOG VRXSIM_FAIL VRXSIM_RESET VRXSIM_WAIT \
  VRXSIM_STRICT_HANDLES VRXSIM_DEVICE_LOG
export VRXSIM_STATE=state

fail() {
  echo "$name: $*" >&2
  for file in out err state calls.log; do
    [ -f "$file" ] && { echo "--- $file:" >&2; cat -v "$file" >&2; }
  done
  exit 1
}

# Runs the client; sets rc; stdout in out, stderr in err (\r\n as \n).
run() {
  "${emulator[@]}" "$client" "$@" >out 2>err.raw
  rc=$?
  tr -d '\r' <err.raw >err
}
expect_rc() { [ "$rc" = "$1" ] || fail "exit status $rc, expected $1"; }
expect_err() { grep -Eq -- "$1" err || fail "stderr does not match: $1"; }
expect_ok() { run "$@"; expect_rc 0; }
# Waits until file exists (at most 60 s).
wait_for() {
  for ((i = 0; i < 600; ++i)); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  fail "$1 never appeared"
}

# Leaves adapter 0x101 held by a process that ends without saving, after
# STEPS: on Windows a process that never closes (nothing is saved when the
# DLL is unloaded), elsewhere one killed while it holds the adapter.
leave_journal() {
  if [ $windows = 1 ]; then
    expect_ok open "$@"
    return
  fi
  "$client" open "$@" mark left await never >/dev/null 2>&1 &
  local pid=$!
  wait_for left
  kill -9 $pid
  wait $pid 2>/dev/null
  rm -f left
}
# The lock file of adapter 0x101.
lock=state.@0x00000101.lock

case_registers_carry_over_to_the_next_process() {
  expect_ok open write 0x01 0xb3 write 0x1f 0x5a close
  [ "$(head -n 1 state | tr -d '\r')" = "vrx5120-sim-state 2" ] ||
    fail "no format header"
  grep -q '^@0x00000101 00 b3 00 .* 5a' state || fail "no line of the adapter"
  expect_ok open expect 0x01 0xb3 expect 0x1f 0x5a close
}

# Linux saves at exit; on Windows the adapter's journal keeps them, and the
# next open takes them in.
case_registers_kept_without_a_close() {
  expect_ok open write 0x02 0x44
  expect_ok open expect 0x02 0x44 close
  grep -q '^@0x00000101 00 00 44 ' state || fail "not in the state file"
}

# 50 processes at once: ten on each of five adapters, each writing a
# register of its own. Every update lands.
case_parallel_processes_lose_no_update() {
  export VRXSIM_ADAPTERS=5
  local pids=()
  for ((i = 0; i < 50; ++i)); do
    local location=$((0x101 + 0x100 * (i % 5)))
    "${emulator[@]}" "$client" open "VRX5120 Sim A@$location" \
      write $((i / 5)) $((i + 1)) close >"out.$i" 2>&1 &
    pids+=($!)
  done
  for ((i = 0; i < 50; ++i)); do
    wait "${pids[$i]}" || { cat "out.$i" >&2; fail "process $i failed"; }
  done
  for ((i = 0; i < 50; ++i)); do
    local location=$((0x101 + 0x100 * (i % 5)))
    local byte
    byte=$(tr -d '\r' <state |
      awk -v key="$(printf '@0x%08x' $location)" -v r=$((i / 5)) \
        '$1 == key { print $(r + 2) }')
    [ "$byte" = "$(printf '%02x' $((i + 1)))" ] ||
      fail "the update of process $i was lost"
  done
  ls | grep -E '^state\.[0-9a-f]{12}$' && fail "a temporary file was left"
  return 0
}

# Refused with its line, status 3, and left as it is.
case_file_of_another_format_is_refused() {
  local header='vrx5120-sim-state 2'
  local cases=(
    "# vrx5120 simulated chip: @adapter location or device handle, registers 0x00..0x1f|0x00000001 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00|state:1: no 'vrx5120-sim-state 2' header"
    "vrx5120-sim-state 3|@0x00000101 00|state:1: format version '3'"
    "$header|# comment|@0x00000101 00 11|state:3: too few registers"
    "$header|0x00000001 00|state:2: '0x00000001' is not an adapter's @location"
    "$header|@0x101 $(printf '00 %.0s' {1..31})zz|state:2: register 0x1f is 'zz'"
  )
  for entry in "${cases[@]}"; do
    IFS='|' read -r -a parts <<<"$entry"
    local expected=${parts[-1]}
    unset 'parts[-1]'
    printf '%s\n' "${parts[@]}" >state
    cp state before
    run open write 0x01 0x11 close
    expect_rc 3
    expect_err "^open: status 3: Device not opened: state file $expected"
    cmp -s state before || fail "the refused file changed"
  done
}

# The save fails (the state file became a folder): close gives status 4 and
# why; the registers are not lost: once the file is back as the open found
# it, the next open takes them in from the journal.
case_failed_save_keeps_the_registers() {
  expect_ok open write 0x05 0x01 close
  cp state as_opened
  "${emulator[@]}" "$client" open write 0x01 0x11 mark opened await go \
    close >out 2>err.raw &
  local pid=$!
  wait_for opened
  rm state && mkdir state
  touch go
  wait $pid
  rc=$?
  tr -d '\r' <err.raw >err
  expect_rc 4
  expect_err "^close: status 4: I/O error: the registers of adapter @0x00000101 were not saved to the state file: .*state is a folder"
  expect_err "^simulated FTCSPI: the registers of adapter @0x00000101 were not saved"
  rmdir state && cp as_opened state
  expect_ok open expect 0x01 0x11 close
  grep -q '^@0x00000101 00 11 ' state || fail "not saved afterwards"
}

# A save that fails at the close and again at the process's end (no file
# may grow: each try names another temporary file) is said once, and the
# retry at the end says that it failed too; the close's text says where the
# registers are meanwhile.
case_failed_save_is_said_once() {
  [ $windows = 1 ] && return 0
  expect_ok open write 0x05 0x01 close
  "${emulator[@]}" "$client" open write 0x01 0x11 mark opened await go \
    close >/dev/null 2>err.raw &
  local pid=$!
  wait_for opened
  mv state state.kept && mkdir state
  touch go
  wait $pid
  rc=$?
  tr -d '\r' <err.raw >err
  expect_rc 4
  [ "$(grep -c '^simulated FTCSPI: the registers .* were not saved' err)" = 1 ] ||
    fail "the failed save not said exactly once"
  expect_err "^close: status 4: I/O error: .*tries again at its next close and when the process ends; meanwhile they are kept in its lock file state\.@0x00000101\.lock, which the next open"
  [ "$(grep -c '^simulated FTCSPI: saving the registers of adapter @0x00000101 failed again: ' err)" = 1 ] ||
    fail "the failed retry at the end not said once"
  rmdir state && mv state.kept state
  expect_ok open expect 0x01 0x11 close
}

# With no room for the state file, the open is refused: nothing is sent
# that could not be saved.
case_no_room_for_the_state_refuses_the_open() {
  [ $windows = 1 ] && return 0
  expect_ok open write 0x05 0x01 close
  cp state before
  # stderr through a pipe: a file could not grow either. Without the
  # emulator, which could not write its own files.
  (trap '' XFSZ; ulimit -f 0; exec "$client" open write 0x01 0x11 close) \
    2>&1 >/dev/null | tr -d '\r' >err
  rc=${PIPESTATUS[0]}
  expect_rc 3
  expect_err "^open: status 3: Device not opened: state file state cannot be saved: no room for it: "
  cmp -s state before || fail "the state file changed"
}

# A state file its user made read-only refuses the open, which would
# otherwise end in saving over it. Root, whom access checks let pass, runs
# the client as nobody (wine tells the read-only attribute by the mode).
case_read_only_state_refuses_the_open() {
  chmod 777 .
  local who=()
  # valgrind, where it wraps the client, writes into TMPDIR, which may be
  # a folder of root's own.
  mkdir -p tmp && chmod 1777 tmp
  [ $windows = 0 ] && [ "$(id -u)" = 0 ] &&
    who=(setpriv --reuid=65534 --regid=65534 --clear-groups env TMPDIR="$PWD/tmp")
  as_who() {
    "${who[@]}" "${emulator[@]}" "$client" "$@" >out 2>err.raw
    rc=$?
    tr -d '\r' <err.raw >err
  }
  as_who open write 0x05 0x01 close
  expect_rc 0
  chmod 444 state
  cp state before
  as_who open write 0x01 0x11 close
  expect_rc 3
  expect_err "^open: status 3: Device not opened: state file state cannot be saved: it is read-only"
  cmp -s state before || fail "the state file changed"
}

# An adapter another process has open: this one waits, says so once, and
# gives up after VRXSIM_WAIT with status 27.
case_adapter_held_elsewhere_waits_then_is_in_use() {
  local file=state
  [ $windows = 0 ] && file=$'st\x1bate'
  export VRXSIM_STATE=$file
  "${emulator[@]}" "$client" open mark opened await go close >/dev/null 2>&1 &
  local pid=$!
  wait_for opened
  VRXSIM_WAIT=0.5 run open close
  touch go
  wait $pid || fail "the holder failed"
  expect_rc 27
  expect_err "^open: status 27: Device in use: adapter @0x00000101 of the state file"
  [ "$(grep -c 'waiting for process [0-9]* (sim_client[.a-z]*), which has adapter @0x00000101' err)" = 1 ] ||
    fail "not said once"
  expect_err "is held by process [0-9]+ \(sim_client"
  if [ $windows = 0 ]; then
    expect_err 'st\\x1bate'
    grep -q $'\x1b' err && fail "the control byte was shown raw"
  fi
  expect_ok open close
}

# VRXSIM_RESET: the adapters this process opens start from 0, others keep
# their lines.
case_reset_only_clears_the_adapter_opened() {
  export VRXSIM_ADAPTERS=2
  expect_ok open "VRX5120 Sim A@0x101" write 0x01 0x11 close \
    open "VRX5120 Sim A@0x201" write 0x01 0x22 close
  VRXSIM_RESET=1 expect_ok open "VRX5120 Sim A@0x101" expect 0x01 0x00 \
    write 0x03 0x33 close open "VRX5120 Sim A@0x101" expect 0x03 0x33 close
  expect_ok open "VRX5120 Sim A@0x201" expect 0x01 0x22 close \
    open "VRX5120 Sim A@0x101" expect 0x01 0x00 expect 0x03 0x33 close
}

# Comments and other adapters' lines stay as they are; a run that changes
# nothing writes nothing.
case_other_lines_kept_and_unchanged_file_not_written() {
  printf 'vrx5120-sim-state 2\r\n# kept\r\n@0x00000999 %s\r\n\r\n# end\r\n' \
    "$(printf '01 %.0s' {1..31})01" >state
  cp state before
  expect_ok open expect 0x01 0x00 close
  cmp -s state before || fail "a run that changed nothing wrote the file"
  expect_ok open write 0x01 0x5a close
  head -n 5 state | cmp -s - before || fail "the lines before were changed"
  grep -q '^@0x00000101 00 5a ' state || fail "no line of the adapter"
}

# A symlinked state file is written through to its target.
case_symlink_is_written_through() {
  [ $windows = 1 ] && return 0
  mkdir real && ln -s real/file state
  expect_ok open write 0x01 0x77 close
  [ -L state ] || fail "the link was replaced"
  grep -q '^@0x00000101 00 77 ' real/file || fail "the target was not written"
}

# Strict handles: a handle never opened, or closed, gets status 1 and
# changes nothing; VRXSIM_STRICT_HANDLES=0 lets it reach a register file of
# its own, never saved.
case_handles_are_strict_by_default() {
  run handle 7 write 0x01 0x11
  expect_rc 1
  expect_err "^write: status 1: "
  run open write 0x01 0x11 close write 0x01 0x22
  expect_rc 1
  run close
  expect_rc 1
  expect_ok open expect 0x01 0x11 close
  VRXSIM_STRICT_HANDLES=0 expect_ok handle 7 write 0x01 0x33 expect 0x01 0x33
  grep -q ' 33 ' state && fail "a handle never opened was saved"
  return 0
}

# The call log: every transfer a line, appended; VRXSIM_FAIL makes the Nth
# transfer fail.
case_call_log_and_injected_failures() {
  export VRXSIM_LOG=calls.log
  expect_ok open write 0x01 0xb3 expect 0x01 0xb3 close
  expect_ok open expect 0x01 0xb3 close
  [ "$(tr -d '\r' <calls.log)" = $'write 0x01 0xb3\nread 0x81 -> 0xb3\nread 0x81 -> 0xb3' ] ||
    fail "call log"
  rm calls.log
  VRXSIM_FAIL=2:4,3:9 run open write 0x01 0x11 write 0x02 0x22
  expect_rc 4
  expect_err "^write: status 4: "
  [ "$(tr -d '\r' <calls.log)" = $'write 0x01 0x11\nwrite 0x02 0x22 (status 4)' ] ||
    fail "call log of the failure"
  expect_ok open expect 0x01 0x11 expect 0x02 0x00 close
}

# A log that cannot be written is said once; the registers are saved, and
# the close gives status 4 with why: the log is not whole.
case_unwritable_log_keeps_the_state() {
  [ $windows = 1 ] && return 0
  VRXSIM_LOG=/dev/full run open write 0x01 0x11 write 0x02 0x22 close
  expect_rc 4
  [ "$(grep -c 'cannot write the call log /dev/full' err)" = 1 ] ||
    fail "not said once"
  expect_err "^close: status 4: I/O error: the call log /dev/full could not be written \(No space left on device\): transfers from then on are not in it"
  expect_ok open expect 0x01 0x11 expect 0x02 0x22 close
}

# Started with 0, 1 and 2 closed: the simulator's files are not opened on
# them.
case_closed_standard_descriptors_are_not_taken() {
  [ $windows = 1 ] && return 0
  VRXSIM_LOG=calls.log "$client" open write 0x01 0x11 close <&- >&- 2>&-
  [ "$(cat calls.log)" = "write 0x01 0x11" ] || fail "call log"
  grep -q '^@0x00000101 00 11 ' state || fail "state"
  [ "$(cat state.lock 2>/dev/null)" = "" ] || fail "the lock file got output"
}

# A journal is taken in only into the state file it was written against:
# removing or replacing the file starts from what the file holds (removing
# it: from 0), and the journal discarded is said.
case_journal_belongs_to_one_state_file() {
  local golden
  golden="vrx5120-sim-state 2
@0x00000101 00 33 $(printf '00 %.0s' {1..29})00"
  local cases=(
    "kept|true|0x22|"
    "removed|rm state|0x00|discarded"
    "replaced|printf '%s\n' \"\$golden\" >state|0x33|discarded"
    "refused_then_removed|echo garbage >state; run open; expect_rc 3; expect_err 'remove it to start afresh'; rm state|0x00|discarded"
  )
  for entry in "${cases[@]}"; do
    IFS='|' read -r what action value said <<<"$entry"
    rm -f state state.*
    expect_ok open write 0x01 0x11 close
    leave_journal write 0x01 0x22
    eval "$action"
    run open expect 0x01 "$value" close
    [ "$rc" = 0 ] || fail "$what: exit status $rc, expected 0"
    if [ -n "$said" ]; then
      [ "$(grep -c "journal of adapter @0x00000101 .*$said" err)" = 1 ] ||
        fail "$what: the discarded journal not said once"
    fi
  done
}

# The holder's lock file removed: when another process has taken the
# adapter since (holding it, or having saved it), the holder's next call
# fails with 27 and its close saves nothing over the other's registers;
# when none has, the holder makes its lock anew and goes on.
case_lock_removed_while_held() {
  local cases=(
    "taken_and_held|C2 open write 0x03 0x33 mark taken await release close|27|33 00"
    "taken_and_saved|C2 open write 0x03 0x33 close; touch taken|27|33 00"
    "not_taken|touch taken|0|00 22"
  )
  for entry in "${cases[@]}"; do
    IFS='|' read -r what other expected registers <<<"$entry"
    rm -f state state.* taken release go opened out.other
    "${emulator[@]}" "$client" open write 0x01 0x11 mark opened await go \
      write 0x02 0x22 close >/dev/null 2>err.raw &
    local pid=$!
    wait_for opened
    rm "$lock"
    C2() { "${emulator[@]}" "$client" "$@" >>out.other 2>&1; }
    eval "$other" &
    local other_pid=$!
    wait_for taken
    touch go
    wait $pid
    rc=$?
    tr -d '\r' <err.raw >err
    touch release
    wait $other_pid
    [ "$rc" = "$expected" ] || fail "$what: exit status $rc, expected $expected"
    if [ "$expected" = 27 ]; then
      expect_err "^write: status 27: Device in use: the lock file .*was removed while this process held the adapter"
    else
      expect_err "was removed while this process held the adapter; it is made anew"
    fi
    # The other's registers (0x03) kept, or the holder's (0x02) saved.
    local got
    got=$(tr -d '\r' <state | awk '$1 == "@0x00000101" { print $5, $4 }')
    [ "$got" = "$registers" ] || fail "$what: registers 0x03 0x02 are $got"
  done
}

# Every setting is read as the tool reads numbers (decimal, or hex after
# 0x): a leading 0 is decimal.
case_numbers_are_decimal_or_0x() {
  VRXSIM_ADAPTERS="Bench A@0257" expect_ok open "Bench A@257" close
  printf 'vrx5120-sim-state 2\n@0401 00 b3 %s\n' "$(printf '00 %.0s' {1..29})00" >state
  VRXSIM_ADAPTERS="VRX5120 Sim A@401" expect_ok open "VRX5120 Sim A@401" \
    expect 0x01 0xb3 close
  # The tenth transfer fails, not the eighth.
  local writes=()
  for ((i = 1; i <= 9; ++i)); do writes+=(write 0x05 $i); done
  VRXSIM_FAIL=010:4 expect_ok open "${writes[@]}" close
  VRXSIM_FAIL=010:4 run open "${writes[@]}" write 0x05 10
  expect_rc 4
}

# A state file as tables are read: a byte order mark and trailing blanks
# taken; a NUL refused.
case_state_file_read_as_tables_are() {
  local registers
  registers="$(printf '00 %.0s' {1..30})5a"
  printf '\xef\xbb\xbfvrx5120-sim-state 2 \r\n@0x101 00 %s \r\n' "$registers" >state
  expect_ok open expect 0x1f 0x5a close
  printf 'vrx5120-sim-state 2\n@0x101\0x 00 %s\n' "$registers" >state
  run open close
  expect_rc 3
  expect_err "^open: status 3: Device not opened: state file state:2: character 7 \('\\\\x00'\) is a NUL byte"
}

# A malformed setting refuses every open with status 3, naming the
# variable and the character at fault; nothing runs with a default in its
# place.
case_malformed_settings_refuse_the_open() {
  local cases=(
    "VRXSIM_ADAPTERS|Bench A@0257x|VRXSIM_ADAPTERS=Bench A@0257x: the location of 'Bench A@0257x' character 13 \('x'\) is not a decimal digit"
    "VRXSIM_ADAPTERS|70|VRXSIM_ADAPTERS=70: a count of adapters is above 64"
    "VRXSIM_FAIL|2:4x|VRXSIM_FAIL=2:4x: STATUS character 4 \('x'\) is not a decimal digit"
    "VRXSIM_FAIL|0x1g:4|VRXSIM_FAIL=0x1g:4: N character 4 \('g'\) is not a hexadecimal digit"
    "VRXSIM_WAIT|1e3|VRXSIM_WAIT=1e3: seconds character 2 \('e'\) is not a decimal digit"
    "VRXSIM_RESET|yes|VRXSIM_RESET=yes: expected 0 or 1"
    "VRXSIM_STRICT_HANDLES|2|VRXSIM_STRICT_HANDLES=2: expected 0 or 1"
  )
  for entry in "${cases[@]}"; do
    IFS='|' read -r variable value said <<<"$entry"
    env "$variable=$value" "${emulator[@]}" "$client" open close >out 2>err.raw
    rc=$?
    tr -d '\r' <err.raw >err
    [ "$rc" = 3 ] || fail "$variable=$value: exit status $rc, expected 3"
    expect_err "^open: status 3: Device not opened: $said"
    [ "$(grep -cE "^simulated FTCSPI: $said" err)" = 1 ] ||
      fail "$variable=$value: not said once on stderr"
  done
}

# An adapter opened and never closed, the library unloaded (an aborted VI;
# FreeLibrary, dlclose): loaded again in the same process, the adapter opens
# at once, with what was written still there.
case_unloaded_without_close_opens_again() {
  VRXSIM_WAIT=30 expect_ok open write 0x01 0x5a unload open expect 0x01 0x5a \
    write 0x02 0x11 unload open expect 0x02 0x11 close
  grep -q 'waiting for' err && fail "the second load waited for the first"
  expect_ok open expect 0x01 0x5a expect 0x02 0x11 close
}

# With VRXSIM_STATE unset, one state file per user, the tool's default:
# $XDG_STATE_HOME/vrx5120/sim-state, else ~/.local/state/...; private is a
# chip of the process alone; with no place for the file, private and said.
case_per_user_state_by_default() {
  unset VRXSIM_STATE
  if [ $windows = 1 ]; then
    # Wine sets LOCALAPPDATA itself: cmd sets it for the client.
    local here program
    here=$(winepath -w "$PWD") && program=$(winepath -w "$client") ||
      fail "winepath"
    in_local_app_data() {
      "${emulator[@]}" cmd /c "set LOCALAPPDATA=$here\\lad&& $program $*" \
        >out 2>err.raw
      rc=$?
      tr -d '\r' <err.raw >err
    }
    in_local_app_data open write 0x01 0x11 close
    expect_rc 0
    in_local_app_data open expect 0x01 0x11 close
    expect_rc 0
    tr -d '\r' <lad/vrx5120/sim-state | grep -q '^@0x00000101 00 11 ' ||
      fail "not in LOCALAPPDATA"
    return 0
  fi
  XDG_STATE_HOME=$PWD/xdg expect_ok open write 0x01 0x11 close
  XDG_STATE_HOME=$PWD/xdg expect_ok open expect 0x01 0x11 close
  grep -q '^@0x00000101 00 11 ' xdg/vrx5120/sim-state || fail "not in XDG_STATE_HOME"
  env -u XDG_STATE_HOME HOME="$PWD/home" "$client" open write 0x01 0x22 close ||
    fail "with HOME"
  grep -q '^@0x00000101 00 22 ' home/.local/state/vrx5120/sim-state ||
    fail "not under HOME"
  VRXSIM_STATE=private XDG_STATE_HOME=$PWD/xdg expect_ok open expect 0x01 0x00 \
    write 0x01 0x33 close
  grep -q '^@0x00000101 00 11 ' xdg/vrx5120/sim-state || fail "private was saved"
  [ -e private ] && fail "private taken as a file name"
  env -u XDG_STATE_HOME -u HOME "$client" open write 0x01 0x44 close >out 2>err ||
    fail "without a place"
  expect_err "^simulated FTCSPI: neither XDG_STATE_HOME nor HOME is set to a full path: the simulated chip is private to this process"
  return 0
}

"case_$name"
