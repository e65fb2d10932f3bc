
# The completion function (the lists above come from the help): commands and
# options; after `set` its blocks, then the block's fields not yet given, as
# FIELD=; after `read` the register and block names; file names for the
# other commands' arguments and the values of options that take a FILE.
_vrx5120_files() {
  compopt -o filenames 2>/dev/null || true
  mapfile -t COMPREPLY < <(compgen -f -- "$1")
}

_vrx5120() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev="" option=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  # bash splits NAME=VALUE at the '=' into three words.
  if [[ $cur == = ]]; then
    option=$prev cur=""
  elif [[ $prev == = ]] && ((COMP_CWORD > 1)); then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  if [ -n "$option" ]; then
    [[ " $_vrx5120_file_valued " == *" $option "* ]] && _vrx5120_files "$cur"
    return 0
  fi

  # The command, and its arguments before the word being completed.
  local i word command="" args=()
  for ((i = 1; i < COMP_CWORD; ++i)); do
    word=${COMP_WORDS[i]}
    if [[ ${COMP_WORDS[i + 1]:-} == = ]]; then
      [[ -n $command && $word != -* ]] && args+=("$word")
      ((i += 2))
    elif [[ " $_vrx5120_valued " == *" $word "* ]]; then
      ((i += 1))
    elif [[ $word == -* ]]; then
      continue
    elif [ -z "$command" ]; then
      [[ " $_vrx5120_commands " == *" $word "* ]] && command=$word
    else
      args+=("$word")
    fi
  done

  if [[ " $_vrx5120_valued " == *" $prev "* ]]; then
    # A file for FILE options; an adapter's name, a clock or a number is
    # the user's to type.
    [[ " $_vrx5120_file_valued " == *" $prev "* ]] && _vrx5120_files "$cur"
  elif [[ $cur == -* ]]; then
    # The tool's own options are taken after the command too; each once
    # (--help is both).
    mapfile -t COMPREPLY < <(compgen -W "$( ([ -z "$command" ] ||
      _vrx5120_command_options "$command"; echo "$_vrx5120_global_options") |
      tr ' ' '\n' | sort -u)" -- "$cur")
  elif [ -z "$command" ]; then
    mapfile -t COMPREPLY < <(compgen -W "$_vrx5120_commands" -- "$cur")
  elif [ "$command" = set ]; then
    if [ ${#args[@]} -eq 0 ]; then
      mapfile -t COMPREPLY < <(compgen -W "$_vrx5120_set_blocks" -- "$cur")
    else
      local field left=()
      for field in $(_vrx5120_fields "${args[0]}"); do
        [[ " ${args[*]:1} " == *" $field "* ]] || left+=("$field=")
      done
      mapfile -t COMPREPLY < <(compgen -W "${left[*]}" -- "$cur")
      compopt -o nospace 2>/dev/null || true
    fi
  elif [ "$command" = read ]; then
    [ ${#args[@]} -gt 0 ] ||
      mapfile -t COMPREPLY < <(compgen -W "$_vrx5120_read_names" -- "$cur")
  elif [[ " $_vrx5120_file_commands " == *" $command "* ]]; then
    _vrx5120_files "$cur"
  fi
  return 0
}
complete -F _vrx5120 vrx5120
