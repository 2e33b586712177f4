#!/usr/bin/env bash
# Times calltab -X1 on the benchmark log with its own tariff and with the same zones priced by
# ten BAND lines each and twenty holidays, on one processor (taskset -c CORE, 0 unless CORE is
# set) and on all, in interleaved rounds, and prints the medians and the ratio of the banded
# tariff to the original one.
# Usage: bench/bands.sh [SIZE_MIB] [OTHER_CALLTAB...]   (default 100; RUNS=5 rounds, CORE=0)
# Builds calltab and the log generator in build-rel/ (Release) first; other calltab binaries
# given (say one built from an earlier commit) are timed in the same rounds with the original
# tariff, which every one of them reads.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/timing.sh
read_options "$@"
build_release build-rel
binary="$(pwd)/build-rel/calltab"

work=${TMPDIR:-/tmp}/calltab-bands-$size
mkdir -p "$work/original" "$work/banded"
[ -f "$work/FD.LOG" ] || ./build-rel/bench/calltab_make_log "$size" "$work"
cp "$work/CALLTAB.CFG" "$work/original/CALLTAB.CFG"
# The same file with twenty holidays before the zones and ten bands in every zone block.
awk '
  /^ZONE / && !done {
    split("1.1 6.1 1.5 3.10 31.10 1.11 24.12 25.12 26.12 31.12", fixed, " ")
    for (i = 1; i <= 10; i++) printf "HOLIDAY %s\r\n", fixed[i]
    split("EASTER-2 EASTER EASTER+1 EASTER+39 EASTER+49 EASTER+50", easter, " ")
    for (i = 1; i <= 6; i++) printf "HOLIDAY %s\r\n", easter[i]
    printf "HOLIDAY 1990-10-03\r\nHOLIDAY 1991-06-17\r\nHOLIDAY 1995-05-08\r\nHOLIDAY 1999-12-31\r\n"
    done = 1
  }
  /^END/ {
    printf "BAND MON-FRI 02:00 05:00 240\r\nBAND MON-FRI 05:00 09:00 120\r\nBAND MON-FRI 09:00 12:00 90\r\n"
    printf "BAND MON-FRI 12:00 18:00 60\r\nBAND MON-FRI 18:00 21:00 120\r\nBAND MON-FRI 21:00 02:00 180\r\n"
    printf "BAND SAT,SUN,HOL 00:00 08:00 300\r\nBAND SAT,SUN,HOL 08:00 20:00 200\r\n"
    printf "BAND SAT,SUN,HOL 20:00 24:00 300\r\nBAND ALL 11:00 11:30 45\r\n"
  }
  { print }' "$work/CALLTAB.CFG" >"$work/banded/CALLTAB.CFG"
for t in original banded; do
  ln -sf ../FD.LOG "$work/$t/FD.LOG"
  echo "$t tariff: $(grep -c '^BAND' "$work/$t/CALLTAB.CFG" || true) BAND lines, $(grep -c '^HOLIDAY' "$work/$t/CALLTAB.CFG" || true) HOLIDAY lines"
done
cat "$work/FD.LOG" >/dev/null  # a warm cache for every command

run() { time_run "$1" "$core" "$work/$3" "$work/out-$3" "$2" -X1; }

declare -A times
for ((round = 0; round < runs; round++)); do
  for cpus in one all; do
    times[$cpus,original]+="$(run "$cpus" "$binary" original) "
    times[$cpus,banded]+="$(run "$cpus" "$binary" banded) "
    for o in "${!others[@]}"; do times[$cpus,other$o]+="$(run "$cpus" "${others[$o]}" original) "; done
  done
done
echo "totals: original $(tail -1 "$work/out-original" | tr -s ' ')  banded $(tail -1 "$work/out-banded" | tr -s ' ')"

echo "calltab -X1, log of $size MiB ($(stat -c %s "$work/FD.LOG") bytes), median of $runs interleaved rounds (one processor: core $core):"
for cpus in one all; do
  original=$(median "${times[$cpus,original]}" "$runs")
  banded=$(median "${times[$cpus,banded]}" "$runs")
  where="one processor"
  [ "$cpus" = all ] && where="all processors"
  awk -v w="$where" -v o="$original" -v b="$banded" \
    'BEGIN { printf "  on %-14s  original tariff %8.3f s  banded tariff %8.3f s  ratio %5.2f\n", w, o / 1e6, b / 1e6, b / o }'
  for o in "${!others[@]}"; do
    awk -v n="${others[$o]}" -v t="$(median "${times[$cpus,other$o]}" "$runs")" 'BEGIN { printf "    %s, original tariff %8.3f s\n", n, t / 1e6 }'
  done
done
