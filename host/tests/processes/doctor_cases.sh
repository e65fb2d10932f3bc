#!/usr/bin/env bash
# vrx5120 doctor on the FTCSPI on libftdi1 over a system tree of the test's
# own (VRX5120_SYSTEM_ROOT: sysfs, device nodes, /proc, udev rules,
# /etc/group), and on the simulated chip. The access cases run as an
# unprivileged user (setpriv), since root may open any node. Each case_NAME
# function is one CTest test; 77 skips it.
# Usage: doctor_cases.sh CASE TOOL WORK FTDI_FTCSPI RULES
set -uo pipefail
name=$1 tool=$2 work=$3 ftdi=$4 rules=$5
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
chmod 755 "$work"
root=$work/root

fail() {
  echo "$name: $*" >&2
  for file in out err; do
    [ -f "$file" ] && { echo "--- $file:" >&2; cat "$file" >&2; }
  done
  exit 1
}

# An adapter in sysfs: BUSPATH VID PID BCD DEVNUM [INTERFACES]; each
# interface with ftdi_sio bound and its ttyUSB.
plug() {
  local path=$1 vid=$2 pid=$3 bcd=$4 devnum=$5 interfaces=${6:-1} i
  local dir=$root/sys/bus/usb/devices/$path
  mkdir -p "$dir" "$root/dev/bus/usb/001" "$root/sys/bus/usb/drivers/ftdi_sio"
  echo "$vid" >"$dir/idVendor"
  echo "$pid" >"$dir/idProduct"
  echo "$bcd" >"$dir/bcdDevice"
  echo 1 >"$dir/busnum"
  echo "$devnum" >"$dir/devnum"
  echo "FT0000$devnum" >"$dir/serial"
  echo "Dual RS232-HS" >"$dir/product"
  for ((i = 0; i < interfaces; i++)); do
    mkdir -p "$dir:1.$i/ttyUSB$i"
    ln -s ../../drivers/ftdi_sio "$dir:1.$i/driver"
  done
  # A node only root may open.
  : >"$root/dev/bus/usb/001/$(printf %03d "$devnum")"
  chmod 600 "$root/dev/bus/usb/001/$(printf %03d "$devnum")"
}

install_rule() {
  mkdir -p "$root/etc/udev/rules.d"
  cp "$rules" "$root/etc/udev/rules.d/"
}

# GROUP_LINE for /etc/group.
groups_file() {
  mkdir -p "$root/etc"
  printf '%s\n' "$@" >"$root/etc/group"
}

doctor() {
  VRX5120_SYSTEM_ROOT=$root "$tool" --ftcspi "$ftdi" doctor "$@" >out 2>err
}

# Runs doctor as nobody, with the supplementary groups given (none: none).
doctor_as_nobody() {
  local groups=$1
  shift
  [ "$(id -u)" = 0 ] || exit 77
  local who=(--reuid=65534 --regid=65534 --clear-groups)
  [ -n "$groups" ] && who=(--reuid=65534 --regid=65534 --groups="$groups")
  chmod -R a+rX "$root"
  VRX5120_SYSTEM_ROOT=$root setpriv "${who[@]}" "$tool" --ftcspi "$ftdi" \
    doctor "$@" >out 2>err
}

expect_status() {
  [ "$1" = "$2" ] || fail "exit status $1, expected $2"
}

expect_out() {
  grep -qF -- "$1" out || fail "no '$1' in the output"
}

# The adapter listed from sysfs, its channels and locations as FTCSPI
# gives them, its serial port free; then FTCSPI (on a machine without the
# adapter) lists none.
case_bus_listing() {
  plug 1-2 0403 6010 0700 5 2
  groups_file "plugdev:x:46:"
  doctor
  expect_status $? 6
  expect_out "1-2  0403:6010 FT2232H  serial FT00005  \"Dual RS232-HS\"  channels A (0x1200001) B (0x1200002)"
  expect_out "ok access: "
  expect_out "/dev/ttyUSB1 (1-2 interface 1, ftdi_sio)"
  expect_out "FAILED listing: FTCSPI lists no adapter"
}

# Other IDs only through VRX5120_FTDI_IDS; an FT232H there has channel A.
case_own_ids() {
  plug 1-3.1 1234 abcd 0900 7
  doctor
  expect_status $? 10
  expect_out "to do: plug the adapter in"
  VRX5120_FTDI_IDS=1234:abcd doctor
  expect_status $? 6
  expect_out "1-3.1  1234:abcd FT232H  serial FT00007"
  expect_out "channels A (0x1310001)"
}

# A serial program holding the port is named.
case_port_held() {
  plug 1-2 0403 6014 0900 5
  mkdir -p "$root/proc/4242/fd"
  echo minicom >"$root/proc/4242/comm"
  ln -s /dev/ttyUSB0 "$root/proc/4242/fd/3"
  doctor
  expect_status $? 15
  expect_out "/dev/ttyUSB0 of adapter 1-2 (interface 0) is open in minicom (pid 4242)"
}

