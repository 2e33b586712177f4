# bash completion for calltab: every option, and after -Z or --zone the zone names of the
# tariff in use (./CALLTAB.CFG, or the file that --config names on the line).
# Installed as share/bash-completion/completions/calltab; it needs nothing of the
# bash-completion package.

# The original words, then the long options.
_calltab_options=(-X1 -X0 -R -S -F -FROM -T -TO -Z -ZONE -U -UPDATE -I -H -HELP -SUM -CSV -JSON -HTML -CHECK
  --mailer-stopped --received --sent --totals-only --no-costs --from= --to= --days= --zone= --update --summary
  --csv --html --json --check --config= --log= -q --quiet --help --version)

# The tariff the line names with --config=FILE or --config FILE, else ./CALLTAB.CFG.
_calltab_tariff() {
  local file=CALLTAB.CFG i word
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == --config=?* ]]; then
      file=${word#--config=}
    elif [[ $word == --config ]]; then
      # "--config FILE", or "--config = FILE" where = breaks words
      if [[ ${COMP_WORDS[i + 1]} == = ]]; then file=${COMP_WORDS[i + 2]}; else file=${COMP_WORDS[i + 1]}; fi
    fi
  done
  printf '%s\n' "$file"
}

# The zone names of a tariff file, as calltab reads them: upper-cased and cut to 13
# characters, from lines ended by CR LF, LF or CR.
_calltab_zones() {
  local file=$1 key name rest IFS=$' \t'
  [[ -f $file && -r $file ]] || return 0
  while read -r key name rest; do
    [[ ${key^^} == ZONE && -n $name ]] && printf '%s\n' "${name:0:13}"
  done < <(tr '\r' '\n' <"$file")
}

_calltab() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev='' before=''
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  ((COMP_CWORD > 1)) && before=${COMP_WORDS[COMP_CWORD - 2]}
  COMPREPLY=()
  # The option whose value is being written, and the value so far: "--zone=RE" is one word
  # where = does not break words, and "--zone" "=" "RE" where it does.
  local option=$prev value=$cur lead=''
  if [[ $cur == --*=* ]]; then
    option=${cur%%=*} value=${cur#*=} lead=${cur%%=*}=
  elif [[ $cur == = && $prev == --* ]]; then
    option=$prev value=''
  elif [[ $prev == = && $before == --* ]]; then
    option=$before
  elif [[ $cur == -* ]]; then
    option=''
  fi
  local -a found=()
  local IFS=$'\n'
  case $option in
    -Z | -z | -ZONE | -zone | --zone)
      # Matched as text: compgen -W would expand a name of the tariff, and run a $(...) in it.
      local zone
      while IFS= read -r zone; do
        [[ $zone == "${value^^}"* ]] && found+=("$zone")
      done < <(_calltab_zones "$(_calltab_tariff)" | tr '[:lower:]' '[:upper:]')
      ;;
    --config | --log)
      mapfile -t found < <(compgen -f -- "$value")
      ;;
    -F | -f | -FROM | -from | -T | -t | -TO | -to | --from | --to | --days)
      return 0  # a date or a day count
      ;;
    *)
      mapfile -t found < <(compgen -W "${_calltab_options[*]}" -- "$cur")
      lead=''
      # An option that takes its value after = is completed up to it.
      [[ ${#found[@]} -eq 1 && ${found[0]} == *= ]] && compopt -o nospace 2>/dev/null
      ;;
  esac
  local entry
  for entry in "${found[@]}"; do COMPREPLY+=("$lead$entry"); done
  return 0
}

complete -F _calltab calltab
