# The timing helpers of the scripts in bench/, sourced by them.

# time_run CPUS CORE DIR OUT COMMAND...: runs COMMAND in DIR with its output in OUT, pinned to
# processor CORE when CPUS is "one", and prints its wall time in microseconds.
time_run() {
  local cpus=$1 core=$2 dir=$3 out=$4 start end
  shift 4
  local pin=()
  [ "$cpus" = one ] && pin=(taskset -c "$core")
  cd "$dir"
  start=$(date +%s%N)
  "${pin[@]}" "$@" >"$out" 2>/dev/null
  end=$(date +%s%N)
  cd - >/dev/null
  echo $(( (end - start) / 1000 ))
}

# median TIMES ROUNDS: the median of the times, given as words.
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | sed -n "$(( ($2 + 1) / 2 ))p"; }

# read_options [SIZE_MIB] [OTHER_CALLTAB...]: the command line of a script that times calltab
# against other builds: sets runs (RUNS, 5 unless set), core (CORE, 0 unless set), size (in MiB,
# 100 unless given) and others, the full paths of the other binaries.
read_options() {
  runs=${RUNS:-5}
  core=${CORE:-0}
  size=${1:-100}
  shift || true
  others=()
  for other in "$@"; do others+=("$(realpath "$other")"); done
}

# build_release DIR: calltab and the log generator, built for speed in DIR.
build_release() {
  cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$1" -j 4 --target calltab calltab_make_log >/dev/null
}
