#!/usr/bin/env bash
# Builds the game for phone browsers into build/web/ (index.html, lanehound.js, lanehound.wasm,
# lanehound.data): a folder any static web server can serve. Installs what is missing through
# Debian's packages (emscripten among them) and makes SQLite's one-file source from Debian's
# sqlite3 source package, so a fresh clone needs nothing else.
#
#   scripts/web.sh            build
#   scripts/web.sh --serve    build, then serve build/web on this machine and print the address
#                             (--port N to choose the port; the default is 8080; --host ADDR
#                             to listen elsewhere than 127.0.0.1, e.g. 0.0.0.0 for a phone on
#                             the same network)
set -euo pipefail
cd "$(dirname "$0")/.."

serve=0
port=8080
host=127.0.0.1
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1 ;;
    --port)
      [ $# -ge 2 ] || { echo "web: --port needs a number" >&2; exit 2; }
      port="$2"; shift ;;
    --host)
      [ $# -ge 2 ] || { echo "web: --host needs an address" >&2; exit 2; }
      host="$2"; shift ;;
    -h|--help) sed -n '2,/^set -e/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web: unknown option '$1' (try --help)" >&2; exit 2 ;;
  esac
  shift
done
case "$port" in ''|*[!0-9]*) echo "web: --port: '$port' is not a port number" >&2; exit 2 ;; esac

bash scripts/setup.sh --web

# SQLite for the page: the same library as the desktop's, from the source of the version Debian
# ships. apt reads deb-src lists made from this machine's own deb lines, kept under build/ so
# the system's apt configuration is left as it is.
deps="$PWD/build/web-deps"
sqlite="$deps/sqlite"
make_sqlite() {
  local apt="$deps/apt" work="$deps/sqlite-work"
  rm -rf "$apt" "$work"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial" "$work"
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list > "$apt/sources.list"
  else
    : > "$apt/sources.list"
  fi
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" > "$apt/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" > "$apt/sources.list.d/$(basename "$f")"
  done
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Debug::NoLocking=1"
              -o "APT::Sandbox::User=$(id -un)")
  echo "web: fetching Debian's sqlite3 source package" >&2
  apt-get "${opts[@]}" -qq update >/dev/null ||
    { echo "web: apt-get update for the source lists failed (no network?)" >&2; return 1; }
  (cd "$work" && apt-get "${opts[@]}" -qq source --download-only sqlite3 >/dev/null) ||
    { echo "web: apt-get source sqlite3 failed" >&2; return 1; }
  (cd "$work" && dpkg-source --no-check -x ./*.dsc src >/dev/null) ||
    { echo "web: cannot unpack the sqlite3 source package" >&2; return 1; }
  echo "web: making SQLite's one-file source" >&2
  mkdir -p "$work/src/bld"
  (cd "$work/src/bld" && ../configure --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null 2>&1) ||
    { echo "web: making sqlite3.c failed (see $work/src/bld)" >&2; return 1; }
  mkdir -p "$sqlite.new"
  cp "$work/src/bld/sqlite3.c" "$work/src/bld/sqlite3.h" "$sqlite.new/"
  basename "$work"/*.dsc .dsc > "$sqlite.new/VERSION"
  rm -rf "$sqlite" && mv "$sqlite.new" "$sqlite"
  rm -rf "$apt" "$work"
}
[ -f "$sqlite/sqlite3.c" ] && [ -f "$sqlite/sqlite3.h" ] || make_sqlite

# Debian's emscripten finds its JavaScript tools (acorn for the optimiser) under Debian's own
# node module folder, which a node installed from elsewhere does not search.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

cmake --preset web >/dev/null
# Other builds may share the machine: at most 8 compilers at once.
jobs=$(nproc 2>/dev/null || echo 2)
[ "$jobs" -gt 8 ] && jobs=8
cmake --build --preset web -j "$jobs"

out=build/web
for f in index.html lanehound.js lanehound.wasm lanehound.data; do
  [ -f "$out/$f" ] || { echo "web: the build left no $out/$f" >&2; exit 1; }
done
size() { stat -c %s "$1"; }
gz() { gzip -9 -c "$1" | wc -c; }
total=0 gztotal=0
for f in index.html lanehound.js lanehound.wasm lanehound.data; do
  total=$((total + $(size "$out/$f"))); gztotal=$((gztotal + $(gz "$out/$f")))
done
printf 'web: %s ready: %d KiB (%d KiB gzipped): wasm %d KiB, data %d KiB\n' "$out" $((total / 1024)) \
  $((gztotal / 1024)) $(($(size "$out/lanehound.wasm") / 1024)) $(($(size "$out/lanehound.data") / 1024))

if [ "$serve" -eq 1 ]; then
  shown="$host"
  [ "$host" = 0.0.0.0 ] && shown="$(hostname -I 2>/dev/null | awk '{print $1}')"
  echo "web: serving $out at http://${shown:-$host}:$port/ (Ctrl+C stops)"
  exec python3 -m http.server --bind "$host" --directory "$out" "$port"
fi
