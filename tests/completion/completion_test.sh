#!/usr/bin/env bash
# Drives the bash completion of calltab as bash does (COMP_WORDS, COMP_CWORD, COMPREPLY),
# without the bash-completion package, and checks the zsh completion's syntax where zsh is.
# Usage: completion_test.sh COMPLETION_DIR CALLTAB
set -u
dir=$(realpath "$1")
calltab=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
# shellcheck source=/dev/null
source "$dir/calltab.bash"

# A tariff here and another in a folder of its own; lower-case keys, CR LF, and CR alone.
printf 'LOGFILE FD.LOG\r\nZONE REGION\r\nNUM 99\r\nEND\r\nzone longdist ; far away\r\nEND\r\nZONE RELAY\r\nEND\r\n' > CALLTAB.CFG
mkdir other
printf 'zone DE-FAR\rEND\rZONE AVERYLONGZONENAME\rEND\r' > other/TARIFF.CFG
printf 'x' > fd.log

passed=0
failed=0
# verdict NAME EXPECTED GOT: counts the case, and shows it when GOT is not EXPECTED.
verdict() {
  if [ "$3" == "$2" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED  $1"
    echo "  expected: $(tr '\n' ' ' <<<"$2")"
    echo "  got:      $(tr '\n' ' ' <<<"$3")"
  fi
}
# check EXPECTED WORDS...: completes the last of WORDS (the word being written) and compares
# the sorted replies, one a line, with EXPECTED.
check() {
  local expected=$1
  shift
  COMP_WORDS=(calltab "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  local errors
  errors=$(_calltab 2>&1 >/dev/null)
  _calltab 2>/dev/null
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort)
  [ ${#COMPREPLY[@]} -eq 0 ] && got=''
  verdict "calltab $*|" "$expected" "$got${errors:+ (stderr: $errors)}"
}
lines() { printf '%s\n' "$@" | LC_ALL=C sort; }

# Every option: the original words and the long options.
check "$(lines -X1 -X0 -R -S -F -FROM -T -TO -Z -ZONE -U -UPDATE -I -H -HELP -SUM -CSV -JSON -HTML -CHECK \
  --mailer-stopped --received --sent --totals-only --no-costs --from= --to= --days= --zone= --update \
  --summary --csv --html --json --check --config= --log= -q --quiet --help --version)" ''
# Every option that calltab's own --help lists, short and long, is offered: an option added
# to the program is missed by no completion.
listed=$("$calltab" --help | grep -oE '(^|[ ,])--?[A-Za-z][-A-Za-z0-9]*=?' | tr -d ' ,' | grep -vx -- '-Number' | LC_ALL=C sort -u)
offered=$(COMP_WORDS=(calltab ''); COMP_CWORD=1; COMPREPLY=(); _calltab; printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort -u)
verdict "calltab --help's options are all offered" "" "$(LC_ALL=C comm -23 <(echo "$listed") <(echo "$offered"))"
[ -n "$listed" ] || verdict "calltab --help lists options" "some" ""
# And every one has its entry in zsh's: '-SUM[...]', or one of the group {-q,--quiet}.
unlisted=$(for option in $listed; do grep -qE "['{,]${option}[[,}]" "$dir/_calltab" || echo "$option"; done)
verdict "calltab --help's options are all in _calltab" "" "$unlisted"
check "$(lines --received --sent --totals-only --no-costs --from= --to= --days= --zone= --update \
  --summary --csv --html --json --check --config= --log= --quiet --help --version --mailer-stopped)" --
check "$(lines -S -SUM)" -S
check "$(lines -CSV -CHECK)" -R -C
check "$(lines -H -HELP -HTML)" -H
check "$(lines --config=)" --conf
# The zones of ./CALLTAB.CFG after -Z and --zone, in any of the forms bash gives them.
check "$(lines REGION LONGDIST RELAY)" -Z ''
check "$(lines REGION RELAY)" -X1 -Z RE
check "$(lines REGION RELAY)" -Z re
check "$(lines LONGDIST)" -zone lo
check "$(lines LONGDIST)" --zone L
check "$(lines --zone=REGION --zone=RELAY)" --zone=R
check "$(lines REGION LONGDIST RELAY)" --zone =
check "$(lines RELAY)" --zone = REL
# The zones of the tariff that --config names, whichever form it takes.
check "$(lines AVERYLONGZONE DE-FAR)" --config=other/TARIFF.CFG -Z ''
check "$(lines --zone=DE-FAR)" --config other/TARIFF.CFG --zone=D
check "$(lines DE-FAR)" --config = other/TARIFF.CFG -Z D
# A zone name is offered as the tariff writes it: never expanded, never run as a command.
printf 'ZONE $((6*7))\nEND\nZONE ${HOME}\nEND\nZONE $(MARK)\nEND\n' > other/MARKED.CFG
printf 'zone a'"'"'b"c\nEND\nZONE $(X\nEND\nZONE X\nEND\nZONE *\nEND\n' > other/QUOTES.CFG
MARK() { touch "$work/ran"; }
check "$(lines '$((6*7))' '${HOME}' '$(MARK)')" --config=other/MARKED.CFG -Z ''
check "$(lines '$((6*7))' '$(MARK)')" --config=other/MARKED.CFG --zone '$('
verdict "a zone name ran no command" "" "$(ls "$work/ran" 2>/dev/null)"
check "$(lines "A'B\"C" '$(X' X '*')" --config=other/QUOTES.CFG -Z ''
unset -f MARK
# No tariff, no zone, and no word on stderr.
check '' --config=other/NONE.CFG -Z ''
# A file after --config and --log; nothing after a date or a day count.
check "$(lines --config=other)" --config=o
check "$(lines fd.log)" --log f
check '' -F ''
check '' -TO ''
check '' --days=
check "$(lines -R)" -F 1/1/92 -R

# zsh_zones EXPECTED WORDS...: the zone names zsh's completion offers for the last of WORDS, with
# compadd standing in for zsh's own, which only a completion widget may call.
zsh_zones() {
  local expected=$1 got
  shift
  got=$(zsh -f -c 'compadd() { print -l -- ${(P)argv[-1]}; }
    _arguments() { :; }
    source "$1"; shift
    words=(calltab "$@"); CURRENT=$#words
    _calltab_zones' zsh "$dir/_calltab" "$@" 2>&1 | LC_ALL=C sort)
  verdict "zsh: calltab $*|" "$expected" "$got"
}
if command -v zsh >/dev/null; then
  if zsh -n "$dir/_calltab"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED  zsh -n _calltab"; fi
  zsh_zones "$(lines REGION LONGDIST RELAY)" -Z ''
  zsh_zones "$(lines AVERYLONGZONE DE-FAR)" --config=other/TARIFF.CFG --zone=
  zsh_zones "$(lines DE-FAR AVERYLONGZONE)" --config other/TARIFF.CFG -Z ''
  # Split at blanks only, as calltab reads the line: a ";" or a quote in a name is the name's.
  printf 'ZONE a;b\nEND\n' >> other/QUOTES.CFG
  zsh_zones "$(lines "A'B\"C" '$(X' X '*' 'A;B')" --config=other/QUOTES.CFG -Z ''
else
  echo "zsh is not installed: the zsh completion's syntax is not checked"
fi
echo "completion: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
