#!/usr/bin/env bash
# Builds the sanitizer preset and runs every test (ctest with GoogleTest output). Starts Xvfb
# for the windowed tests when no display is set.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
. scripts/xvfb.sh
start_xvfb_if_needed
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
ctest --preset debug -j "$(nproc)" --output-on-failure
