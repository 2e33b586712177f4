#!/usr/bin/env bash
# Times calltab against a plain pass over the same generated log.
# Usage: bench/run.sh [SIZE_MIB...]   (default 1024; RUNS=5 runs of each command)
# Builds calltab and the log generator in build/ first. For each size it prints the median
# wall time of: calltab -X1; calltab -R -S, -R -S -SUM, -CSV -R -S and -JSON -R -S (output to /dev/null); wc -l; an awk script that
# sums the durations of the charge lines; the ratios to wc -l, and calltab's peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-5}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1024)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$(nproc)" --target calltab calltab_make_log >/dev/null
calltab=$(pwd)/build/calltab

awk_script='/^\$/ && /To/ { split($0, f, ","); d = f[2]; gsub(/ /, "", d); n = split(d, t, ":");
  s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; total += s } END { print total }'

# Median wall time in seconds of RUNS runs of a command; the peak memory (KiB) of the last.
measure() {
  local times=() memory
  for ((i = 0; i < runs; i++)); do
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$work/memory" "$@" >/dev/null 2>/dev/null
    end=$(date +%s%N)
    times+=("$(( (end - start) / 1000 ))")
  done
  memory=$(tail -n 1 "$work/memory")
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  echo "$median $memory"
}

for size in "${sizes[@]}"; do
  work=${TMPDIR:-/tmp}/calltab-bench-$size
  mkdir -p "$work"
  [ -f "$work/FD.LOG" ] || ./build/bench/calltab_make_log "$size" "$work"
  cd "$work"
  cat FD.LOG >/dev/null  # a warm cache for every command
  read -r wc_us wc_kb < <(measure wc -l FD.LOG)
  read -r x1_us x1_kb < <(measure "$calltab" -X1)
  read -r rs_us rs_kb < <(measure "$calltab" -R -S)
  read -r sum_us sum_kb < <(measure "$calltab" -R -S -SUM)
  read -r csv_us csv_kb < <(measure "$calltab" -CSV -R -S)
  read -r json_us json_kb < <(measure "$calltab" -JSON -R -S)
  read -r awk_us awk_kb < <(measure awk "$awk_script" FD.LOG)
  cd - >/dev/null
  echo "log of $size MiB ($(stat -c %s "$work/FD.LOG") bytes), median of $runs runs:"
  for row in "wc -l:$wc_us:$wc_kb" "calltab -X1:$x1_us:$x1_kb" "calltab -R -S:$rs_us:$rs_kb" \
             "calltab -R -S -SUM:$sum_us:$sum_kb" "calltab -CSV -R -S:$csv_us:$csv_kb" \
             "calltab -JSON -R -S:$json_us:$json_kb" "awk durations:$awk_us:$awk_kb"; do
    IFS=: read -r name us kb <<<"$row"
    awk -v n="$name" -v us="$us" -v wc="$wc_us" -v rs="$rs_us" -v kb="$kb" \
      'BEGIN { printf "  %-19s %8.3f s  %6.2f x wc -l  %5.2f x -R -S  peak %7.1f MiB\n", n, us / 1e6, us / wc, us / rs, kb / 1024 }'
  done
done
