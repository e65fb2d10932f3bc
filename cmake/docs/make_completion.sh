#!/usr/bin/env bash
# Writes the tool's bash completion from its own help: the commands, every
# option (and which take a value), and the blocks with their fields, as the
# help lists them from the register description. Nothing here names one.
# Usage: make_completion.sh TOOL OUTPUT [EMULATOR...]
set -euo pipefail
tool=$1 out=$2
shift 2
emulator="$*"
here=$(dirname "$0")
. "$here/tool_help.sh"

# The options of one help text, on one line each: NAME [value [file]].
options_of() {
  awk '/^Options:$/ { on = 1; next }
    on && /^$/ { on = 0 }
    on && /^  -/ {
      n = split($1, names, ",")
      valued = ($2 ~ /^[A-Z]+$/) ? " value" : ""
      if ($2 == "FILE") valued = valued " file"
      for (i = 1; i <= n; ++i) print names[i] valued
    }'
}
# A section's first column (the names) and, with fields, the rest: "NAME
# word..." per name, continuation lines joined to their name.
section_of() {
  awk -v title="$1" -v skip="$2" '
    index($0, title) == 1 { on = 1; next }
    on && /^$/ { on = 0 }
    on && /^  [^ ]/ { if (name != "") print name line; name = $1; line = ""
      for (i = 2; i <= NF; ++i) if (!(skip && i == 2)) line = line " " $i
      next }
    on && /^   / { for (i = 1; i <= NF; ++i) line = line " " $i }
    END { if (name != "") print name line }'
}
words() { tr '\n' ' ' | sed 's/ *$//'; }

help=$(tool_help)
commands=$(tool_commands | words)
[ -n "$commands" ] || { echo "make_completion: no commands in the help" >&2; exit 1; }
{
  echo "# bash completion of vrx5120, generated from its help; do not edit."
  echo "_vrx5120_commands='$commands'"
  echo "_vrx5120_global_options='$(options_of <<<"$help" | cut -d' ' -f1 | words)'"
  echo "_vrx5120_valued='$( (options_of <<<"$help"
    for command in $commands; do tool_help "$command" | options_of; done) |
    awk '$2 == "value" { print $1 }' | sort -u | words)'"
  # Of those, the ones that take a file (FILE in the help); the others take
  # a name or a number, which no file name completes.
  echo "_vrx5120_file_valued='$( (options_of <<<"$help"
    for command in $commands; do tool_help "$command" | options_of; done) |
    awk '$3 == "file" { print $1 }' | sort -u | words)'"
  # Commands with arguments (file names, but for set's and read's).
  echo "_vrx5120_file_commands='$(for command in $commands; do
    # grep reads to the end (-q would leave early: SIGPIPE under pipefail)
    tool_help "$command" | grep '^Positionals:$' >/dev/null && echo "$command"
  done | words)'"
  echo "_vrx5120_command_options() {"
  echo "  case \$1 in"
  for command in $commands; do
    echo "  $command) echo '$(tool_help "$command" | options_of | cut -d' ' -f1 | words)' ;;"
  done
  echo "  esac"
  echo "}"
  # set BLOCK FIELD=VALUE...; read NAME (a register's block, or a block).
  set_help=$(tool_help set)
  read_help=$(tool_help read)
  echo "_vrx5120_set_blocks='$(section_of "Blocks and their fields" 0 <<<"$set_help" | cut -d' ' -f1 | words)'"
  echo "_vrx5120_read_names='$(section_of "Blocks and the fields" 0 <<<"$read_help" | cut -d' ' -f1 | words)'"
  echo "_vrx5120_fields() {"
  echo "  case \$1 in"
  section_of "Blocks and their fields" 0 <<<"$set_help" |
    while read -r block fields; do echo "  $block) echo '$fields' ;;"; done
  echo "  esac"
  echo "}"
  cat "$here/vrx5120_completion.bash"
} >"$out.new"
mv "$out.new" "$out"