case_no_udev_rule() {
  plug 1-2 0403 6010 0500 5
  groups_file "plugdev:x:46:"
  doctor_as_nobody ""
  expect_status $? 11
  expect_out "nobody has no read-write access to it, and no udev rule names 0403:6010"
  expect_out "to do: install the udev rule: sudo cp "
  expect_out "60-vrx5120-ftdi.rules /etc/udev/rules.d/"
  # The same as JSON, and nothing changed: the command is printed only.
  doctor_as_nobody "" --json
  expect_status $? 11
  python3 -c '
import json, sys
d = json.load(open("out"))
assert d["result"] == "failed" and d["exit_status"] == 11, d
assert d["checks"][-1]["check"] == "access", d
assert "udevadm" in d["to_do"], d
' || fail "JSON"
  [ ! -e "$root/etc/udev/rules.d" ] || fail "doctor installed a rule"
}

case_not_in_group() {
  plug 1-2 0403 6010 0500 5
  install_rule
  # A rule of another package, read first, that names the IDs but gives no
  # group.
  echo 'ATTR{idVendor}=="0403", ATTR{idProduct}=="6010", ENV{ID_OTHER}="1"' \
    >"$root/etc/udev/rules.d/40-other.rules"
  groups_file "plugdev:x:46:someone"
  doctor_as_nobody ""
  expect_status $? 12
  expect_out "to do: sudo usermod -aG plugdev nobody, then log out and in again"
}

case_log_out_needed() {
  plug 1-2 0403 6010 0500 5
  install_rule
  groups_file "plugdev:x:46:someone,nobody"
  doctor_as_nobody ""
  expect_status $? 13
  expect_out "nobody was added to the group plugdev after this login began"
}

case_rule_not_applied() {
  plug 1-2 0403 6010 0500 5
  install_rule
  groups_file "plugdev:x:46:nobody"
  doctor_as_nobody 46
  expect_status $? 14
  expect_out "to do: sudo udevadm control --reload && sudo udevadm trigger"
}

case_no_ftcspi() {
  "$tool" --ftcspi "$work/none/libFTCSPI.so" doctor >out 2>err
  expect_status $? 3
  expect_out "FAILED FTCSPI library: "
  expect_out "to do: choose an FTCSPI library with --ftcspi"
  expect_out "; for a real adapter give --ftcspi $ftdi, the FTCSPI on libftdi1"
}

# The simulated chip: no USB checks, and the write test leaves register
# 0x07 as it was.
case_simulated_chip() {
  "$tool" --sim --state "$work/state" set PHINCO b15_0=0x1234 >/dev/null 2>&1 ||
    fail "set PHINCO"
  "$tool" --sim --state "$work/state" doctor --write-test >out 2>err
  expect_status $? 0
  expect_out "skipped USB checks: the simulated chip has no USB adapter"
  expect_out "ok write test: register 0x07: wrote 0xcb, read 0xcb, then 0x34 restored"
  grep -q "outputs' phase may move" err || fail "no warning before the write"
  "$tool" --sim --state "$work/state" -q read PHINCO >out 2>err
  expect_out "0x1234"
}

# A build tree's tool takes the simulated chip when no FTCSPI is given: the
# checks pass, and the last line says that no adapter was checked and which
# FTCSPI drives one (the build's FTCSPI on libftdi1), in the JSON too.
case_default_is_simulated() {
  local note="every check passed on the simulated chip; no adapter was checked: for a real adapter give --ftcspi $ftdi, the FTCSPI on libftdi1 (an install's default)"
  VRXSIM_STATE=private "$tool" doctor >out 2>err
  expect_status $? 0
  expect_out "(the simulated chip)"
  [ "$(tail -n 1 out)" = "$note" ] || fail "last line not: $note"
  VRXSIM_STATE=private "$tool" doctor --json >out 2>err
  expect_status $? 0
  NOTE=$note python3 -c '
import json, os
d = json.load(open("out"))
assert d["result"] == "passed" and d["exit_status"] == 0, d
assert d["note"] == os.environ["NOTE"] and d["to_do"] is None, d
assert d["checks"][0]["simulated"] is True, d
' || fail "JSON"
  # On the FTCSPI on libftdi1 no such note: it fails first without adapter.
  doctor --json
  python3 -c '
import json
assert json.load(open("out"))["note"] is None
' || fail "a note on the FTCSPI on libftdi1"
}

# A transfer of the simulated chip fails: --sim-fail N:4 makes the Nth an
# I/O error. The read-back is transfers 1 to 27, the write test's write,
# read, restoring write and read 28 to 31.
case_simulated_transfer_fails() {
  local row fail options status line
  for row in "1:4||19|FAILED read-back: read_reg failed: FTCSPI status 4" \
    "28:4|--write-test|19|FAILED write test: load_excel failed: FTCSPI status 4" \
    "30:4|--write-test|22|FAILED write test: register 0x07: wrote 0xff, read 0xff, but 0x00 did not come back"; do
    IFS='|' read -r fail options status line <<<"$row"
    rm -f "$work/state"
    # shellcheck disable=SC2086  # no options, or one
    "$tool" --sim --state "$work/state" --sim-fail "$fail" doctor $options \
      >out 2>err
    expect_status $? "$status"
    expect_out "$line"
  done
}

"case_$name"
