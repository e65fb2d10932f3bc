#!/usr/bin/env bash
# Writes the tool's man page (roff) and the same as an HTML page from its
# own help: the whole tool's, then each command's, verbatim, so that the page
# says what the program says.
# Usage: make_man_page.sh TOOL VERSION MAN_PAGE HTML_PAGE [EMULATOR...]
set -euo pipefail
tool=$1 version=$2 man=$3 html=$4
shift 4
emulator="$*"
. "$(dirname "$0")/tool_help.sh"

help=$(tool_help)
commands=$(tool_commands)
[ -n "$commands" ] || { echo "make_man_page: no commands in the help" >&2; exit 1; }
summary=$(head -n 1 <<<"$help" | sed 's/^vrx5120: //')

# roff: backslashes and hyphens escaped, no line taken for a request.
roff() { sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"; }
{
  echo ".TH VRX5120 1 \"\" \"vrx5120 $version\" \"User Commands\""
  echo ".SH NAME"
  echo "vrx5120 \\- $(roff <<<"$summary")"
  echo ".SH SYNOPSIS"
  echo ".B vrx5120"
  echo "[\\fIOPTIONS\\fR] [\\fICOMMAND\\fR [\\fICOMMAND OPTIONS\\fR] [\\fIARGUMENTS\\fR]]"
  echo ".SH DESCRIPTION"
  echo ".nf"
  tail -n +2 <<<"$help" | roff
  echo ".fi"
  echo ".SH COMMANDS"
  for command in $commands; do
    echo ".SS \"vrx5120 $command\""
    echo ".nf"
    tool_help "$command" | roff
    echo ".fi"
  done
} >"$man.new"
mv "$man.new" "$man"

escape() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g'; }
{
  echo '<!DOCTYPE html>'
  echo '<html lang="en"><head><meta charset="utf-8">'
  echo "<title>vrx5120(1): $(escape <<<"$summary")</title>"
  echo '<style>body{font-family:sans-serif;max-width:60em;margin:2em auto;padding:0 1em}pre{background:#f6f6f6;padding:1em;overflow-x:auto}</style>'
  echo '</head><body>'
  echo "<h1>vrx5120(1), version $version</h1>"
  echo "<p>$(escape <<<"$summary")</p>"
  echo '<p>Commands:'
  for command in $commands; do echo " <a href=\"#$command\">$command</a>"; done
  echo '</p>'
  echo "<pre>$(tail -n +2 <<<"$help" | escape)</pre>"
  for command in $commands; do
    echo "<h2 id=\"$command\">vrx5120 $command</h2>"
    echo "<pre>$(tool_help "$command" | escape)</pre>"
  done
  echo '</body></html>'
} >"$html.new"
mv "$html.new" "$html"
