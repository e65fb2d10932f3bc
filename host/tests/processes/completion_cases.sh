#!/usr/bin/env bash
# The generated bash completion, as bash calls it: COMP_WORDS and COMP_CWORD
# set, the function run, COMPREPLY compared with what must be offered.
# Usage: completion_cases.sh COMPLETION_FILE TOOL WORK
set -uo pipefail
completion=$1 tool=$2 work=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
# shellcheck source=/dev/null
. "$completion" || { echo "cannot load $completion" >&2; exit 1; }
[ "$(complete -p vrx5120)" = "complete -F _vrx5120 vrx5120" ] ||
  { echo "no completion registered for vrx5120" >&2; exit 1; }
touch table.csv tabs.txt
mkdir tables

failed=0
# check WORDS EXPECTED: WORDS as bash splits the line after "vrx5120" (a
# NAME=VALUE is three words, "=" the middle one; a line ending in a space
# completes an empty word); EXPECTED the replies, in any order.
check() {
  local words got want
  read -ra words <<<"vrx5120 $1"
  [[ $1 == *" " || -z $1 ]] && words+=("")
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMP_LINE="vrx5120 $1"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _vrx5120
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  want=$(printf '%s\n' $2 | sort | tr '\n' ' ')
  if [ "$got" != "$want" ]; then
    echo "vrx5120 $1<TAB>: offered '$got', expected '$want'" >&2
    failed=1
  fi
}

# Every command the help lists, and nothing else, for the first word.
commands=$("$tool" --help | awk '/^Subcommands:$/ { on = 1; next }
  on && /^$/ { on = 0 } on { print $1 }')
[ -n "$commands" ] || { echo "no commands in the help" >&2; exit 1; }
check "" "$commands"
while IFS='|' read -r words expected; do
  check "$words" "$expected"
done <<'ROWS'
a|apply
s|save set
--s|--sim --spi-clock --state --sim-log --sim-fail
-q s|save set
--state read s|save set
--state = t|table.csv tables tabs.txt
--state t|table.csv tables tabs.txt
apply tabl|table.csv tables
write tabs|tabs.txt
apply --v|--verify --version
apply --verify --qu|--quiet
devices --p|--probe
set T|TXCFG
set D|DAC_A_CFG DAC_B_CFG DAC_A_AUX DAC_B_AUX DAC_Current
set TXCFG |b7= b6= b5= b4_2= b1_0=
set TXCFG b7 = 1 b|b6= b5= b4_2= b1_0=
set TXCFG b7 = |
set --json FREQNCO |frequency= clock= multiplier_code=
set DAC_Current PLLTest.b|PLLTest.b7= PLLTest.b6=
set PHINCO b15_0 = 1 |
read P|PLLCFG PHINCO PLLTest
read Functional_test |
read --a|--all
read --all --html ta|table.csv tables tabs.txt
read --html ta P|PLLCFG PHINCO PLLTest
apply t.csv --verify --ht|--html
--device x read D|DAC_A_CFG DAC_B_CFG DACTest0 DACTest1 DACTest2 DACTest3 DAC_A_AUX DAC_B_AUX DAC_Current
--device t|
--device = t|
--spi-clock t|
--handle t|
--library t|table.csv tables tabs.txt
doctor --he|--help
apply --he|--help
ROWS
exit $failed
