#!/usr/bin/env bash
# Makes the pictures of docs/SCREENSHOTS.md: each input script here played in a real window
# (Xvfb when no display is set) with `--script FILE --screenshot FILE.png`. The shops need a
# player past the lessons, so their saves get the lesson flags and a wallet first; the cyber
# box needs the movement lesson done (and, for its offer, the box lesson and an old opening).
set -euo pipefail
cd "$(dirname "$0")/../.."
# LANEHOUND names a binary already built (any build type) and skips the release build.
bin="${LANEHOUND:-}"
if [ -z "$bin" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target lanehound >/dev/null
  bin=./build/release/lanehound
fi
. scripts/xvfb.sh
start_xvfb_if_needed
work="$(mktemp -d)"
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
for name in menu run end-of-run info-window pet-shop upgrade-store tool-panel cyber-box cyber-box-offer bombs falling-car dachshund-bar; do
  data="$work/$name"
  case "$name" in pet-shop|upgrade-store|tool-panel|bombs|falling-car|dachshund-bar)
    "$bin" --headless --data-dir "$data" --frames 2 >/dev/null
    for key in MovementIsComplete CrossroadIsComplete CyberboxIsComplete BuyTutorialIsComplete ShootTutorialIsComplete; do
      sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('Tutorial.$key', 1);"
    done
    for kv in Coins=3000 Diamonds=15 Pliers=2; do
      sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('Settings.${kv%%=*}', ${kv#*=});"
    done
  esac
  # The cyber box: the lesson's free box right after the movement lesson; an hourly box's offer.
  case "$name" in cyber-box|cyber-box-offer)
    "$bin" --headless --data-dir "$data" --frames 2 >/dev/null
    sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('Tutorial.MovementIsComplete', 1);"
  esac
  if [ "$name" = cyber-box-offer ]; then
    sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('Tutorial.CyberboxIsComplete', 1);"
    sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('Settings.Coins', 320);"
    # The last opening long ago (2020-01-01, in the save's binary date form).
    sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('Settings.LastCyberBoxTime', '-8586237700854775808');"
  fi
  # The bar picture runs the Dachshund: owned and chosen.
  if [ "$name" = dachshund-bar ]; then
    sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('Shop.Dogs', 3);"
    sqlite3 "$data/save.db" "INSERT OR REPLACE INTO settings(key, value) VALUES('Custom.CurrentDog', 1);"
  fi
  "$bin" --data-dir "$data" --seed 7 --script "docs/screenshots/$name.txt" \
    --screenshot "docs/screenshots/$name.png" 2>/dev/null
  echo "docs/screenshots/$name.png"
done
