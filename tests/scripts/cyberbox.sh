#!/usr/bin/env bash
# Plays tests/scripts/cyberbox.txt headless on a fresh save that has the movement lesson done,
# with the clock pinned, and prints the state at each card and back in the menu (one JSON line
# each). LANEHOUND names the binary (default: the release build).
set -euo pipefail
cd "$(dirname "$0")/../.."
bin="${LANEHOUND:-./build/release/lanehound}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$bin" --headless --data-dir "$data" --frames 1 >/dev/null
sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('Tutorial.MovementIsComplete', 1);"
"$bin" --headless --data-dir "$data" --now 2026-06-01T12:00 --script tests/scripts/cyberbox.txt
