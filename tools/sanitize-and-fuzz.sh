#!/usr/bin/env bash
# Reliability checks, run by tools/test.sh after the normal build and tests:
#   1. the whole project (window included) built again with AddressSanitizer and
#      UndefinedBehaviorSanitizer in build-asan, and every test run there;
#   2. the fuzz targets built with clang and libFuzzer in build-fuzz, each run on a copy of its
#      seed corpus for VELMORA_FUZZ_SECONDS seconds (30 unless set).
# Any failing test or any input that breaks a fuzz target makes the script exit non-zero; the
# inputs found are kept in build-fuzz/findings/. The repository itself is never changed.
set -uo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
jobs="$(nproc)"
fuzz_seconds="${VELMORA_FUZZ_SECONDS:-30}"
export QT_QPA_PLATFORM=offscreen

bash tools/setup-debian.sh || exit 1

# Scratch space: the working corpora and the fuzz targets' program folders. Memory-backed when
# the machine has /dev/shm, since the targets write and sync small files on every input.
scratch_parent=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_parent=/dev/shm
scratch="$(mktemp -d "$scratch_parent/velmora-reliability-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

summary=()
failed=0
note() { summary+=("$(printf '%-44s %-6s %5ss  %s' "$1" "$2" "$3" "${4:-}")"); }
banner() { printf '\n==== %s\n' "$*"; }

# --- 1. The whole project and its tests under the sanitizers --------------------------------
# Leaks are reported as errors too, except the few that Qt's font and session libraries keep
# until the process ends (fontconfig in every window test, D-Bus under the X server of the
# end-to-end run): the program does not own that memory and cannot free it.
cat >"$scratch/lsan.supp" <<'EOF'
leak:libfontconfig
leak:libdbus-1
EOF
export ASAN_OPTIONS="check_initialization_order=1:strict_init_order=1:detect_leaks=1"
export LSAN_OPTIONS="suppressions=$scratch/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

banner "Sanitized build (AddressSanitizer + UndefinedBehaviorSanitizer) in build-asan"
start=$SECONDS
if cmake -S . -B build-asan -DVELMORA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
   cmake --build build-asan -j"$jobs"; then
  note "sanitized build" ok $((SECONDS - start))
  banner "Every test under the sanitizers"
  start=$SECONDS
  if ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 1200 \
       >"$scratch/ctest.log" 2>&1; then
    note "sanitized tests" ok $((SECONDS - start)) "$(grep -E 'tests passed' "$scratch/ctest.log")"
  else
    failed=1
    cat "$scratch/ctest.log"
    note "sanitized tests" FAILED $((SECONDS - start)) \
      "$(grep -E 'tests passed|tests failed' "$scratch/ctest.log")"
  fi
  tail -n 3 "$scratch/ctest.log"
else
  failed=1
  note "sanitized build" FAILED $((SECONDS - start))
fi
unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS

# --- 2. The fuzz targets ------------------------------------------------------------------
# Target and the longest input it takes: enough for a header and a few records, a few track
# lines, a number text or a settings file, while every run stays short.
fuzz_targets=(
  "trajectory_import_fuzzer 4096"
  "track_file_fuzzer 4096"
  "number_text_fuzzer 512"
  "settings_file_fuzzer 2048"
  "stations_file_fuzzer 2048"
  "element_sets_fuzzer 4096"
)

banner "Fuzz targets (clang, libFuzzer) in build-fuzz"
start=$SECONDS
target_names=()
for entry in "${fuzz_targets[@]}"; do target_names+=("${entry%% *}"); done
if CC=clang CXX=clang++ cmake -S . -B build-fuzz -DVELMORA_FUZZ=ON -DVELMORA_GUI=OFF \
     -DVELMORA_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
   cmake --build build-fuzz -j"$jobs" --target "${target_names[@]}"; then
  note "fuzz build" ok $((SECONDS - start))
  for entry in "${fuzz_targets[@]}"; do
    read -r target max_len <<<"$entry"
    banner "Fuzzing $target for ${fuzz_seconds}s"
    corpus="$scratch/corpus/$target"
    findings="$root/build-fuzz/findings/$target"
    log="$root/build-fuzz/findings/$target.log"
    mkdir -p "$corpus" "$findings"
    cp -r "fuzz/corpus/$target/." "$corpus/"
    seeds=$(find "$corpus" -type f | wc -l)
    start=$SECONDS
    TMPDIR="$scratch" "build-fuzz/fuzz/$target" "$corpus" \
      -dict="fuzz/$target.dict" -max_len="$max_len" -max_total_time="$fuzz_seconds" \
      -timeout=10 -rss_limit_mb=2048 -use_value_profile=1 -print_final_stats=1 \
      -artifact_prefix="$findings/" >"$log" 2>&1
    status=$?
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$')
    inputs=$(find "$corpus" -type f | wc -l)
    detail="${runs:-?} runs, corpus $seeds -> $inputs"
    if [ "$status" -eq 0 ]; then
      note "fuzz $target" ok $((SECONDS - start)) "$detail"
    else
      failed=1
      grep -v -E '^#[0-9]+' "$log" | tail -n 60
      finding=$(ls -t "$findings" 2>/dev/null | head -n 1)
      note "fuzz $target" FOUND $((SECONDS - start)) \
        "$detail; input kept: build-fuzz/findings/$target/$finding (rerun: build-fuzz/fuzz/$target <input>)"
    fi
  done
else
  failed=1
  note "fuzz build" FAILED $((SECONDS - start))
fi

banner "Summary of the reliability checks"
printf '%s\n' "${summary[@]}"
if [ "$failed" -ne 0 ]; then
  echo "RELIABILITY CHECKS FAILED"
  exit 1
fi
echo "All reliability checks passed"
