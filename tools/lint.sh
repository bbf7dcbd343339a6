#!/usr/bin/env bash
# Runs the checks of .clang-tidy on every source file of the build in build/ (configure it
# first, for instance with tools/test.sh --quick). Any finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
run-clang-tidy -p "$build" -j"$(nproc)" -quiet -extra-arg=-Wno-unknown-warning-option \
  "$(pwd)/(common|time|orbit|track|passes|export|app|cli|bench|fuzz)/" > "$build/clang-tidy.log" 2>&1 || {
  sed "s/\x1b\[[0-9;]*m//g" "$build/clang-tidy.log" | grep -E "(warning|error):" | sort -u
  echo "clang-tidy: findings above (full output in $build/clang-tidy.log)"
  exit 1
}
echo "clang-tidy: clean"
