#!/usr/bin/env bash
# Plays tests/scripts/first-hour.txt headless on an empty save with the clock pinned: a new
# player's first hour with a pause in every kind of run, the state printed at each step (one
# JSON line each, the last when the script is over). LANEHOUND names the binary (default: the
# release build).
set -euo pipefail
cd "$(dirname "$0")/../.."
bin="${LANEHOUND:-./build/release/lanehound}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
"$bin" --headless --data-dir "$data" --now 2026-06-01T12:00 --script tests/scripts/first-hour.txt --state-json
