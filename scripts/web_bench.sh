#!/usr/bin/env bash
# The page's figures (docs/PERFORMANCE.md): builds the page, then measures in headless Chromium
# its size, the time to its first frame and its frame time against an empty WebGL 2 clear loop,
# playing scripts/bench_run.txt (seed 1) on a save whose lessons are done (the page plays
# tests/scripts/lessons.txt first), as the desktop's frame benchmark does. FRAMES (default 600)
# frames of each; a second argument "phone" measures a phone's screen instead of 720 x 1280.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --web --browser
bash scripts/web.sh >/dev/null
if [ ! -f tests/web/node_modules/puppeteer-core/package.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
fi
exec node tests/web/bench.mjs build/web tests/scripts/lessons.txt scripts/bench_run.txt "${1:-600}" ${2:+"$2"}
