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
  [ -f "$log" ] && { printf '\x27\x03'; cat "$log"; } > "$out/text_file/case$n"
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
# The CR LF rule, with a lone CR and LF in lines and a line appended after an old end mark.
printf '\x03\x05A\r\nB\rC\nD\r\n\x1aE\r\n\x1a' > "$out/text_file/crlf_rule"
# An unended last line, and the end-of-file mark with CR bytes after it from the first byte
# of a stretch (32 bytes) on.
{ printf '\x1f\x02-R -S -U\xff\xfe\xff\xfe----------  Tue 07 Apr 92, FD\r\n~ 14:02:33  Phone +99-555-0100\r\n'
  printf '%27s\r\n$ 23:59:00  To 99-555-0100, 0:10, do\x1a\r\r\r\r' ''; } > "$out/stretch_scan/mark_at_stretch"
for line in "-F:26/1/91 -T:02/02/1992 -X1 -R -S" "-7 -FROM 1 1 91" "-Z LONG-DIST" "-U -R -S 3" "-F -F 1 1 91"; do
  i=$((i + 1))
  printf '\x02\x02\x0a%s' "$line" > "$out/command_line/line$i"
done
