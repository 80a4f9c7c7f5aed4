#!/usr/bin/env bash
# The performance record: measures every figure of the table in docs/PERFORMANCE.md
# ("The record") on this machine and prints the table, each row saying how it was measured.
# Timings come with a ratio to a baseline measured in the same run where there is one, since
# shared machines differ and drift: quote the ratios.
#   scripts/perf_record.sh            JOBS=N sets the build's parallel jobs (default: nproc)
# Needs the packages of scripts/setup.sh (Xvfb and Mesa for the window rows) and GNU time.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
bash scripts/setup.sh
command -v /usr/bin/time >/dev/null || { echo "perf_record: GNU time (/usr/bin/time) is missing" >&2; exit 1; }
work="$(mktemp -d)"
. scripts/xvfb.sh
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

now_ns() { date +%s%N; }
seconds_since() { awk -v a="$1" -v b="$(now_ns)" 'BEGIN {printf "%.3f\n", (b - a) / 1e9}'; }
# Median of the numbers on stdin.
median() { sort -g | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f\n", (b > 0 ? a / b : 0)}'; }
json_number() { grep -o "\"$1\": [-0-9.e+]*" "$2" | head -1 | awk '{printf "%.3g", $2}'; }

# --- build time: the game alone from a clean folder, then the rest of the release preset ---
say() { echo "perf_record: $*" >&2; }
# A step's output goes to a log, shown when the step fails.
quiet() {
  "$@" >"$work/step.log" 2>&1 || { tail -40 "$work/step.log" >&2; say "failed: $*"; exit 1; }
}
say "clean build of the game ($jobs jobs)"
start=$(now_ns)
quiet cmake -S . -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLH_WERROR=ON
quiet cmake --build "$work/build" -j "$jobs" --target lanehound
build_game=$(seconds_since "$start")
start=$(now_ns)
quiet cmake --build "$work/build" -j "$jobs"
build_rest=$(seconds_since "$start")
rm -rf "$work/build"
quiet cmake --preset release
quiet cmake --build --preset release -j "$jobs"
bin=./build/release/lanehound

# --- logic cost of a run frame with the cats bombing, allocations ---
say "ten minutes of full-speed bombing with the bot steering"
./build/release/bench/bench_AutoplayBench --benchmark_format=json >"$work/bench.json" 2>/dev/null
b="$work/bench.json"

# --- headless: simulated time over wall time with the bot playing, peak memory ---
say "twenty expert runs headless"
/usr/bin/time -f '%e %M' -o "$work/headless.time" "$bin" --headless --data-dir "$work/h" --seed 1 \
  --now 2026-06-01T12:00 --autoplay --runs 20 --skill expert --state-json >"$work/headless.jsonl"
read -r headless_wall headless_rss <"$work/headless.time"
frames=$(tail -1 "$work/headless.jsonl" | grep -o '"frame":[0-9]*' | cut -d: -f2)
simulated=$(awk -v f="$frames" 'BEGIN {printf "%.1f", f / 60}')
sim_ratio=$(ratio "$simulated" "$headless_wall")

# --- time to the first frame: the whole process of one frame, against starting the binary ---
first_frame() {  # ARGS... ; prints the median wall seconds of five runs
  for i in 1 2 3 4 5; do
    start=$(now_ns)
    "$@" >/dev/null 2>&1
    seconds_since "$start"
  done | median
}
say "time to the first frame"
"$bin" --headless --data-dir "$work/f" --frames 1 >/dev/null  # the save exists for the timed runs
version_s=$(first_frame "$bin" --version)
headless_first=$(first_frame "$bin" --headless --data-dir "$work/f" --frames 1)

# --- the window: frame time against the empty loop, first frame, peak memory ---
start_xvfb_if_needed
window="no display"
if [ -n "${DISPLAY:-}" ]; then
  say "the window under Xvfb with Mesa's software renderer"
  export LIBGL_ALWAYS_SOFTWARE=1
  "$bin" --data-dir "$work/w" --frames 1 >/dev/null 2>&1 || true
  window_first=$(first_frame "$bin" --data-dir "$work/w" --frames 1)
  # The floor: an empty SDL + OpenGL window made as the game makes its own, one frame shown
  # (bench/window/EmptyWindow.cpp), timed in turn with the game so that both see the same load.
  empty_bin=./build/release/bench/lanehound_empty_window
  for i in 1 2 3 4 5 6 7; do
    start=$(now_ns); "$bin" --data-dir "$work/w" --frames 1 >/dev/null 2>&1; seconds_since "$start" >>"$work/game_first"
    start=$(now_ns); "$empty_bin" >/dev/null 2>&1; seconds_since "$start" >>"$work/empty_first"
  done
  game_first=$(median <"$work/game_first")
  empty_first=$(median <"$work/empty_first")
  /usr/bin/time -f '%M' -o "$work/game_first.time" "$bin" --data-dir "$work/w" --frames 1 >/dev/null 2>&1 || true
  /usr/bin/time -f '%M' -o "$work/empty_first.time" "$empty_bin" >/dev/null 2>&1 || true
  game_first_rss=$(tail -1 "$work/game_first.time")
  empty_first_rss=$(tail -1 "$work/empty_first.time")
  # The frame benchmark of scripts/frame_bench.sh: a live run past the lessons, fixed frames.
  /usr/bin/time -f '%M' -o "$work/window.time" bash scripts/frame_bench.sh >"$work/window.txt" 2>/dev/null
  window_rss=$(tail -1 "$work/window.time")
  run_line=$(grep '  run ' "$work/window.txt")
  empty_line=$(grep 'empty loop' "$work/window.txt")
  ratio_line=$(grep 'ratio' "$work/window.txt")
  window="ok"
fi

load=$(cut -d' ' -f1-3 /proc/loadavg)
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
echo "Measured $(date -u +%Y-%m-%d) on $(nproc) processors ($cpu), load average $load."
echo
echo "| figure | how it was measured | result |"
echo "|---|---|---|"
row() { echo "| $1 | $2 | $3 |"; }
how="bench_AutoplayBench: one engine tick timed for each of 36,000 frames (ten minutes at 80 units/s, the cats called again whenever they leave, the bot steering, contacts off so the run never ends), after 600 frames of warm-up; baseline: the median main-menu frame of the same scene, 1,200 frames before the run; wall clock (thread CPU clock in brackets)"
for p in median p99 p999 max; do
  label=$p; [ "$p" = p999 ] && label=p99.9
  row "logic cost of a full-speed run frame with the cats bombing, $label" "$how" \
    "$(json_number "tick_${p}_us" "$b") µs ($(json_number "tick_cpu_${p}_us" "$b") µs) = $(json_number "tick_${p}_x_menu" "$b") × the menu frame ($(json_number tick_menu_median_us "$b") µs)"
  how="the same"
done
row "the bot's own time per frame, median and p99" \
  "the same run: Autoplay::beforeFrame (looking, planning, the pointer), and its heap allocations per frame" \
  "$(json_number bot_median_us "$b") µs, $(json_number bot_p99_us "$b") µs; $(json_number bot_allocs_per_frame "$b") allocations"
row "allocations per steady-state frame" \
  "the same run: heap allocations counted by a replaced global allocator inside the tick, over the $(json_number quiet_frames "$b") frames that made or removed no object; over all frames in brackets" \
  "$(json_number allocs_per_quiet_frame "$b") ($(json_number allocs_per_frame "$b"))"
row "headless simulated time over wall time, the bot playing" \
  "lanehound --headless --autoplay --runs 20 --skill expert --now ... --state-json: game frames / 60 over the process's wall time (GNU time)" \
  "$simulated s in $headless_wall s = $sim_ratio × real time"
if [ "$window" = ok ]; then
  row "windowed frame time over the empty clear-and-swap loop, median" \
    "scripts/frame_bench.sh: under Xvfb, Mesa's software renderer, no vsync or frame cap, in one process: 600 frames of a loop that only clears and swaps the same window, then a live run past the lessons steered by scripts/bench_run.txt in fixed 1/60 s frames; the run frames only" \
    "$(echo "$run_line" | awk '{print $3 " ms"}') over $(echo "$empty_line" | awk '{print $4 " ms"}') = $(echo "$ratio_line" | awk '{print $3}') ×"
  row "windowed frame time over the empty clear-and-swap loop, p99" "the same" \
    "$(echo "$run_line" | awk '{print $6 " ms"}') over $(echo "$empty_line" | awk '{print $7 " ms"}') = $(echo "$ratio_line" | awk '{print $5}') ×"
  row "time to the first frame, windowed" \
    "median of 5: the whole process of lanehound --frames 1 (start, save, scene, window, one frame, exit) under Xvfb; baseline: lanehound --version" \
    "$window_first s = $(ratio "$window_first" "$version_s") × starting the binary ($version_s s)"
  row "time to the first frame, windowed, over an empty window" \
    "median of 7 each, in turn: the whole process of lanehound --frames 1 under Xvfb, and of bench/window/EmptyWindow.cpp (an SDL window with the game's OpenGL 3.3 context and size, its events taken, one frame cleared and swapped, exit)" \
    "$game_first s over $empty_first s = $(ratio "$game_first" "$empty_first") ×"
  row "peak memory of one windowed frame over an empty window" \
    "GNU time's maximum resident set of lanehound --frames 1 and of the empty window above" \
    "$((game_first_rss / 1024)) MiB over $((empty_first_rss / 1024)) MiB = $(ratio "$game_first_rss" "$empty_first_rss") ×"
fi
row "time to the first frame, headless" \
  "median of 5: the whole process of lanehound --headless --frames 1 (start, save, scene, one frame, exit); baseline: lanehound --version" \
  "$headless_first s = $(ratio "$headless_first" "$version_s") × starting the binary ($version_s s)"
[ "$window" = ok ] && row "peak memory, windowed" "GNU time's maximum resident set of the frame benchmark above (its largest process)" "$((window_rss / 1024)) MiB"
row "peak memory, headless" "GNU time's maximum resident set of the twenty headless runs above" "$((headless_rss / 1024)) MiB"
row "build time" \
  "a clean folder, Ninja, RelWithDebInfo, $jobs jobs: the lanehound target, then everything else the release preset builds (tests, benchmarks)" \
  "$build_game s, then $build_rest s"
