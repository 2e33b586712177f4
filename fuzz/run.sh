#!/usr/bin/env bash
# Runs every fuzz target for the given number of seconds, from a copy of its seed corpus.
# Usage: fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for target in text_file numeric_value configuration command_line program stretch_scan; do
  mkdir -p "$work/$target"
  cp "$here/corpus/$target/"* "$work/$target/"
  if "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$work/$target-" "$work/$target" >"$work/$target.log" 2>&1; then
    echo "fuzz_$target: $(grep -E '^Done' "$work/$target.log")"
  else
    failed=1
    echo "fuzz_$target FOUND A PROBLEM:"
    tail -n 40 "$work/$target.log"
  fi
done
exit $failed
