#!/usr/bin/env bash
# Runs each fuzzer of BUILD for SECONDS from a copy of its corpus (the
# corpus in the repository stays as it is), and fails on the first crash,
# leak or undefined behaviour, whose input it prints to make into a test.
#
#   tests/fuzz/run.sh BUILD [SECONDS]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for fuzzer in decimal molecule; do
  mkdir -p "$work/$fuzzer"
  cp "$here/corpus/$fuzzer"/* "$work/$fuzzer/"
  echo "fuzzing the $fuzzer reader for $seconds s"
  if ! (cd "$work" && UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$build/tests/fuzz/${fuzzer}_fuzzer" \
    -max_total_time="$seconds" -max_len=4096 -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
    "$work/$fuzzer" >"$work/$fuzzer.log" 2>&1); then
    tail -n 40 "$work/$fuzzer.log"
    for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
      [[ -e $artifact ]] && { echo "input: $(basename "$artifact")"; od -c "$artifact" | head -n 20; }
    done
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$work/$fuzzer.log"
done
