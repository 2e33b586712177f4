#!/usr/bin/env bash
# Makes the seed corpora in fuzz/corpus/ from the test fixtures: the example, the
# end-to-end cases, and words of the unit tests.
set -euo pipefail
cd "$(dirname "$0")/.."
out=fuzz/corpus
rm -rf "$out"
mkdir -p "$out"/{text_file,numeric_value,configuration,command_line,program,stretch_scan}
n=0
add_case() {  # args-file config log
  local args=$1 cfg=$2 log=$3
  n=$((n + 1))
  local line=""
  [ -f "$args" ] && line=$(paste -sd' ' "$args")
  { printf '%s' "$line"; printf '\xff\xfe'; [ -f "$cfg" ] && cat "$cfg"; printf '\xff\xfe'; [ -f "$log" ] && cat "$log"; } > "$out/program/case$n"
  { printf '\x17\x01'; cat "$out/program/case$n"; } > "$out/stretch_scan/case$n"
  [ -f "$cfg" ] && cp "$cfg" "$out/configuration/case$n"
  [ -f "$log" ] && { printf '\x07\x03'; cat "$log"; } > "$out/text_file/case$n"
  { printf '\x02\x02\x0a%s' "$line"; } > "$out/command_line/case$n"
}
add_case /dev/null examples/CALLTAB.CFG examples/fd.log
for dir in tests/e2e/cases/*/; do
  cfg=$(ls "$dir"files/CALLTAB.CFG 2>/dev/null || true)
  log=$(ls "$dir"files/fd.log "$dir"files/FD.LOG 2>/dev/null | head -1 || true)
  add_case "$dir"args "${cfg:-/dev/null}" "${log:-/dev/null}"
done
i=0
for word in 28800 0.23 .5 -4 1E3 12:30 10. "1 2" "- 5" 1E 2e2 3.5.1 1D-3 "  7" 1E309 123456789012345678999; do
  i=$((i + 1))
  printf '%s' "$word" > "$out/numeric_value/word$i"
done
printf '\x00\x00A\r\nB\nC\r\n\x00D\n\rE\x1aF' > "$out/text_file/rules"
for line in "-F:26/1/91 -T:02/02/1992 -X1 -R -S" "-7 -FROM 1 1 91" "-Z LONG-DIST" "-U -R -S 3" "-F -F 1 1 91"; do
  i=$((i + 1))
  printf '\x02\x02\x0a%s' "$line" > "$out/command_line/line$i"
done
