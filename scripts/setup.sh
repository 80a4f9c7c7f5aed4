#!/usr/bin/env bash
# Installs the Debian packages the game needs, if any are missing. Idempotent: a machine that
# has them all is left alone. Uses sudo when not run as root.
#   --web      also what the browser build needs (emscripten; tcl and dpkg-dev make SQLite's
#              one-file source from Debian's source package)
#   --browser  also Debian's Chromium, for the test that plays the page in a real browser
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libepoxy-dev libglm-dev libstb-dev fonts-dejavu-core libfontconfig-dev
  libsqlite3-dev sqlite3 nlohmann-json3-dev libcli11-dev
  xvfb xauth libgl1-mesa-dri
  clang libclang-rt-dev
  dpkg-dev fakeroot desktop-file-utils
)
for arg in "$@"; do
  case "$arg" in
    --web) packages+=(emscripten tcl dpkg-dev xz-utils python3) ;;
    --browser)
      packages+=(chromium)
      # A node from elsewhere (with its own npm) is as good as Debian's.
      command -v node >/dev/null 2>&1 || packages+=(nodejs)
      command -v npm >/dev/null 2>&1 || packages+=(npm)
      ;;
    *) echo "setup: unknown option '$arg'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "setup: these packages are missing and I am not root and have no sudo: ${missing[*]}" >&2
  echo "setup: install them with your package manager, then run this again." >&2
  exit 1
fi
if ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: apt-get not found; install these packages by hand: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq || { echo "setup: apt-get update failed (no network?)" >&2; exit 1; }
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
  { echo "setup: apt-get install failed for: ${missing[*]}" >&2; exit 1; }
