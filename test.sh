#!/usr/bin/env bash
# Builds the sanitizer preset and the page for browsers, and runs every test (ctest with
# GoogleTest output). Starts Xvfb for the windowed tests when no display is set.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh --web --browser
cmake --preset debug >/dev/null
cmake --build --preset debug
# The page for phone browsers, built before the tests run so that the browser test finds it
# ready (and a change that the browser's compiler refuses fails here).
bash scripts/web.sh
. scripts/xvfb.sh
start_xvfb_if_needed
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
ctest --preset debug -j "$(nproc)" --output-on-failure
