#!/usr/bin/env bash
# Times calltab -X1 on the benchmark log with a tariff of 10 prefixes and with one of 100,000,
# on one processor (taskset -c CORE, 0 unless CORE is set) and on all, in interleaved rounds,
# and prints the medians and the ratio of the large tariff to the small one.
# Usage: bench/prefixes.sh [SIZE_MIB] [OTHER_CALLTAB...]   (default 100; RUNS=5 rounds, CORE=0)
# Builds calltab and the log generator in build/ first; other calltab binaries given (say one
# built from an earlier commit) are timed in the same rounds, on the same logs and tariffs.
#
# The small tariff is the benchmark's own three prefixes and 7 that match no call. The large
# one has the same three, 99,990 that match no call (all of them begin as the log's numbers
# do) and 7 longer ones that match some calls, each in the zone of the shorter prefix that it
# extends: both tariffs price every call alike, and the script checks that every command
# prints the same.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/timing.sh
read_options "$@"
build_release build
binaries=("$(pwd)/build/calltab" "${others[@]}")

work=${TMPDIR:-/tmp}/calltab-prefixes-$size
mkdir -p "$work/small" "$work/large"
[ -f "$work/FD.LOG" ] || ./build/bench/calltab_make_log "$size" "$work"

# NUM lines that match no number of the log: "9d-nnnn", beginning as the log's numbers do,
# with nnnn from 5000 on, where the numbers have 555, 556, 4711 and 3000.
unmatched() {
  awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "NUM %d-%d\r\n", 90 + i % 10, 5000 + i }'
}
# The benchmark's CALLTAB.CFG, with the 7 longer prefixes when `extended`, and a zone NATIONAL
# with `count` unmatched prefixes.
tariff() {
  local count=$1 extended=$2
  awk -v extended="$extended" '
    { print }
    extended && /^NUM 99-55\r?$/ { printf "NUM 99-555-0\r\nNUM 99-556\r\nNUM 99-555-7\r\n" }
    extended && /^NUM 98\r?$/ { printf "NUM 98-47\r\nNUM 98-4711\r\n" }
    extended && /^NUM 97\r?$/ { printf "NUM 97-30\r\nNUM 97-3000\r\n" }' "$work/CALLTAB.CFG"
  printf 'ZONE NATIONAL\r\n'
  unmatched "$count"
  for day in SUN MON TUE WED THU FRI SAT; do printf '%s 28800 64800 240 60\r\n' "$day"; done
  printf 'END\r\n'
}
tariff 7 0 >"$work/small/CALLTAB.CFG"
tariff 99990 1 >"$work/large/CALLTAB.CFG"
for t in small large; do
  ln -sf ../FD.LOG "$work/$t/FD.LOG"
  echo "$t tariff: $(grep -c '^NUM' "$work/$t/CALLTAB.CFG") NUM lines"
done
cat "$work/FD.LOG" >/dev/null  # a warm cache for every command

# One run's wall time in microseconds; its stdout's md5 is noted for the check.
run() {
  time_run "$1" "$core" "$work/$3" "$work/out" "$2" -X1
  md5sum <"$work/out" | cut -d' ' -f1 >>"$work/md5s"
}

: >"$work/md5s"
declare -A times
for ((round = 0; round < runs; round++)); do
  for cpus in one all; do
    for b in "${!binaries[@]}"; do
      for tariff in small large; do
        times[$cpus,$b,$tariff]+="$(run "$cpus" "${binaries[$b]}" "$tariff") "
      done
    done
  done
done
if [ "$(sort -u "$work/md5s" | wc -l)" -ne 1 ]; then
  echo "prefixes.sh: the commands printed different reports" >&2
  exit 1
fi

echo "calltab -X1, log of $size MiB ($(stat -c %s "$work/FD.LOG") bytes), median of $runs interleaved rounds (one processor: core $core):"
for b in "${!binaries[@]}"; do
  echo "  ${binaries[$b]}"
  for cpus in one all; do
    small=$(median "${times[$cpus,$b,small]}" "$runs")
    large=$(median "${times[$cpus,$b,large]}" "$runs")
    where="one processor"
    [ "$cpus" = all ] && where="all processors"
    awk -v w="$where" -v s="$small" -v l="$large" \
      'BEGIN { printf "    on %-14s  10 prefixes %8.3f s  100,000 prefixes %8.3f s  ratio %7.2f\n", w, s / 1e6, l / 1e6, l / s }'
  done
done
