# Sourced by make_man_page.sh and make_completion.sh: the tool's own help,
# as a user anywhere would read it. tool_help [COMMAND] prints the help of the
# tool or of one command; tool_commands the command names, from the help's
# "Subcommands:" list. $tool is the program, with $emulator (words) to run it.
# The help names the machine's own places (the state file's default under
# the home folder, the FTCSPI found here): the home folder is shown as ~
# (the user's %LOCALAPPDATA% on Windows, which wine sets whatever the
# environment says), the line of what was found here is left out.
tool_help() {
  env -u XDG_STATE_HOME -u VRX5120_FTCSPI -u VRX5120_LIBRARY HOME=/HOME \
    $emulator "$tool" "$@" --help | tr -d '\r' |
    sed -e 's|/HOME/|~/|g' -e '/^Here\( by default\)\{0,1\}: /d' \
      -e 's|[A-Z]:\\users\\[^\\]*\\AppData\\Local\\|%LOCALAPPDATA%\\|g'
}

# The lists are read to the end: an awk that left early would end the
# program writing into the pipe with SIGPIPE, and fail the pipeline.
tool_commands() {
  tool_help | awk '/^Subcommands:$/ { on = 1; next }
    on && /^$/ { on = 0 }
    on && /^  [a-z]/ { print $1 }'
}
