#!/usr/bin/env bash
# Builds CALLTAB and runs every test: the unit tests and the end-to-end cases.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build ${CALLTAB_CMAKE_FLAGS:-} >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
