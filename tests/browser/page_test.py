"""The -HTML page as a person would look at it: made from examples/ with a received and a sent
file whose names are full of markup, loaded in a headless Chromium, and checked from the DOM
it shows. Its month, zone and total figures are those of -SUM on the same run, no markup of
the log became an element, and it loads with no request and no console error. A screenshot of
1280x900 is saved for CI. Without chromium on PATH it says so and passes.

Usage: page_test.py CALLTAB EXAMPLES SCREENSHOT.png"""

import html.parser
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium_page  # noqa: E402

HOSTILE = {"received": "<script>alert(1)</script>", "sent": "\"><img src=x onerror=alert(1)>"}
# Every element the page is made of; one of the log's markup would be another.
PAGE_ELEMENTS = {"html", "head", "meta", "title", "style", "body", "h1", "h2", "dl", "dt", "dd", "div", "section",
                 "p", "table", "thead", "tbody", "tr", "th", "td", "svg", "g", "text", "rect"}


class Dom(html.parser.HTMLParser):
    """The elements of the DOM's HTML, and the texts that the checks read: the facts by their
    id, the bars of each chart by its section, and the file cells of each list."""

    def __init__(self):
        super().__init__()
        self.elements, self.handlers = set(), []
        self.facts, self.bars, self.files = {}, {}, {}
        self.section, self.fact, self.role = None, None, None
        self.key = None

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        self.elements.add(tag)
        self.handlers += [name for name in attrs if name.startswith("on")]
        if tag == "section":
            self.section = attrs.get("id")
        if tag == "dd":
            self.fact = attrs.get("id")
        if tag == "text" and attrs.get("class") in ("key", "figure"):
            self.role = attrs["class"]
        if tag == "td" and attrs.get("class") == "file":
            self.role = "file"

    def handle_endtag(self, tag):
        if tag in ("dd", "text", "td"):
            self.fact = self.role = None

    def handle_data(self, data):
        if self.fact:
            self.facts[self.fact] = data
        elif self.role == "key":
            self.key = data
        elif self.role == "figure":
            self.bars.setdefault(self.section, []).append((self.key, data))
        elif self.role == "file":
            # A row of a list leaves its end tags out: the cell ends with the row's line end.
            self.files.setdefault(self.section, []).append(data.removesuffix("\n"))


def sum_tables(console):
    """The rows of the console's -SUM tables by title ("Month", "Zone"): key and cost."""
    tables, title = {}, None
    for line in console.splitlines():
        words = line.split()
        if len(words) >= 5 and words[1:5] == ["Calls", "Time", "Units", "Costs"]:
            title = words[0]
            tables[title] = []
        elif title and words and words[0] != "Total" and len(words) == 5:
            tables[title].append((words[0], words[4]))
        else:
            title = None
    return tables


def main():
    calltab, examples, screenshot = sys.argv[1:4]
    if shutil.which("chromium") is None:
        print("browser test skipped: chromium is not on PATH (apt-get install chromium)")
        return 0
    work = tempfile.mkdtemp(prefix="calltab-page-")
    try:
        for name in ("CALLTAB.CFG", "fd.log"):  # the example's tariff and log, not the other examples
            shutil.copy(os.path.join(examples, name), work)
        with open(os.path.join(work, "fd.log"), "ab") as log:
            log.write(f"* 23:12:04  Rcvd {HOSTILE['received']}\r\n* 23:12:05  Sent {HOSTILE['sent']}\r\n".encode())
        run = subprocess.run([os.path.abspath(calltab), "-HTML", "-SUM", "-R", "-S"], cwd=work, capture_output=True,
                             check=True)
        page = os.path.join(work, "page.html")
        with open(page, "wb") as out:
            out.write(run.stdout)
        problems = []
        if run.stdout.count(b"<script") != 0:
            problems.append("the page holds '<script'")
        seen = chromium_page.load(page, screenshot)
        problems += [f"the page requested {url}" for url in seen["requests"]]
        problems += [f"console error: {text}" for text in seen["errors"]]

        dom = Dom()
        dom.feed(seen["html"])
        strange = dom.elements - PAGE_ELEMENTS
        if strange or dom.handlers:
            problems.append(f"markup of the log became elements {sorted(strange)} or handlers {dom.handlers}")
        for section, name in HOSTILE.items():
            if name not in dom.files.get(section, []):
                problems.append(f"the {section} list does not show {name!r} as text: {dom.files.get(section)}")

        console = run.stderr.decode("latin-1")
        sums = sum_tables(console)
        total = re.search(r"Total : (\S+)", console).group(1)
        if dom.facts.get("total") != total:
            problems.append(f"total {dom.facts.get('total')} on the page, {total} in the totals line")
        for section, title in (("months", "Month"), ("zones", "Zone")):
            shown = {key: figure for key, figure in dom.bars.get(section, [])}
            summed = dict(sums.get(title, []))
            if not summed or any(shown.get(key) != cost for key, cost in summed.items()):
                problems.append(f"{section}: {shown} on the page, {summed} in -SUM")
            if any(figure != "0.00" for key, figure in shown.items() if key not in summed):
                problems.append(f"{section}: a bar without calls is not 0: {shown}")
        for problem in problems:
            print("browser test:", problem)
        return 1 if problems else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
