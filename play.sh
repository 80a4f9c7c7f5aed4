#!/usr/bin/env bash
# Installs what is missing, builds the optimised game and starts it. Arguments are passed on
# (for example --headless --script FILE).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec ./build/release/lanehound "$@"
