#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while it opens cyber boxes, earns, buys and
# collects, N times (default 1,000), and checks after every kill that it starts again on the same
# save with nothing it had saved lost and each box card paid once (tests/app/KillHarnessTest.cpp;
# the test suite runs 50).
#   bash scripts/kill_harness.sh [CYCLES] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
cycles="${1:-1000}"
seed="${2:-16}"
cmake --preset debug >/dev/null
cmake --build --preset debug --target lanehound test_app >/dev/null
LH_KILL_CYCLES="$cycles" LH_KILL_SEED="$seed" LH_KILL_VERBOSE=1 \
  ./build/debug/tests/test_app --gtest_filter='KillHarness.*' --gtest_brief=1
