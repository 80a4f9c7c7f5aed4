#!/usr/bin/env bash
# How long the autoplay bot lasts on the road: 100 runs at each skill (beginner and expert) from a
# save with the lessons done, headless in the release build with a pinned clock and a fixed seed,
# so that the same content gives the same figures and a change of content shows its effect on
# difficulty. Prints the table that docs/CONTENT.md holds.
#   scripts/skill_table.sh [RUNS] [SEED]        RUNS 100, SEED 1
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-100}"
seed="${2:-1}"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target lanehound >/dev/null
bin=./build/release/lanehound
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "| skill | reaction | runs | mean run | median run | mean score | best score | continued | crashes |"
echo "|---|---|---|---|---|---|---|---|---|"
for skill in beginner expert; do
  data="$work/$skill"
  "$bin" --headless --data-dir "$data" --frames 1 >/dev/null
  for key in Tutorial.MovementIsComplete Tutorial.CrossroadIsComplete Tutorial.CyberboxIsComplete \
             Tutorial.BuyTutorialIsComplete Tutorial.ShootTutorialIsComplete; do
    sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('$key', 1);"
  done
  "$bin" --headless --data-dir "$data" --seed "$seed" --now 2026-06-01T12:00 --autoplay --runs "$runs" \
    --skill "$skill" >"$work/$skill.jsonl"
  # Run lines give the seconds of each run; the summary gives the rest.
  seconds=$(grep -o '"seconds":[0-9.]*' "$work/$skill.jsonl" | cut -d: -f2 | sort -n)
  median=$(echo "$seconds" | awk '{a[NR]=$1} END {printf "%.1f", NR % 2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}')
  summary=$(grep '"autoplay":"summary"' "$work/$skill.jsonl")
  field() { echo "$summary" | grep -o "\"$1\":[^,}]*" | head -1 | cut -d: -f2; }
  crashes=$(echo "$summary" | grep -o '"crashes":{[^}]*}' | sed 's/"crashes"://; s/[{}"]//g; s/:/ /g; s/,/, /g')
  printf '| %s | %s frames | %s | %s s | %s s | %s | %s | %s | %s |\n' "$skill" "$(field reactionFrames)" \
    "$(field runs)" "$(field meanSeconds)" "$median" "$(field meanScore)" "$(field bestScore)" \
    "$(field continues)" "$crashes"
done
