#!/usr/bin/env bash
# Writes a sample ground track into the program folder of the build (build/app/sample.txt):
# a generated sun-synchronous satellite, 30 days at a 10-second step from 2012-06-15.
#   bash tools/sample-track.sh [DAYS]
set -euo pipefail
cd "$(dirname "$0")/.."
days="${1:-30}"
bash tools/setup-debian.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build -j"$(nproc)" --target velmora-trackgen > /dev/null
mkdir -p build/app
build/bench/velmora-trackgen --days "$days" --out build/app/sample.txt
