#!/usr/bin/env bash
# Update runs against a live appender writing a line every millisecond (every third in two
# pieces): first one that opens the log for each line, then one that keeps it open for spells
# (now and then longer than an update waits, which then ends with 75), then one that writes as a
# DOS program does, over the end-of-file mark at the end of a log that ends with one.
# (One at a time: two writers of one file would tear each other's two-piece lines.) Afterwards
# every line written must stand in the log exactly once, whole; a run that ended with 75 must
# have left the log's file as it was.
# Usage: bench/appenders.sh [RUNS [LOG_MIB]]   (default 200 runs on a 40 MiB log, each appender;
# APPENDERS="dos" runs one kind)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-200}
mib=${2:-40}
build=${CALLTAB_BUILD:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j 8 --target calltab calltab_appender >/dev/null
calltab=$(realpath "${CALLTAB_BINARY:-$build/calltab}")  # CALLTAB_BINARY: another build to try
appender=$(realpath "$build/bench/calltab_appender")
work=$(mktemp -d)
trap 'touch "$work/STOP"; wait; rm -rf "$work"' EXIT
status_all=0
cd "$work"
cat > CALLTAB.CFG <<'CFG'
LOGFILE FD.LOG
TIC 0.15
ZONE REGION
NUM 99-555
MON 28800 64800 240 60
TUE 28800 64800 240 60
END
CFG
# A log of lines that -R -S -U keeps, so that it stays at its size run after run.
make_log() {
python3 - "$mib" <<'PY'
import sys
block = ("----------  Tue 07 Apr 92, FD 2.02\r\n~ 14:02:33  Phone +99-555-0100\r\n"
         "$ 14:05:12  To 99-555-0100, 2:37, done\r\n* 14:06:00  Sent REPORT.TXT\r\n").encode()
with open("FD.LOG", "wb") as log:
    log.write(block * (int(sys.argv[1]) * (1 << 20) // len(block)))
PY
}
# One experiment: a fresh log, one appender of the kind $1, RUNS update runs.
experiment() {
mode=$1
rm -f STOP FD.LOG
make_log
[ "$mode" != dos ] || printf '\032' >> FD.LOG
"$appender" FD.LOG "$mode" A STOP > count &
replaced=0 refused=0 failed=0
for ((i = 0; i < runs; i++)); do
  before=$(stat -c %i FD.LOG)
  status=0
  "$calltab" -R -S -U > /dev/null 2> run.err || status=$?
  case $status in
    0) replaced=$((replaced + 1)) ;;
    75) refused=$((refused + 1))
        [ "$(stat -c %i FD.LOG)" = "$before" ] || { echo "run $i: 75, yet the log was replaced"; failed=$((failed + 1)); } ;;
    *) echo "run $i: status $status: $(cat run.err)"; failed=$((failed + 1)) ;;
  esac
done
touch STOP
wait
sleep 0.1
check=0
python3 - "$(cat count)" "$mode" <<'PY' || check=$?
import re, sys
log = open("FD.LOG", "rb").read()
lines = log.split(b"\r\n")
wanted = {"A": int(sys.argv[1]), "B": 0}
seen = {"A": {}, "B": {}}
bad = 0
for line in lines:
    if b"AP" in line or b"Rcvd A" in line or b"Rcvd B" in line or line.startswith(b"* 10:00:00"):
        m = re.fullmatch(rb"\* 10:00:00  Rcvd ([AB])(\d+)\.ZIP", line)
        if not m:
            bad += 1
            if bad <= 5: print("torn or merged:", line[:120])
            continue
        tag, n = m.group(1).decode(), int(m.group(2))
        seen[tag][n] = seen[tag].get(n, 0) + 1
for t in "AB":
    miss = [n for n in range(wanted[t]) if n not in seen[t]]
    if miss: print(t, "lost", len(miss), "first", miss[:10], "last", miss[-3:])
lost = sum(1 for t in "AB" for n in range(wanted[t]) if n not in seen[t])
twice = sum(1 for t in "AB" for c in seen[t].values() if c > 1)
kind = {"each": "opens the log for each line", "keep": "keeps the log open", "dos": "writes over the end-of-file mark"}
print(f"appender that {kind[sys.argv[2]]}: {wanted['A']} lines written; lost {lost}, twice {twice}, torn or merged {bad}")
sys.exit(1 if lost or twice or bad else 0)
PY

echo "  update runs: $runs; replaced the log: $replaced; refused with 75: $refused; other ends: $failed"
[ "$check" = 0 ] && [ "$failed" = 0 ]
}

for kind in ${APPENDERS:-each keep dos}; do  # APPENDERS: some of the kinds only
  experiment "$kind" || exit 1
done
