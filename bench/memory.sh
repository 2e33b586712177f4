#!/usr/bin/env bash
# Peak memory of calltab -X1 on logs that hold no ordinary lines: 1 GiB of zero bytes, 256 MiB
# of LF CR pairs, 256 MiB of one line without a line end (and the same line behind a CR LF,
# read by the DOS rule); and of the printers on a line of 256 MiB whose text printed lines
# show: -R -S on a date line's date text over 8 received files, -CSV -R and -JSON -R on a
# received file's name of double quotes (each doubled in its cell, escaped in its string).
# The bound is twice the longest line and 96 MiB. The logs are written to $TMPDIR/calltab-memory/ and kept.
# Usage: bench/memory.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target calltab calltab_make_log >/dev/null
calltab=$(pwd)/build/calltab
root=${TMPDIR:-/tmp}/calltab-memory
mkdir -p "$root"
make_case() {  # name, then a command that writes the log to stdout
  local dir="$root/$1"
  shift
  mkdir -p "$dir"
  [ -f "$dir/CALLTAB.CFG" ] || printf 'LOGFILE FD.LOG\r\nTIC 0.15\r\n' > "$dir/CALLTAB.CFG"
  [ -f "$dir/FD.LOG" ] || "$@" > "$dir/FD.LOG"
}
make_case zeros head -c 1073741824 /dev/zero
# An LF, then CR LF pairs: LF CR pairs from the first byte on.
make_case lf-cr-pairs sh -c 'printf "\n"; yes "$(printf "\r")" | head -c 268435455'
make_case one-line sh -c 'head -c 268435456 /dev/zero | tr "\0" x'
# After a CR LF the DOS rule holds, and every CR follows an LF: one line of 256 MiB.
make_case one-line-after-cr-lf sh -c 'printf "A\r\n\n"; yes "$(printf "\r")" | head -c 268435455'
# A date line whose date text is 256 MiB, over 8 received files.
make_case long-date-text sh -c 'printf -- "----------  Tue 07 Apr 92"; head -c 268435456 /dev/zero | tr "\0" " ";
  printf ", FD\r\n"; for i in 1 2 3 4 5 6 7 8; do printf "* 14:06:00  Rcvd F%s\r\n" "$i"; done'
make_case long-name sh -c 'printf -- "----------  Tue 07 Apr 92, FD\r\n* 14:06:00  Rcvd ";
  head -c 268435456 /dev/zero | tr "\0" "\""; printf "\r\n"'
for run in zeros:-X1 lf-cr-pairs:-X1 one-line:-X1 one-line-after-cr-lf:-X1 "long-date-text:-R -S" "long-name:-CSV -R" \
  "long-name:-JSON -R"; do
  name=${run%%:*}
  dir="$root/$name"
  # shellcheck disable=SC2086
  (cd "$dir" && /usr/bin/time -f "%M %e" -o "$dir/time" "$calltab" ${run#*:} >/dev/null 2>&1)
  read -r kb seconds < "$dir/time"
  awk -v n="$name ${run#*:}" -v kb="$kb" -v s="$seconds" -v bytes="$(stat -c %s "$dir/FD.LOG")" \
    'BEGIN { printf "  %-30s %6.0f MiB log  peak %7.1f MiB  %6.2f s\n", n, bytes / 1048576, kb / 1024, s }'
done
