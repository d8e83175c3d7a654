#!/usr/bin/env bash
# Runs every libFuzzer target of a build for a few seconds each, JOBS at a
# time, each from a copy of its seed corpus; prints the log of one that fails.
# Usage: run_fuzzers.sh BUILD_DIR SECONDS JOBS
set -euo pipefail
build=$1 seconds=$2 jobs=$3
run_one() {
  local name=$1 corpus
  corpus=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$corpus/" 2>/dev/null || true
  echo "fuzzing $name for $seconds s"
  if ! KOSMODYN_PLATFORM=headless ASAN_OPTIONS=detect_leaks=0 \
      "$build/$name" -max_total_time="$seconds" -max_len=65536 "$corpus" >"$build/$name.log" 2>&1; then
    tail -n 40 "$build/$name.log"
    rm -rf "$corpus"
    return 1
  fi
  rm -rf "$corpus"
}
export -f run_one
export build seconds
ls fuzz/*_fuzz.cpp | xargs -n 1 basename | sed 's/\.cpp$//' | xargs -P "$jobs" -I{} bash -c 'run_one {}'
