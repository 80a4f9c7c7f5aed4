#!/usr/bin/env bash
# The browser test as ctest runs it: builds the page (scripts/web.sh, which does nothing when
# it is up to date), installs the test's driver (puppeteer-core, from the npm registry) beside
# it, and plays the page in headless Chromium. Where emscripten, Chromium or node is missing
# it says which and ends with 77, which ctest reports as skipped (./test.sh installs them all).
#   tests/web/run.sh SOURCE_DIR LANEHOUND_BINARY
set -euo pipefail
src="$1"
bin="$2"
skip() {
  echo "SKIPPED: $* - the page was not tested in a browser"
  exit 77
}
command -v emcc >/dev/null 2>&1 || skip "emscripten is not installed (scripts/setup.sh --web installs it)"
if [ -n "${LANEHOUND_CHROMIUM:-}" ]; then
  [ -x "$LANEHOUND_CHROMIUM" ] || skip "LANEHOUND_CHROMIUM names no program ($LANEHOUND_CHROMIUM)"
else
  command -v chromium >/dev/null 2>&1 || command -v chromium-browser >/dev/null 2>&1 ||
    command -v google-chrome >/dev/null 2>&1 ||
    skip "no Chromium on PATH (scripts/setup.sh --browser installs Debian's; LANEHOUND_CHROMIUM names another)"
fi
command -v node >/dev/null 2>&1 || skip "node is not installed"
command -v npm >/dev/null 2>&1 || skip "npm is not installed"

cd "$src"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! bash scripts/web.sh >"$log" 2>&1; then
  cat "$log"
  echo "FAILED: the page could not be built (scripts/web.sh)"
  exit 1
fi
tail -n 1 "$log"
if [ ! -f tests/web/node_modules/puppeteer-core/package.json ]; then
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error) ||
    { echo "FAILED: npm could not install the test's driver (tests/web/package-lock.json)"; exit 1; }
fi
shots="${LANEHOUND_WEB_SHOTS:-$src/build/web-test}"
mkdir -p "$shots"
exec node tests/web/page-test.mjs build/web "$bin" tests/web/new-player.txt "$shots"
