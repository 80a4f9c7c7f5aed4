#!/usr/bin/env bash
# Fuzzes one target with libFuzzer (clang, AddressSanitizer, UBSan) for SECONDS seconds:
#   bash scripts/fuzz.sh TARGET SECONDS     TARGET: content, script, saved-values, save-file
#   bash scripts/fuzz.sh --build            only builds the targets (build/fuzz)
# The corpus in fuzz/corpus/TARGET is read, never written; new inputs go to a scratch folder.
# A crash is kept as fuzz/crashes/TARGET-crash-HASH: commit it, fix the fault, and it stays a
# reproducer (every file in fuzz/crashes is run again first).
set -euo pipefail
cd "$(dirname "$0")/.."
build() {
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j"${LH_JOBS:-8}" >/dev/null
}
if [ "${1:-}" = "--build" ]; then build; exit 0; fi
[ $# -eq 2 ] || { echo "usage: $0 TARGET SECONDS (content, script, saved-values, save-file) | --build" >&2; exit 2; }
case "$1" in
  content) bin=fuzz_Content ;; script) bin=fuzz_Script ;;
  saved-values) bin=fuzz_SavedValues ;; save-file) bin=fuzz_SaveFile ;;
  *) echo "$0: unknown target '$1'" >&2; exit 2 ;;
esac
[ -x "build/fuzz/$bin" ] || build
corpus="fuzz/corpus/$1"
mkdir -p "$corpus" fuzz/crashes
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# Old crashes first: each must now run clean.
shopt -s nullglob
old=(fuzz/crashes/"$1"-*)
if [ ${#old[@]} -gt 0 ]; then "build/fuzz/$bin" "${old[@]}" >/dev/null 2>&1 || { echo "$0: a kept crash of $1 fails again" >&2; exit 1; }; fi
"build/fuzz/$bin" -max_total_time="$2" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="fuzz/crashes/$1-" "$scratch" "$corpus" 2>&1 | tail -n 12
