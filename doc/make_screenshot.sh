#!/usr/bin/env bash
# Makes doc/calltab-page.png, the README's picture of the -HTML page: the page of examples/
# (calltab -HTML -SUM -R -S) as headless Chromium shows it at 1280x900.
# Usage: doc/make_screenshot.sh [CALLTAB]   (default build/calltab; needs python3 and chromium)
set -euo pipefail
cd "$(dirname "$0")/.."
calltab=$(realpath "${1:-build/calltab}")
command -v chromium >/dev/null || { echo "make_screenshot.sh: chromium is not on PATH (apt-get install chromium)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/CALLTAB.CFG examples/fd.log "$work/"
(cd "$work" && "$calltab" -HTML -SUM -R -S > page.html 2>/dev/null)
python3 tests/browser/chromium_page.py "$work/page.html" doc/calltab-page.png
echo "doc/calltab-page.png"
