#!/usr/bin/env bash
# Plays tests/scripts/store.txt headless on a fresh save that has the lessons done, 3000 coins,
# 21 diamonds and 2 pliers, and prints the state after each step (one JSON line each).
# LANEHOUND names the binary (default: the release build).
set -euo pipefail
cd "$(dirname "$0")/../.."
bin="${LANEHOUND:-./build/release/lanehound}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$bin" --headless --data-dir "$data" --frames 1 >/dev/null
for key in Tutorial.MovementIsComplete Tutorial.CrossroadIsComplete Tutorial.CyberboxIsComplete \
           Tutorial.BuyTutorialIsComplete Tutorial.ShootTutorialIsComplete; do
  sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('$key', 1);"
done
sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('Settings.Coins', 3000);"
sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('Settings.Diamonds', 21);"
sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('Settings.Pliers', 2);"
"$bin" --headless --data-dir "$data" --seed 7 --script tests/scripts/store.txt
