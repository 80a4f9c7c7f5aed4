#!/usr/bin/env bash
# Frame-time benchmark of the window under Xvfb with Mesa's software renderer: the median and
# 99th-percentile frame time of a run at full speed (no vsync, no frame cap) and of an empty
# loop that only clears and swaps the same window, in one process, and their ratio.
#   scripts/frame_bench.sh [EMPTY_FRAMES] [RUN_FRAMES_AFTER_SCRIPT]
set -euo pipefail
cd "$(dirname "$0")/.."
empty_frames="${1:-600}"
run_frames="${2:-600}"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target lanehound >/dev/null
. scripts/xvfb.sh
start_xvfb_if_needed
data_dir="$(mktemp -d)"
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$data_dir"' EXIT
# Software GL even where a GPU driver exists, so the figures compare across machines.
LIBGL_ALWAYS_SOFTWARE=1 LH_FRAME_BENCH="$empty_frames" ./build/release/lanehound \
  --data-dir "$data_dir" --script scripts/bench_run.txt --frames "$run_frames" 2>/dev/null
