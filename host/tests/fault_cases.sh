#!/usr/bin/env bash
# Faults of the tool found by trying it as a process, one row each: how the
# tool is run, the exit status it must end with, and what must hold then.
# Each row is one CTest test (see CMakeLists.txt).
# Usage: fault_cases.sh CASE TOOL WORK FIXTURES VENDOR_DIR [EMULATOR...]
# VENDOR_DIR holds the vendor-like FTCSPI (and on Windows a VRX5120.dll
# beside it).
set -uo pipefail
name=$1 tool=$2 work=$3 FIXTURES=$4 vendor_dir=$5
shift 5
emulator=("$@")
windows=0
[[ $tool == *.exe ]] && windows=1

rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

# The tool as a row runs it: T ARGS...
T() { "${emulator[@]}" "$tool" "$@"; }
# The same on the vendor-like FTCSPI.
vendor() {
  if [ $windows = 1 ]; then
    T --library "$vendor_dir/VRX5120.dll" "$@"
  else
    LD_LIBRARY_PATH="$vendor_dir" T "$@"
  fi
}
posix_only() { [ $windows = 0 ]; }
# Windows text streams end lines with \r\n.
has() { tr -d '\r' <"${2:-err}" | grep -Eq -- "$1"; }
# Register r (0..31) of the adapter at 0x101 in the state file.
register_1() { tr -d '\r' <state | awk '$1 ~ /0x00000101$/ { print $3 }'; }
table20() { for ((i = 1; i <= 20; ++i)); do printf '0x01,%d\n' "$i"; done >t.csv; }

# row NAME EXIT 'RUN' 'CHECK' ['WHEN']: RUN's stdout goes to out and its
# stderr to err unless it redirects them; WHEN (default true) says whether
# the row applies on this platform.
row() {
  [ "$1" = "$name" ] || return 0
  local when=${5:-true}
  eval "$when" || { echo "$name: does not apply here"; exit 0; }
  eval "$3" >out 2>err
  local rc=$?
  if [ "$rc" != "$2" ] || ! eval "$4"; then
    echo "$name: exit status $rc (expected $2), or this failed: $4" >&2
    for file in out err; do echo "--- $file:" >&2; cat "$file" >&2; done
    exit 1
  fi
  exit 0
}

# ---- descriptors, signals, output ------------------------------------------
row closed_standard_streams_take_no_file 0 \
  'T --state state --sim-log calls.log set TXCFG b7=1 <&- >&- 2>&-' \
  '! grep -rq "TXCFG: sent\|adapter .* open" . && [ "$(register_1)" = 80 ]' \
  posix_only
row nohup_keeps_sighup_ignored 0 \
  'table20; (trap "" HUP; exec "${emulator[@]}" "$tool" --state state apply t.csv) &
   pid=$!; sleep 1; kill -HUP $pid; wait $pid' \
  'has "t.csv: 20 rows sent" out' posix_only
row ignored_sigint_stays_ignored 0 \
  'table20; (trap "" INT; exec "${emulator[@]}" "$tool" --state state apply t.csv) &
   pid=$!; sleep 1; kill -INT $pid; wait $pid' \
  'has "t.csv: 20 rows sent" out' posix_only
row devices_output_unwritable_exits_5 5 'T devices >/dev/full' \
  'has "could not all be written"' posix_only
row devices_json_name_not_utf8 0 \
  'VRXSIM_ADAPTERS=$'"'"'Bad\xff\xfeName@0x31'"'"' T devices --json' \
  'has "\"name\": \"Bad\\\\\\\\xff\\\\\\\\xfeName\"" out &&
   ! has "[[:cntrl:]]" <(tr -d "\r\n" <out) &&
   { ! command -v python3 >/dev/null || python3 -c "import json,sys; json.load(sys.stdin)" <out; }' \
  posix_only

# ---- input ---------------------------------------------------------------
row number_beyond_64_bits_in_set 2 'T --state state set TXCFG b7=99999999999999999999' \
  'has "b7 99999999999999999999 is above 4294967295" && [ ! -e state ]'
row number_beyond_64_bits_in_a_table 2 \
  'printf "0x01,99999999999999999999\n" >t.csv; T --state state apply t.csv' \
  'has "t.csv:1: data byte 99999999999999999999 is above 255"'
row empty_state_is_refused 2 'T --state "" set TXCFG b7=1' \
  'has "state: is empty"'
row empty_library_is_refused 2 'T --library "" set TXCFG b7=1' \
  'has "library: is empty"'
row empty_sim_log_is_refused 2 'T --state state --sim-log "" set TXCFG b7=1' \
  'has "sim-log: is empty" && [ ! -e state ]'
row path_in_a_message_is_escaped 2 'T --state state apply $'"'"'bad\nname\e[31m.csv'"'"'' \
  'has "bad\\\\nname\\\\x1b\\[31m\\.csv" && [ "$(grep -c . err)" = 1 ]'
row fifo_as_call_log_is_refused 2 \
  'mkfifo calls.fifo && timeout 20 "${emulator[@]}" "$tool" --state state --sim-log calls.fifo set TXCFG b7=1' \
  'has "calls.fifo: it is not a regular file" && [ ! -e state ]' posix_only

# ---- what was sent, on any FTCSPI --------------------------------------------
row minus_reports_its_bytes_on_a_vendor_ftcspi 0 'vendor set minus b1=1 b0=1' \
  'has "^minus: sent 0x0f 0x03$" out'
row dac_current_reports_its_bytes_on_a_vendor_ftcspi 0 \
  'vendor set DAC_Current DACTest2.b4_1=0xff' \
  'has "^DAC_Current: sent 0x10 0x00; 0x11 0x00; 0x12 0x00; 0x13 0xfe; 0x14 0x00; 0x19 0x00$" out &&
   has "DACTest2.b4_1: 255 does not fit its 4 bits: 15 was sent in them, and DACTest2.b7_5 went out as 7" out'

echo "$name: no such row" >&2
exit 1
