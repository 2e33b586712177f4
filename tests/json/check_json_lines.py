#!/usr/bin/env python3
"""Checks the -JSON lines against the -CSV table of the same run, field by field.

Every line of -JSON must parse as one JSON object with a "type"; its call lines must equal the
CSV's call and unpriced rows, its received and sent lines the CSV's file rows, its -SUM lines
the CSV's month, zone and number rows, in the same order; the total, the last line, must give
the totals line's count and cost and the unpriced calls that the call lines and the warning
tell of. The console (stderr) and the exit status must be those of the -CSV run.

This is done on the log of every end-to-end case (with -R -S -SUM and with the case's own
options) and on a random log of 100,000 calls whose names, numbers and zones hold quotes,
backslashes, control bytes, UTF-8 and bytes that are not UTF-8.

Usage: check_json_lines.py CALLTAB CASES_DIR
with CALLTAB_CLOCK_LIBRARY in the environment for the cases that run on a given day.
"""

import base64
import csv
import datetime
import io
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
from decimal import Decimal

CSV_HEADER = "kind,date,weekday,time,duration,seconds,number,zone,units,cost,calls,file"
FORMULA_STARTS = b"=+-@\t\r"


class Mismatch(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Mismatch(what)


def run(binary, work, files, args, stdin=None, today=None):
    """Runs calltab in a fresh copy of `files`; gives its stdout, stderr and status."""
    folder = tempfile.mkdtemp(dir=work)
    shutil.copytree(files, folder, dirs_exist_ok=True)
    env = dict(os.environ)
    if today is not None:
        library = os.environ["CALLTAB_CLOCK_LIBRARY"]
        env["LD_PRELOAD"] = library + (":" + env["LD_PRELOAD"] if env.get("LD_PRELOAD") else "")
        env["ASAN_OPTIONS"] = (env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0").lstrip(":")
        env["CALLTAB_FAKE_TODAY"] = today
    with open(stdin if stdin else os.devnull, "rb") as given:
        done = subprocess.run([binary] + args, cwd=folder, stdin=given, capture_output=True, env=env, timeout=600)
    shutil.rmtree(folder)
    return done.stdout, done.stderr, done.returncode


def text_of(value, what):
    """The bytes of a text field: a string (its UTF-8), or {"bytes": base64} of bytes that are no UTF-8."""
    if isinstance(value, str):
        return value.encode("utf-8")
    expect(isinstance(value, dict) and list(value) == ["bytes"], f"{what}: {value!r} is neither a string nor bytes")
    raw = base64.b64decode(value["bytes"], validate=True)
    try:
        raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw
    raise Mismatch(f"{what}: {raw!r} is UTF-8 but came as bytes")


def same_text(cell, value, what):
    """A CSV cell of text from outside is the JSON text, after the "'" that guards a formula."""
    raw = text_of(value, what)
    guarded = b"'" + raw if raw[:1] and raw[:1] in FORMULA_STARTS else raw
    expect(cell == guarded, f"{what}: CSV {cell!r}, JSON {raw!r}")


def amount(value, what):
    """A cost: a JSON number with exactly two decimals, as a Decimal."""
    expect(isinstance(value, Decimal) and value.as_tuple().exponent == -2, f"{what}: {value!r} has no two decimals")
    return value


def csv_amount(cell):
    return Decimal(cell.decode().replace("-.", "-0."))


def integer(value, what):
    expect(isinstance(value, int) and not isinstance(value, bool), f"{what}: {value!r} is no integer")
    return value


def parse_json_lines(stdout):
    expect(stdout.endswith(b"\n") or stdout == b"", "the JSON lines do not end with a line end")
    objects = []
    for number, line in enumerate(stdout.split(b"\n")[:-1], 1):
        try:
            value = json.loads(line.decode("utf-8"), parse_float=Decimal)
        except (UnicodeDecodeError, ValueError) as error:
            raise Mismatch(f"JSON line {number} does not parse ({error}): {line[:120]!r}")
        expect(isinstance(value, dict) and isinstance(value.get("type"), str), f"JSON line {number} has no type")
        objects.append(value)
    return objects


def parse_csv(stdout):
    text = stdout.decode("utf-8", "surrogateescape")
    rows = [[cell.encode("utf-8", "surrogateescape") for cell in row] for row in csv.reader(io.StringIO(text, newline=""))]
    expect(rows and b",".join(rows[0]) == CSV_HEADER.encode(), "the CSV table has no header")
    return rows[1:]


def compare_call(row, line, what):
    kind, date, weekday, time, duration, seconds, number, zone, units, cost, calls, _ = row
    keys = ["type", "date", "weekday", "time", "duration", "seconds", "number", "zone", "units", "cost", "priced"]
    expect(list(line) == keys, f"{what}: the fields {list(line)}")
    expect(line["date"].encode() == date, f"{what}: date {line['date']!r}, CSV {date!r}")
    for cell, key in ((weekday, "weekday"), (time, "time"), (duration, "duration"), (number, "number")):
        same_text(cell, line[key], f"{what} {key}")
    expect(integer(line["seconds"], what) == int(seconds), f"{what}: seconds")
    expect(line["priced"] is (kind == b"call"), f"{what}: priced {line['priced']!r}, CSV kind {kind!r}")
    if kind == b"unpriced":
        expect(line["zone"] is None and line["units"] is None and line["cost"] is None, f"{what}: unpriced figures")
        expect(zone == units == cost == calls == b"", f"{what}: CSV unpriced row with figures")
        return False
    same_text(zone, line["zone"], f"{what} zone")
    expect(integer(line["units"], what) == int(units), f"{what}: units")
    expect(amount(line["cost"], what) == csv_amount(cost), f"{what}: cost {line['cost']}, CSV {cost!r}")
    return True


def compare_file(row, line, what):
    expect(list(line) == ["type", "date", "name"], f"{what}: the fields {list(line)}")
    expect(line["date"].encode() == row[1], f"{what}: date")
    same_text(row[11], line["name"], f"{what} name")


def compare_group(row, line, what):
    kind = line["type"]
    expect(list(line) == ["type", kind, "calls", "seconds", "units", "cost"], f"{what}: the fields {list(line)}")
    key = {"month": row[1], "zone": row[7], "number": row[6]}[kind]
    if kind == "month":
        expect(line["month"].encode() == key, f"{what}: month")
    else:
        same_text(key, line[kind], f"{what} {kind}")
    for name, cell in (("calls", row[10]), ("seconds", row[5]), ("units", row[8])):
        expect(integer(line[name], what) == int(cell), f"{what}: {name}")
    expect(amount(line["cost"], what) == csv_amount(row[9]), f"{what}: cost")


def compare_total(line, priced, unpriced, stderr, zone_selected):
    expect(list(line) == ["type", "calls", "cost", "unpriced"], f"total: the fields {list(line)}")
    expect(integer(line["calls"], "total") == priced, f"total: {line['calls']} calls, {priced} priced call lines")
    cost = amount(line["cost"], "total")
    console = stderr.decode("utf-8", "replace")
    totals = re.search(r"^ Calls : +(\d+) +Total : (\S+)$", console, re.M)
    if totals:  # the totals line of the report, but with -X0
        expect(int(totals.group(1)) == priced, "total: the totals line's count")
        expect(cost == Decimal(totals.group(2).replace("-.", "-0.")), f"total: {cost}, the totals line {totals.group(2)}")
    count = integer(line["unpriced"], "total")
    if not zone_selected:
        expect(count == unpriced, f"total: {count} unpriced, {unpriced} unpriced call lines")
    warned = re.search(r"^calltab: (\d+) calls? of the selected days matched no zone", console, re.M)
    expect(count == (int(warned.group(1)) if warned else 0), f"total: {count} unpriced, the warning {warned}")


def compare(csv_out, json_out, stderr, zone_selected):
    """Compares the two outputs of one run; gives the number of priced call lines compared."""
    lines = parse_json_lines(json_out)
    rows = parse_csv(csv_out)
    expect(lines and lines[-1]["type"] == "total", "the last JSON line is no total")
    expect([line["type"] for line in lines].count("total") == 1, "more than one total")
    body = lines[:-1]
    expect(len(body) == len(rows), f"{len(body)} JSON lines beside the total, {len(rows)} CSV rows")
    priced = unpriced = 0
    for number, (row, line) in enumerate(zip(rows, body), 1):
        kind = row[0].decode()
        what = f"line {number} ({kind})"
        if kind in ("call", "unpriced"):
            expect(line["type"] == "call", f"{what}: type {line['type']!r}")
            if compare_call(row, line, what):
                priced += 1
            else:
                unpriced += 1
        else:
            expect(line["type"] == kind, f"{what}: type {line['type']!r}")
            if kind in ("received", "sent"):
                compare_file(row, line, what)
            else:
                compare_group(row, line, what)
    compare_total(lines[-1], priced, unpriced, stderr, zone_selected)
    return priced


def check_run(binary, work, files, args, stdin=None, today=None):
    csv_out, csv_err, csv_status = run(binary, work, files, ["-CSV"] + args, stdin, today)
    json_out, json_err, json_status = run(binary, work, files, ["-JSON"] + args, stdin, today)
    expect(json_err == csv_err, f"the console differs:\n{csv_err.decode(errors='replace')}\n--\n{json_err.decode(errors='replace')}")
    expect(json_status == csv_status, f"status {json_status}, with -CSV {csv_status}")
    # A run that ends before the outputs (an error) prints nothing on stdout, and one that answers
    # --version or --help prints the same either way: a table and JSON lines are never alike.
    if csv_out == json_out:
        return 0
    words = [w.upper() for a in args for w in re.split(r"[-/.:]+", a) if w]
    return compare(csv_out, json_out, json_err, "Z" in words or "ZONE" in words)


def case_runs(cases):
    """The runs of the end-to-end cases: each log with -R -S -SUM and with the case's own options."""
    for name in sorted(os.listdir(cases)):
        folder = os.path.join(cases, name)
        files = os.path.join(folder, "files")
        if not os.path.isfile(os.path.join(files, "CALLTAB.CFG")):
            continue
        args = []
        if os.path.isfile(os.path.join(folder, "args")):
            with open(os.path.join(folder, "args"), encoding="utf-8") as given:
                args = [a for a in given.read().split("\n") if a and a.upper().lstrip("-/") not in ("CSV", "JSON", "HTML")]
        stdin = os.path.join(folder, "stdin")
        stdin = stdin if os.path.isfile(stdin) else None
        today = None
        if os.path.isfile(os.path.join(folder, "today")):
            with open(os.path.join(folder, "today"), encoding="utf-8") as given:
                today = given.read().strip()
        yield name, files, ["-R", "-S", "-SUM"], None, today
        yield name, files, args, stdin, today


# The random log: names, numbers and zone names that a script must get back byte for byte.
NAMES = [b"FILES.ZIP", b"NODELIST.A92", b'say "hi".txt', b"C:\\FD\\IN\\X.ARC", b"tab\there", b"\x01\x1b[2Jctl",
         b"caf\xe9.zip", "café.zip".encode(), "日本語.txt".encode(), b"\xf0\x9f\x93\x9e.arc", b"cut\xe6\x97",
         b"\xed\xa0\x80sur", b"over\xc0\xaflong", b"\xff\xfe", b"=HYPERLINK(\"x\")", b"-minus", b"@at", b"a,b",
         b"lf\nin name", b"cr\rin name", b"0000FF01.PKT", b"</script>"]
ZONES = [(b"REGION", [b"99-555", b"99-556"]), (b"LONGDIST", [b"98"]), ("ÜBERSEE".encode(), [b"96"]),
         (b"F\xc4RNE", [b"95"]), (b'Q"\\Z', [b"94"])]
NUMBERS = [b"99-555-0100", b"99-556-1234", b"98-4711-2020", b"96-1-2", b"95-777", b"94-1", b"97-3000-1",
           b'99-555-"q\\', b"98-\xe9", b"=99-555", b"96-\x1b[2J"]
WEEKDAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def write_random_log(folder, calls, seed):
    picks = random.Random(seed)
    config = [b"LOGFILE FD.LOG", b"TIC 0.15", b"DELAY 10", b"EXCLUDE .PKT"]
    for zone, prefixes in ZONES:
        config.append(b"ZONE " + zone)
        config += [b"NUM " + prefix for prefix in prefixes]
        config += [day.upper().encode() + b" 28800 64800 240 60" for day in WEEKDAYS]
        config.append(b"END")
    with open(os.path.join(folder, "CALLTAB.CFG"), "wb") as out:
        out.write(b"\r\n".join(config) + b"\r\n")
    lines = []
    day = datetime.date(1991, 12, 20)
    left = calls
    while left > 0:
        lines.append(f"----------  {WEEKDAYS[day.weekday()]} {day.day:02} {MONTHS[day.month - 1]} "
                     f"{day.year % 100:02}, FrontDoor 2.02; mailer started".encode())
        clock = picks.randrange(0, 3600)
        for _ in range(min(left, picks.randint(5, 60))):
            clock = min(clock + picks.randrange(30, 1500), 86399)
            at = f"{clock // 3600:02}:{clock // 60 % 60:02}:{clock % 60:02}".encode()
            number = picks.choice(NUMBERS)
            lines.append(b"~ " + at + b"  Phone +" + number)
            for _ in range(picks.randint(0, 3)):
                lines.append(b"* " + at + b"  " + picks.choice([b"Sent ", b"Rcvd "]) + picks.choice(NAMES))
            minutes, seconds = picks.randint(0, 130), picks.randint(0, 59)
            duration = f"{minutes // 60}:{minutes % 60:02}:{seconds:02}" if minutes >= 60 else f"{minutes}:{seconds:02}"
            lines.append(b"$ " + at + b"  To " + number + b", " + duration.encode() + b", done")
            left -= 1
        day += datetime.timedelta(days=picks.randint(1, 3))
    with open(os.path.join(folder, "FD.LOG"), "wb") as out:
        out.write(b"\r\n".join(lines) + b"\r\n")


def main():
    binary, cases = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    failures = []
    compared = 0
    with tempfile.TemporaryDirectory() as work:
        runs = list(case_runs(cases))
        random_log = os.path.join(work, "random")
        os.mkdir(random_log)
        write_random_log(random_log, 100000, 28)
        for args in (["-R", "-S", "-SUM"], ["-X0", "-R", "-SUM"], ["-X1", "-S", "-Z", "REGION", "-SUM"],
                     ["-F:1/6/92", "-T:31/12/93", "-R", "-S"]):
            runs.append(("a random log of 100,000 calls", random_log, args, None, None))
        for name, files, args, stdin, today in runs:
            try:
                compared += check_run(binary, work, files, args, stdin, today)
            except Mismatch as mismatch:
                failures.append(f"{name} {' '.join(args)}: {mismatch}")
    for failure in failures:
        print("check_json_lines:", failure)
    if compared == 0:
        failures.append("no call line was compared")
        print("check_json_lines: no call line was compared")
    print(f"check_json_lines: {len(runs)} runs, {compared} priced call lines compared, {len(failures)} mismatched")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
