#!/usr/bin/env bash
# The soak: the autoplay bot plays 10,000 runs headless in the sanitizer build (AddressSanitizer,
# LeakSanitizer at exit, UndefinedBehaviorSanitizer) from a new save, through the lessons, the
# shops and the cyber box (the clock is pinned and moves with the frames, so a box comes every
# hour of game time). It passes when every process exits 0 with no sanitizer report on stderr,
# printed every run's line and a summary with no fault: the bot checks the save after every
# run (wallet and counters not negative, run count and best score, the current dog and every
# worn device owned) and that live scene objects and pooled copies stay bounded.
# Not run by .ci/run: it takes hours. Runs at 30 frames a second, which halves the frames a run
# takes (the game is made for 20 and more).
#   scripts/soak.sh [RUNS] [SEED]        RUNS 10000, SEED 1
#   JOBS=N scripts/soak.sh ...           N processes of RUNS/N runs each, seeds SEED..SEED+N-1
#   SKILL=expert scripts/soak.sh ...     the bot's skill (default beginner: shorter runs)
#   LANEHOUND=FILE scripts/soak.sh ...   a sanitizer binary of its own (default: the debug build)
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-10000}"
seed="${2:-1}"
jobs="${JOBS:-1}"
skill="${SKILL:-beginner}"
bin="${LANEHOUND:-}"
if [ -z "$bin" ]; then
  bash scripts/setup.sh
  cmake --preset debug >/dev/null
  cmake --build --preset debug --target lanehound >/dev/null
  bin=./build/debug/lanehound
fi
work="$(mktemp -d -t lanehound-soak.XXXXXX)"
echo "soak: $runs runs in $jobs process(es), skill $skill, seed $seed; output in $work" >&2
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

per=$(( (runs + jobs - 1) / jobs ))
pids=()
for ((j = 0; j < jobs; ++j)); do
  n=$(( j == jobs - 1 ? runs - per * (jobs - 1) : per ))
  mkdir -p "$work/$j"
  "$bin" --headless --content-dir "$PWD/data" --data-dir "$work/$j/data" --seed $((seed + j)) --fps 30 --now 2026-06-01T12:00 \
    --autoplay --runs "$n" --skill "$skill" >"$work/$j/out.jsonl" 2>"$work/$j/err.txt" &
  pids+=($!)
done

failed=0
for ((j = 0; j < jobs; ++j)); do
  n=$(( j == jobs - 1 ? runs - per * (jobs - 1) : per ))
  rc=0
  wait "${pids[$j]}" || rc=$?
  lines=$(grep -c '"autoplay":"run"' "$work/$j/out.jsonl" || true)
  summary=$(grep '"autoplay":"summary"' "$work/$j/out.jsonl" || true)
  problem=""
  [ "$rc" -eq 0 ] || problem="exit code $rc"
  grep -qE 'Sanitizer|runtime error' "$work/$j/err.txt" && problem="$problem; a sanitizer report"
  [ "$lines" -eq "$n" ] || problem="$problem; $lines of $n run lines"
  [ -n "$summary" ] || problem="$problem; no summary"
  case "$summary" in *'"faults":[]'*) ;; *) problem="$problem; faults in the summary" ;; esac
  if [ -n "$problem" ]; then
    failed=1
    echo "soak: process $j (seed $((seed + j))): FAILED: ${problem#; }" >&2
    head -c 4000 "$work/$j/err.txt" >&2
  else
    echo "soak: process $j (seed $((seed + j))): $n runs, no sanitizer report, no fault" >&2
  fi
  [ -n "$summary" ] && echo "$summary"
done
if [ "$failed" -eq 0 ]; then
  rm -rf "$work"
  echo "soak: passed" >&2
else
  echo "soak: FAILED; the output is kept in $work" >&2
fi
exit "$failed"
