#!/usr/bin/env bash
# Runs the calltab binary once for each case folder and compares what it did with what the
# case expects. A case folder holds:
#   args             the arguments, one per line (absent: none)
#   stdin            the standard input (absent: empty)
#   files/           laid down in a fresh temporary folder, which is the current directory
#   today            the date the clock shows, YYYY-MM-DD (absent: the real one), at noon
#   stdout_to        a file to send standard output to instead (such as /dev/full)
#   expected_stdout  the exact console output (absent with stdout_to)
#   expected_stderr  the exact diagnostics (absent: none may be written)
#                    (in both, @VERSION@ stands for the build's version)
#   expected_status  the exit status
#   expected_files/  files that must exist afterwards, byte for byte
#   absent           names, one per line, that must not exist afterwards
# With CALLTAB_ELSEWHERE=config (or log) each run starts in another, empty folder and names
# the case's CALLTAB.CFG with --config (and its log with --log): it must print and leave what
# the case expects all the same (standard error, which names the files as given, is not
# compared; on stdout the case's folder is taken out of the log's name). Cases that name their files themselves are left out, and with --log those of
# -CHECK, which shows the log that the run reads.
# Usage: run_cases.sh CALLTAB CASES_DIR [CASE_NAME...]
# with, in the environment (ctest sets both), CALLTAB_VERSION, the build's version, and
# CALLTAB_CLOCK_LIBRARY, the fake clock built with the tests (tests/support/fake_clock.cc).
set -u
: "${CALLTAB_VERSION:?run_cases.sh: CALLTAB_VERSION must hold the version of the build}"
: "${CALLTAB_CLOCK_LIBRARY:?run_cases.sh: CALLTAB_CLOCK_LIBRARY must name the fake clock library}"
clock_library=$(realpath "$CALLTAB_CLOCK_LIBRARY")
binary=$(realpath "$1")
cases=$(realpath "$2")
shift 2
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for dir in "$cases"/*/; do names+=("$(basename "$dir")"); done
fi

elsewhere=${CALLTAB_ELSEWHERE:-}
# The log that the last LOGFILE line of a CALLTAB.CFG names, as written (calltab takes \ and / alike); empty for none.
logfile_of() {
  [ -f "$1" ] || return 0
  LC_ALL=C tr -d '\r' < "$1" | LC_ALL=C grep -iE '^[[:space:]]*logfile[[:space:]]+[^[:space:]]' | tail -1 |
    LC_ALL=C awk '{print $2}'
}

passed=0
failed=0
for name in "${names[@]}"; do
  case_dir="$cases/$name"
  work=$(mktemp -d)
  [ -d "$case_dir/files" ] && cp -a "$case_dir/files/." "$work/"
  args=()
  if [ -f "$case_dir/args" ]; then
    while IFS= read -r line || [ -n "$line" ]; do args+=("$line"); done < "$case_dir/args"
  fi
  input=/dev/null
  [ -f "$case_dir/stdin" ] && input="$case_dir/stdin"
  clock=()
  # The clock library is preloaded, which AddressSanitizer would refuse to come after.
  [ -f "$case_dir/today" ] &&
    clock=(env "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
      "LD_PRELOAD=$clock_library${LD_PRELOAD:+:$LD_PRELOAD}" "CALLTAB_FAKE_TODAY=$(cat "$case_dir/today")")
  output="$work/.stdout"
  [ -f "$case_dir/stdout_to" ] && output=$(cat "$case_dir/stdout_to")
  start=$work
  named=()
  problems_elsewhere=
  if [ -n "$elsewhere" ]; then
    if printf '%s\n' "${args[@]}" | grep -qE '^--(config|log)' ||
      { [ "$elsewhere" = log ] && printf '%s\n' "${args[@]}" | grep -qix -- '[-/]check'; }; then
      rm -rf "$work"
      continue
    fi
    start=$(mktemp -d)
    named=(--config="$work/CALLTAB.CFG")
    log=$(logfile_of "$work/CALLTAB.CFG")
    if [ "$elsewhere" = log ] && [ -n "$log" ]; then
      # CALLTAB.CFG from a folder of its own, without the log: only --log finds it.
      tariff=$(mktemp -d)
      [ -f "$work/CALLTAB.CFG" ] && mv "$work/CALLTAB.CFG" "$tariff/"
      named=(--config="$tariff/CALLTAB.CFG")
      case "$log" in
        /* | ?:*) named+=(--log="$log") ;;
        *) named+=(--log="$work/$log") ;;
      esac
    fi
  fi
  (cd "$start" && "${clock[@]}" "$binary" "${named[@]}" "${args[@]}" < "$input" > "$output" 2> "$work/.stderr")
  status=$?
  if [ -n "$elsewhere" ]; then
    # Nothing may be left in the folder the run started in.
    [ -z "$(ls -A "$start")" ] || problems_elsewhere="left in the starting folder: $(ls -A "$start")"
    rm -rf "$start"
    if [ -n "${tariff:-}" ]; then
      [ -f "$tariff/CALLTAB.CFG" ] && mv "$tariff/CALLTAB.CFG" "$work/"
      rm -rf "$tariff"
      tariff=
    fi
  fi
  problems=()
  [ -n "$problems_elsewhere" ] && problems+=("$problems_elsewhere")
  for stream in stdout stderr; do
    [ -f "$case_dir/expected_$stream" ] &&
      LC_ALL=C sed "s/@VERSION@/$CALLTAB_VERSION/g" "$case_dir/expected_$stream" > "$work/.expected_$stream"
  done
  # A message that names the log names it as --log gave it: as the case names it, after the
  # case's folder.
  [ "$elsewhere" = log ] && [ -f "$work/.stdout" ] && LC_ALL=C sed -i "s|$work/||g" "$work/.stdout"
  if [ -f "$case_dir/expected_stdout" ] && ! cmp -s "$work/.stdout" "$work/.expected_stdout"; then
    problems+=("console output differs:"$'\n'"$(diff "$work/.expected_stdout" "$work/.stdout" | head -20)")
  fi
  expected_status=$(cat "$case_dir/expected_status" 2>/dev/null || echo 0)
  [ "$status" = "$expected_status" ] || problems+=("exit status $status, expected $expected_status")
  if [ -n "$elsewhere" ]; then
    :
  elif [ -f "$case_dir/expected_stderr" ]; then
    if ! cmp -s "$work/.stderr" "$work/.expected_stderr"; then
      problems+=("standard error differs:"$'\n'"$(diff "$work/.expected_stderr" "$work/.stderr" | head -20)")
    fi
  elif [ -s "$work/.stderr" ]; then
    problems+=("wrote to standard error: $(head -c 300 "$work/.stderr")")
  fi
  if [ -d "$case_dir/expected_files" ]; then
    while IFS= read -r -d '' file; do
      rel=${file#"$case_dir/expected_files/"}
      if [ ! -f "$work/$rel" ]; then
        problems+=("missing file $rel")
      elif ! cmp -s "$file" "$work/$rel"; then
        problems+=("file $rel differs:"$'\n'"$(diff <(od -c "$file") <(od -c "$work/$rel") | head -10)")
      fi
    done < <(find "$case_dir/expected_files" -type f -print0)
  fi
  if [ -f "$case_dir/absent" ]; then
    while IFS= read -r rel || [ -n "$rel" ]; do
      [ -e "$work/$rel" ] && problems+=("file $rel should not exist")
    done < "$case_dir/absent"
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    passed=$((passed + 1))
    echo "ok      $name"
  else
    failed=$((failed + 1))
    echo "FAILED  $name"
    printf '  %s\n' "${problems[@]}"
  fi
  rm -rf "$work"
done
echo "e2e: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
