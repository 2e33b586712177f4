#!/usr/bin/env bash
# Builds CALLTAB and runs every test: the unit tests and the end-to-end cases.
# CALLTAB_BUILD names the build folder (default build), CALLTAB_CMAKE_FLAGS adds options,
# CALLTAB_JOBS caps the parallel jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${CALLTAB_JOBS:-$(nproc 2>/dev/null || echo 2)}
build=${CALLTAB_BUILD:-build}
# shellcheck disable=SC2086
cmake -S . -B "$build" ${CALLTAB_CMAKE_FLAGS:-} >/dev/null
# Without GoogleTest configure has said so in one line (the same as in tests-off.txt).
if [ -f "$build/tests-off.txt" ]; then exit 1; fi
cmake --build "$build" -j "$jobs"
(cd "$build" && ctest --output-on-failure -j "$jobs")
