#!/usr/bin/env bash
# Builds the sanitizer preset and runs every test (ctest with GoogleTest output). Starts Xvfb
# for the windowed tests when no display is set.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
xvfb_pid=""
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null 2>&1; then
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    sleep 1
    break
  done
fi
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
ctest --preset debug -j "$(nproc)" --output-on-failure
