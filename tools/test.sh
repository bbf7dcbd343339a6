#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds Velmora with its tests (warnings are
# errors) and runs every test; then the lint checks and the sanitizer and fuzz stage.
#   bash tools/test.sh           everything, as CI runs it
#   bash tools/test.sh --quick   the format and layer checks, the build and ctest only
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
[ "${1:-}" = "--quick" ] && quick=1
bash tools/setup-debian.sh
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

bash tools/check-format.sh
python3 tools/check-layers.py
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVELMORA_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

if [ "$quick" -eq 0 ]; then
  bash tools/lint.sh build
  bash tools/sanitize-and-fuzz.sh
fi
