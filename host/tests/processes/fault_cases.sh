#!/usr/bin/env bash
# Faults of the tool found by trying it as a process, one row each: how the
# tool is run, the exit status it must end with, and what must hold then.
# Each row is one CTest test (see CMakeLists.txt).
# Usage: fault_cases.sh CASE TOOL WORK FIXTURES VENDOR_DIR CLIENT
#        [EMULATOR...]
# VENDOR_DIR holds the vendor-like FTCSPI (and on Windows a VRX5120.dll
# beside it); CLIENT is a plain C program on the simulated FTCSPI
# (sim/tests/sim_client.c).
set -uo pipefail
name=$1 tool=$2 work=$3 FIXTURES=$4 vendor_dir=$5 client=$6
shift 6
emulator=("$@")
windows=0
[[ $tool == *.exe ]] && windows=1

rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
unset VRXSIM_ADAPTERS VRXSIM_LOG VRXSIM_FAIL VRXSIM_RESET VRXSIM_WAIT \
  VRXSIM_STRICT_HANDLES VRXSIM_DEVICE_LOG
# A chip of each run's own unless a row names a state file.
export VRXSIM_STATE=private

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
# The C program on the same simulated FTCSPI, with the state file state.
C() { VRXSIM_STATE=state "${emulator[@]}" "$client" "$@"; }
posix_only() { [ $windows = 0 ]; }
# Root in a mount namespace of its own: device nodes and full disks made
# there, never in the machine's own /dev or on its disks.
can_unshare() { [ $windows = 0 ] && unshare -m --propagation private true 2>/dev/null; }
# Runs bash CODE in a private mount namespace with a fresh tmpfs of SIZE at
# ./m, which is gone afterwards; CODE runs the tool as "$@" and leaves what a
# row checks outside m.
in_private_mount() {
  mkdir -p m &&
    unshare -m --propagation private bash -c \
      "mount -t tmpfs -o size=$1 tmpfs m || exit 99; $2" bash "${emulator[@]}" "$tool"
}
# Fills the tmpfs at ./m.
fill_m='dd if=/dev/zero of=m/fill bs=4096 2>/dev/null;'
# The tool run as a user whom a file's mode binds: root (whom access checks
# let pass) drops to nobody; wine tells a file's read-only attribute by its
# mode whoever runs it.
U() {
  if [ $windows = 0 ] && [ "$(id -u)" = 0 ]; then
    # valgrind, where it wraps the tool, writes into TMPDIR, which may be a
    # folder of root's own.
    mkdir -p nobody-tmp && chmod 1777 nobody-tmp
    setpriv --reuid=65534 --regid=65534 --clear-groups env TMPDIR="$PWD/nobody-tmp" \
      "${emulator[@]}" "$tool" "$@"
  else
    T "$@"
  fi
}
# Nothing went out: the call log has no line.
nothing_sent() { [ ! -s calls.log ]; }
# Run without an emulator (valgrind would see the closed descriptors).
unwrapped() { [ ${#emulator[@]} = 0 ]; }
# A copy of the VRX5120 library (with its FTCSPI beside it on Windows).
library_copy() {
  if [ $windows = 1 ]; then
    cp "$(dirname "$tool")/VRX5120.dll" "$(dirname "$tool")/FTCSPI.dll" . && echo VRX5120.dll
  else
    cp "$(dirname "$tool")/libVRX5120.so" lib.so && echo lib.so
  fi
}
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

# ---- what was sent is never lost -------------------------------------------
# A call log that cannot be written costs no register: the state is saved;
# the run says what it sent and fails, the log not being whole.
row unwritable_call_log_keeps_the_state 5 \
  'T --state state --sim-log /dev/full set TXCFG b7=1' \
  '[ "$(register_1)" = 80 ] && has "cannot write the call log /dev/full" &&
   has "^TXCFG: sent 0x01 0x80" out &&
   has "closing adapter .* failed: .*the call log /dev/full could not be written"' \
  posix_only
# A call log on a full disk is refused before the first transfer.
row call_log_on_a_full_disk_is_refused 2 \
  'in_private_mount 64k "$fill_m"'"'"' "$@" --state state --sim-log m/calls.log set TXCFG b7=1'"'"'' \
  'has "cannot write the call log m/calls.log: No space left on device" && [ ! -e state ]' \
  can_unshare
# The run's own standard output or error as the call log: the log's lines
# and the results would overwrite each other in the file.
# (POSIX only: wine cannot tell which file a standard handle it was given by
# the shell is open on.)
row call_log_that_is_standard_output_is_refused 2 \
  'T --state state --sim-log /dev/stdout set TXCFG b7=1' \
  'has "sim-log /dev/stdout is the file standard output of this run writes to" &&
   [ ! -e state ] && [ ! -s out ]' posix_only
row call_log_that_is_standard_error_is_refused 2 \
  'T --state state --sim-log err set TXCFG b7=1' \
  'has "sim-log err is the file standard error of this run writes to" && [ ! -e state ]' \
  posix_only
# The state file on a full disk: refused before the first transfer, not at
# the close.
row state_on_a_full_disk_is_refused 2 \
  'in_private_mount 64k "$fill_m"'"'"' "$@" --state m/state --sim-log calls.log set TXCFG b7=1'"'"'' \
  'has "cannot write the state file m/state: .*no room for it: No space left on device" && nothing_sent' \
  can_unshare
row state_that_is_standard_output_is_refused 2 \
  'T --state /dev/stdout --sim-log calls.log set TXCFG b7=1' \
  'has "state file /dev/stdout is not a regular file" && nothing_sent && [ ! -s out ]' \
  posix_only
# A save that fails at the close (the file would pass 16 MiB): the last word
# says where the registers are, and the retry at the end says it failed too.
row failed_save_says_where_the_registers_are 5 \
  '{ echo "vrx5120-sim-state 2"; head -c 16777150 /dev/zero | tr "\0" "#"; echo; } >state &&
   T --state state set TXCFG b7=1' \
  'has "^TXCFG: sent 0x01 0x80" out &&
   has "closing adapter .* failed: .*were not saved to the state file: state would be larger than 16 MiB; .*meanwhile they are kept in its lock file state\.@0x00000101\.lock, which the next open of the adapter takes in" &&
   { [ $windows = 1 ] || has "^simulated FTCSPI: saving the registers of adapter @0x00000101 failed again: state would be larger than 16 MiB; meanwhile they are kept in its lock file"; } &&
   grep -q "@0x00000101 00 80 " state.@0x00000101.lock'

# ---- --html: the page's path checked as save's table, before any transfer ----
row read_html_to_a_missing_folder_is_refused_before_the_reads 2 \
  'T --state state --sim-log calls.log read --all --html nowhere/p.html' \
  'has "cannot write register page nowhere/p.html: no new file can be made beside it" && nothing_sent'
row apply_html_to_a_folder_is_refused_before_the_rows 2 \
  'mkdir p.html && printf "0x01,0xb3\n" >t.csv && T --state state --sim-log calls.log apply t.csv --verify --html p.html' \
  'has "cannot write register page p.html: it is a folder" && nothing_sent'
row write_html_over_the_library_is_refused_before_the_write 2 \
  'lib=$(library_copy); cp "$lib" before; T --library "./$lib" --state state --sim-log calls.log write "$FIXTURES/configurations/good-config.json" --html "$lib"' \
  'has "cannot write register page .*: it is the VRX5120 library of this run" &&
   cmp -s "$(ls lib.so VRX5120.dll 2>/dev/null)" before && nothing_sent'
row read_html_to_standard_output_is_refused 2 \
  'T --state state --sim-log calls.log read --html -' \
  'has "cannot write register page -: standard output has the command.s own results" && nothing_sent'

# ---- save: the table replaced, never what stands at its path -----------------
# Through a symlink the target is replaced and the link kept; the file keeps
# its mode.
row save_through_a_symlink_keeps_the_link_and_the_mode 0 \
  'mkdir real && echo old >real/t.csv && chmod 640 real/t.csv && ln -s real/t.csv t.csv &&
   T -q --state state save t.csv' \
  '[ -L t.csv ] && grep -q "^command,data" real/t.csv && [ "$(stat -c %a real/t.csv)" = 640 ]' \
  posix_only
# A table its user made read-only is refused as a shell's redirect would,
# before the first read, and stays as it was (d is open to every user).
row save_over_a_read_only_table_is_refused_before_the_reads 2 \
  'mkdir -m 777 d && echo old >d/golden.csv && chmod 444 d/golden.csv &&
   U --state d/state --sim-log d/calls.log save d/golden.csv' \
  'has "cannot write register table d/golden.csv: it is read-only" &&
   [ "$(cat d/golden.csv)" = old ] && [ ! -s d/calls.log ]'
row html_over_a_read_only_page_is_refused_before_the_reads 2 \
  'mkdir -m 777 d && echo old >d/p.html && chmod 444 d/p.html &&
   U --state d/state --sim-log d/calls.log read --all --html d/p.html' \
  'has "cannot write register page d/p.html: it is read-only" &&
   [ "$(cat d/p.html)" = old ] && [ ! -s d/calls.log ]'
# A read-only state file is refused before the first open: its registers
# would otherwise be saved over it at the close.
row read_only_state_file_is_refused_before_the_open 2 \
  'mkdir -m 777 d && U -q --state d/state set TXCFG b7=1 && chmod 444 d/state &&
   cp d/state before && U --state d/state --sim-log d/calls.log set TXCFG b6=1' \
  'has "cannot write the state file d/state: it is read-only" && cmp -s d/state before &&
   [ ! -s d/calls.log ]'
row save_to_a_missing_folder_is_refused_before_the_reads 2 \
  'T --state state --sim-log calls.log save nowhere/t.csv' \
  'has "cannot write register table nowhere/t.csv: no new file can be made beside it" && nothing_sent'
row save_over_the_library_is_refused 2 \
  'lib=$(library_copy); cp "$lib" before; T --library "./$lib" --state state --sim-log calls.log save "$lib"' \
  'has "cannot write register table .*: it is the VRX5120 library of this run" &&
   cmp -s "$(ls lib.so VRX5120.dll 2>/dev/null)" before && nothing_sent'
row save_to_a_fifo_is_refused 2 \
  'mkfifo t.fifo && T --state state --sim-log calls.log save t.fifo' \
  'has "cannot write register table t.fifo: it is not a regular file" && [ -p t.fifo ] && nothing_sent' \
  posix_only
# A device node (made in a private mount) is refused and stays one.
row save_to_a_device_node_is_refused 2 \
  'in_private_mount 64k '"'"'mknod m/null c 1 3 && chmod 666 m/null; "$@" --state state --sim-log calls.log save m/null; rc=$?; [ -c m/null ] && touch still_a_device; exit $rc'"'"'' \
  'has "cannot write register table m/null: it is not a regular file" && [ -e still_a_device ] && nothing_sent' \
  can_unshare
row save_to_a_full_disk_is_refused_before_the_reads 2 \
  'in_private_mount 64k "$fill_m"'"'"' "$@" --state state --sim-log calls.log save m/t.csv'"'"'' \
  'has "cannot write register table m/t.csv: no room for it: No space left on device" && nothing_sent' \
  can_unshare
row save_to_a_read_only_mount_is_refused_before_the_reads 2 \
  'in_private_mount 64k '"'"'echo old >m/t.csv && mount -o remount,ro m && "$@" --state state --sim-log calls.log save m/t.csv'"'"'' \
  'has "cannot write register table m/t.csv: no new file can be made beside it: Read-only file system" && nothing_sent' \
  can_unshare
# The FTCSPI library of the run is no table either.
row save_over_the_ftcspi_is_refused 2 \
  'f=$(basename "$(ls "$vendor_dir"/FTCSPI.dll "$vendor_dir"/libFTCSPI.so 2>/dev/null)") &&
   mkdir lib && cp "$vendor_dir/$f" lib/ && cp "lib/$f" before &&
   VRXSIM_LOG=calls.log T --ftcspi "lib/$f" save "lib/$f"' \
  'has "cannot write register table lib/.*: it is the FTCSPI library of this run" &&
   cmp -s lib/* before && nothing_sent'
# Windows names devices by file names (NUL, nul.csv, CON): never a table
# nor a state file, refused before the first read.
row save_to_a_windows_device_name_is_refused 2 \
  'T --state state --sim-log calls.log save nul.csv' \
  'has "cannot write register table nul.csv: it is not a regular file" && nothing_sent' \
  '[ $windows = 1 ]'
row state_that_is_a_windows_device_name_is_refused 2 \
  'T --state NUL --sim-log calls.log set TXCFG b7=1' \
  'has "state file NUL is not a regular file" && nothing_sent' '[ $windows = 1 ]'
# Standard output closed when the tool starts: a table sent there would go
# nowhere, so nothing is read.
row save_to_closed_standard_output_is_refused 2 \
  'T --state state --sim-log calls.log save - >&-' \
  'has "cannot write register table -: standard output is closed" && nothing_sent' \
  'posix_only && unwrapped'
row save_to_dev_stdout_closed_is_refused 2 \
  'T --state state --sim-log calls.log save /dev/stdout >&-' \
  'has "cannot write register table /dev/stdout: standard output is closed" && nothing_sent' \
  'posix_only && unwrapped'
# On Windows a table another program holds open (a spreadsheet) is refused
# before the first read, and left as it was.
row save_over_a_table_held_open_is_refused 2 \
  'echo old >t.csv && { "${emulator[@]}" "$(dirname "$tool")/hold_file.exe" t.csv held go & } &&
   for ((i = 0; i < 600; ++i)); do [ -e held ] && break; sleep 0.1; done;
   T --state state --sim-log calls.log save t.csv; rc=$?; touch go; wait; (exit $rc)' \
  'has "cannot write register table t.csv: it is open in another program" &&
   nothing_sent && [ "$(tr -d "\r" <t.csv)" = old ]' \
  '[ $windows = 1 ]'
# Standard output (or another descriptor) named by a path is written in
# place: the table lands where the descriptor points.
row save_to_dev_stdout_writes_standard_output 0 \
  'T -q --state state save /dev/stdout' \
  '[ "$(grep -c "^0x" out)" = 26 ] && has "^command,data" out' posix_only
row save_to_dev_fd_writes_that_descriptor 0 \
  'T -q --state state save /dev/fd/3 3>table.csv' \
  '[ "$(grep -c "^0x" table.csv)" = 26 ] && [ ! -L table.csv ]' posix_only
# A call log or state file that is an input or the library: refused,
# nothing changed, nothing sent.
row call_log_that_is_the_table_is_refused 2 \
  'printf "0x01,0xb3\n" >t.csv; cp t.csv before; T --state state --sim-log t.csv apply t.csv' \
  'has "sim-log t.csv is an input of this run" && cmp -s t.csv before && [ ! -e state ]'
row call_log_that_is_the_table_on_stdin_is_refused 2 \
  'printf "0x01,0xb3\n" >t.csv; cp t.csv before; T --state state --sim-log /dev/stdin apply - <t.csv' \
  'has "sim-log /dev/stdin is an input of this run" && cmp -s t.csv before && [ ! -e state ]' \
  posix_only
row state_that_is_the_configuration_is_refused 2 \
  'cp "$FIXTURES/configurations/good-config.json" c.json; T --state c.json write c.json' \
  'has "state file c.json is an input of this run" && cmp -s c.json "$FIXTURES/configurations/good-config.json"'
row call_log_that_is_the_library_is_refused 2 \
  'lib=$(library_copy); cp "$lib" before; T --library "./$lib" --state state --sim-log "$lib" read TXCFG' \
  'has "is the VRX5120 library" && cmp -s "$(ls lib.so VRX5120.dll 2>/dev/null)" before && [ ! -e state ]'
# The simulated FTCSPI's lock files beside the state file (its own and each
# adapter's, with the journal) are neither a table nor a call log: the lock
# would be broken, and the table or log emptied when it is let go.
row table_or_call_log_that_is_a_lock_file_is_refused 0 \
  'T -q --state state set TXCFG b7=1 && cp state before &&
   { T --state state --sim-log calls.log save state.@0x00000101.lock; echo "save $?";
     T --state state --sim-log calls.log save ./state.lock; echo "save $?";
     T --state state --sim-log state.@0x00000101.lock read TXCFG; echo "log $?"; } >rcs;
   ! grep -qv " 2$" rcs' \
  '[ "$(grep -c "is a lock file of the state file state" err)" = 3 ] && nothing_sent &&
   cmp -s state before'
# A run that changes nothing writes nothing, comments and all.
row read_keeps_a_state_file_written_by_hand 0 \
  'T -q --state state set TXCFG b7=1 && echo "# kept by hand" >>state &&
   cp state before && T --state state read TXCFG' \
  'cmp -s state before && has "0x01 +TXCFG +0x80" out'
# --reset starts the adapter opened from zeros, and no other.
row reset_keeps_other_adapters 0 \
  'export VRXSIM_ADAPTERS=2; T -q --state state --device "#1" set TXCFG b7=1 &&
   T -q --state state --reset --device "#0" read TXCFG >/dev/null &&
   T -q --state state --device "#1" read TXCFG' \
  'has "^0x01 +TXCFG +0x80" out'
# A state file of the earlier format (keyed by handle) is refused with its
# line, not read as all zeros.
row state_of_the_earlier_format_is_refused 2 \
  'printf "# vrx5120 simulated chip\n0x00000001 00 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n" >state &&
   cp state before && T --state state read TXCFG' \
  'has "state:1: " && cmp -s state before && ! has TXCFG out'

# demo runs on a fresh simulated chip of its own, whatever FTCSPI is chosen
# and whatever state file the environment names.
row demo_on_another_ftcspi_tours_a_simulated_chip 0 \
  'VRXSIM_STATE=state vendor -q demo' \
  'has "verify: 6 registers written, all read back as written" out && [ ! -e state ]'

# ---- only an FTCSPI is taken for one -----------------------------------------
# A library chosen as the FTCSPI that is not one is refused with what it
# lacks, and no other FTCSPI is taken in its place (nothing is sent, no
# state kept).
partial=$(dirname "$vendor_dir")/partial-ftcspi/FTCSPI.dll
[ $windows = 1 ] || partial=$(dirname "$vendor_dir")/partial-ftcspi/libFTCSPI.so
row library_that_is_not_an_ftcspi_is_refused 3 \
  'VRXSIM_STATE=state T --ftcspi libz.so.1 set TXCFG b7=1' \
  'has "^vrx5120: libz.so.1 \(the FTCSPI library from --ftcspi\) is not an FTCSPI: it does not export ftcspi_write, ftcspi_read, ftcspi_get_num_devices, " &&
   [ ! -s out ] && [ ! -e state ]' \
  posix_only
row library_in_the_environment_that_is_not_an_ftcspi_is_refused 3 \
  'VRXSIM_STATE=state VRX5120_FTCSPI=libz.so.1 T devices' \
  'has "libz.so.1 \(the FTCSPI library from VRX5120_FTCSPI\) is not an FTCSPI" && [ ! -s out ]' \
  posix_only
# The transfers alone do not make one: the missing device functions are named.
row ftcspi_lacking_device_functions_is_refused 3 \
  'T --ftcspi "$partial" --handle 1 read TXCFG' \
  'has "is not an FTCSPI: it does not export (SPI_GetDeviceNameLocID, SPI_OpenEx, SPI_InitDevice|ftcspi_get_device_name_loc_id, ftcspi_open_ex, ftcspi_init_device)$" &&
   [ ! -s out ]'
# VRX5120.dll takes its FTCSPI by the name FTCSPI.dll: under another name
# the loader would find another FTCSPI.dll.
row ftcspi_under_another_file_name_is_refused 3 \
  'cp "$vendor_dir/FTCSPI.dll" other.dll && T --ftcspi other.dll devices' \
  'has "other.dll \(the FTCSPI library from --ftcspi\) is not named FTCSPI.dll" && [ ! -s out ]' \
  '[ $windows = 1 ]'

# ---- one state file, the tool and a plain C program --------------------------
row c_program_then_tool_share_the_state 0 \
  'C open write 0x01 0xb3 close && T -q --state state read TXCFG' \
  'has "^0x01 +TXCFG +0xb3 " out'
row tool_then_c_program_share_the_state 0 \
  'T -q --state state set TXCFG b7=1 b4_2=2 && C open expect 0x01 0x88 close' \
  'true'

# ---- an adapter another process holds ----------------------------------------
# HELD 'RUN': RUN while the C program holds adapter 0x101 of state; RUN's
# exit status.
HELD() {
  C open mark opened await go close &
  local pid=$!
  until [ -e opened ]; do sleep 0.1; done
  eval "$1"
  local status=$?
  touch go
  wait $pid
  return $status
}
# devices --probe reports it held, naming the holder, and does not wait for
# it.
row probe_reports_a_held_adapter 0 \
  'HELD "VRXSIM_STATE=state VRXSIM_WAIT=20 T devices --probe"' \
  'has "0x101 +no: .*is held by process [0-9]+ \\(sim_client" out'
row held_adapter_names_its_holder 6 \
  'HELD "VRXSIM_WAIT=0 T --state state read TXCFG"' \
  'has "adapter VRX5120 Sim A@0x101 is in use: .*is held by process [0-9]+ \\(sim_client"'

# ---- the simulator's settings ------------------------------------------------
# Numbers as the tool reads them: a leading 0 is decimal.
row simulator_location_with_a_leading_zero_is_decimal 0 \
  'VRXSIM_ADAPTERS="Bench A@0257" T devices' 'has "Bench A +0x101" out'
# A malformed setting refuses the open, naming the variable and the
# character: nothing runs with a default in its place.
row malformed_simulator_failure_plan_refuses_the_open 2 \
  'VRXSIM_FAIL=2:4x T --state state set TXCFG b7=1' \
  'has "VRXSIM_FAIL=2:4x: STATUS character 4 \\(.x.\\) is not a decimal digit" && [ ! -e state ]'
row malformed_simulator_adapters_refuse_the_open 2 \
  'VRXSIM_ADAPTERS="Bench A@0x10g" T --state state read TXCFG' \
  'has "VRXSIM_ADAPTERS=Bench A@0x10g: the location of .Bench A@0x10g. character 13 \\(.g.\\) is not a hexadecimal digit"'

# A journal left by a run that was killed is not taken into a state file
# removed since: the next run starts afresh and says what it discarded.
row journal_is_not_taken_into_a_removed_state_file 0 \
  'T -q --state state set TXCFG b7=1
   VRXSIM_STATE=state "$client" open write 0x01 0x11 mark left await never &
   pid=$!; until [ -e left ]; do sleep 0.1; done; kill -9 $pid; wait $pid
   rm state; T -q --state state read TXCFG' \
  'has "^0x01 +TXCFG +0x00 " out && has "journal of adapter @0x00000101 .* discarded"' \
  posix_only
# The lock file of a running host removed, and the adapter taken and saved by
# another program while the host is stopped: the host's next call fails (the
# run is then ended), and its close saves nothing over the other's
# registers.
row removed_lock_costs_the_holder_its_next_call 0 \
  'for ((i = 1; i <= 400; ++i)); do printf "0x01,%d\n" $((i % 256)); done >t.csv
   "${emulator[@]}" "$tool" --state state --sim-log calls.log apply t.csv \
     2>run.err & pid=$!
   until [ -s calls.log ]; do sleep 0.1; done
   kill -STOP $pid  # no transfer of the host in between
   rm state.@0x00000101.lock; C open write 0x03 0x33 close
   kill -CONT $pid
   for ((n = 0; n < 600; ++n)); do
     grep -q "load_excel failed" run.err && break; sleep 0.1
   done
   kill -TERM $pid; wait $pid; [ $? != 0 ]' \
  'has "load_excel failed: .*was removed while this process held the adapter, and another process has taken it and saved it since" run.err &&
   has "closing adapter .* failed: .* were not saved" run.err &&
   [ "$(tr -d "\r" <state | awk "\$1 ~ /0x00000101\$/ { print \$5 }")" = 33 ]' \
  posix_only

# With VRXSIM_STATE unset the simulated FTCSPI keeps the per-user state file
# the tool uses by default: what a C program (a VI) wrote shows in --sim read.
row c_program_and_tool_share_the_per_user_state 0 \
  'export XDG_STATE_HOME=$PWD/xdg; unset VRXSIM_STATE
   "${emulator[@]}" "$client" open write 0x01 0xb3 close && T -q --sim read TXCFG' \
  'has "^0x01 +TXCFG +0xb3 " out && [ -f xdg/vrx5120/sim-state ]' posix_only
# VRXSIM_STATE=private: a chip of each run alone, for the tool too.
row private_state_is_a_chip_of_the_run_alone 0 \
  'T -q --sim set TXCFG b7=1 && T -q --sim read TXCFG' \
  'has "^0x01 +TXCFG +0x00 " out && [ ! -e private ]'

# ---- descriptors, signals, output ------------------------------------------
row closed_standard_streams_take_no_file 0 \
  'T --state state --sim-log calls.log set TXCFG b7=1 <&- >&- 2>&-' \
  '! grep -rq "TXCFG: sent\|adapter .* open" . && [ "$(register_1)" = 80 ]' \
  unwrapped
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
  'has "bad\\\\nname\\\\x1b\\[31m\\.csv" && ! has "^name"'
row fifo_as_call_log_is_refused 2 \
  'mkfifo calls.fifo && timeout 20 "${emulator[@]}" "$tool" --state state --sim-log calls.fifo set TXCFG b7=1' \
  'has "calls.fifo: it is not a regular file" && [ ! -e state ]' posix_only

# ---- file names and words that are no UTF-8 (POSIX: a name is any bytes) ---
# Each is taken by its bytes, never as another name that shows the same
# (byte 0xe9 is no UTF-8; \xef\xbf\xbd is U+FFFD, what a lossy decoding
# would make of it), and shown escaped.
row device_named_not_utf8_opens_that_adapter 0 \
  'VRXSIM_ADAPTERS=$'"'"'Bench \xe9@0x101,Bench \xef\xbf\xbd@0x201'"'"' T --state state --device $'"'"'Bench \xe9'"'"' set TXCFG b7=1' \
  '[ "$(register_1)" = 80 ] && has "adapter Bench \\\\xe9@0x101 open"' posix_only
row word_not_utf8_is_shown_escaped 2 \
  'T --state state --sim-log calls.log set TXCFG $'"'"'b7=\xe9'"'"'' \
  'has "b7 value .\\\\xe9. is not a number" && nothing_sent' posix_only
row save_and_apply_of_names_not_utf8 0 \
  'mkdir $'"'"'d\xe9'"'"' && T --state state save $'"'"'d\xe9/t\xe9.csv'"'"' &&
   T --state state apply $'"'"'d\xe9/t\xe9.csv'"'"'' \
  'has "^d\\\\xe9/t\\\\xe9\.csv: 26 registers saved" out &&
   has "^d\\\\xe9/t\\\\xe9\.csv: 26 rows sent" out &&
   [ -s $'"'"'d\xe9/t\xe9.csv'"'"' ] && [ "$(ls -b d*/)" = "t\\351.csv" ]' posix_only
row save_over_a_state_file_named_not_utf8_is_refused 2 \
  'T --state $'"'"'s\xe9'"'"' set TXCFG b7=1 >/dev/null 2>&1 &&
   T --state $'"'"'s\xe9'"'"' --sim-log calls.log save $'"'"'./s\xe9'"'"'' \
  'has "the state file s\\\\xe9 is an input of this run" && nothing_sent' posix_only
row state_file_named_not_utf8_is_named_in_the_ftcspi_text 2 \
  'echo garbage >$'"'"'s\xe9'"'"' && T --state $'"'"'s\xe9'"'"' set TXCFG b7=1' \
  'has "\(FTCSPI: Device not opened: state file s\\\\xe9:1: no .vrx5120-sim-state 2. header"' posix_only
row html_over_a_library_named_not_utf8_is_refused 2 \
  'cp "$(dirname "$tool")/libVRX5120.so" $'"'"'l\xe9.so'"'"' && cp $'"'"'l\xe9.so'"'"' before &&
   T --library $'"'"'./l\xe9.so'"'"' --state state --sim-log calls.log read --all --html $'"'"'l\xe9.so'"'"'' \
  'has "cannot write register page l\\\\xe9\.so: it is the VRX5120 library of this run" &&
   cmp -s $'"'"'l\xe9.so'"'"' before && nothing_sent' posix_only

# ---- what was sent, on any FTCSPI --------------------------------------------
row minus_reports_its_bytes_on_a_vendor_ftcspi 0 'vendor set minus b1=1 b0=1' \
  'has "^minus: sent 0x0f 0x03$" out'
row dac_current_reports_its_bytes_on_a_vendor_ftcspi 0 \
  'vendor set DAC_Current DACTest2.b4_1=0xff' \
  'has "^DAC_Current: sent 0x10 0x00; 0x11 0x00; 0x12 0x00; 0x13 0xfe; 0x14 0x00; 0x19 0x00$" out &&
   has "DACTest2.b4_1: 255 does not fit its 4 bits: 15 was sent in them, and DACTest2.b7_5 went out as 7" out'

echo "$name: no such row" >&2
exit 1
