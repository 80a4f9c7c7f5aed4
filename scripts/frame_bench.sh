#!/usr/bin/env bash
# Frame-time benchmark of the window under Xvfb with Mesa's software renderer: the median and
# 99th-percentile frame time of a live run at full speed (no vsync, no frame cap) and of an
# empty loop that only clears and swaps the same window, in one process, and their ratio.
#   scripts/frame_bench.sh [EMPTY_FRAMES] [FRAMES_AFTER_SCRIPT]
# The run is a player past the lessons (seed 1) steered through the sets by
# scripts/bench_run.txt; the window steps fixed 1/60 s frames while benchmarking, so the script
# steers the same run as in the headless game. When the content has changed and the script no
# longer keeps the run going, it is written anew by scripts/steer_run.py (about a minute).
set -euo pipefail
cd "$(dirname "$0")/.."
empty_frames="${1:-600}"
after_frames="${2:-1}"
seed=1
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target lanehound >/dev/null
bin=./build/release/lanehound
. scripts/xvfb.sh
start_xvfb_if_needed
work="$(mktemp -d)"
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT

# A save whose lessons are all done: the run is a plain run.
"$bin" --headless --data-dir "$work/save" --frames 2 >/dev/null
for key in MovementIsComplete CrossroadIsComplete CyberboxIsComplete BuyTutorialIsComplete ShootTutorialIsComplete; do
  sqlite3 "$work/save/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('Tutorial.$key', 1);"
done

live_to_the_end() {
  rm -rf "$work/check" && cp -r "$work/save" "$work/check"
  "$bin" --headless --data-dir "$work/check" --seed "$seed" --script scripts/bench_run.txt \
    --frames "$after_frames" --state-json |
    python3 -c 'import json,sys; s=json.loads(sys.stdin.read().splitlines()[-1]); sys.exit(0 if s["state"]=="Play" and s["swipeEnabled"] and not s["panel"]["shown"] else 1)'
}
if ! live_to_the_end; then
  echo "scripts/bench_run.txt no longer keeps the run going; steering a new one" >&2
  python3 scripts/steer_run.py "$bin" "$work/save" "$seed" 30 scripts/bench_run.txt >&2
fi

cp -r "$work/save" "$work/run"
# Software GL even where a GPU driver exists, so the figures compare across machines.
LIBGL_ALWAYS_SOFTWARE=1 LH_FRAME_BENCH="$empty_frames" "$bin" --data-dir "$work/run" --seed "$seed" \
  --script scripts/bench_run.txt --frames "$after_frames" 2>/dev/null
