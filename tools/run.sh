#!/usr/bin/env bash
# Installs what is missing, builds Velmora and starts it. The program keeps its files (source
# tracks, conv.dat, log.dat, tervane.ini, KML files) beside its executable, in build/app/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup-debian.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target velmora
exec build/app/velmora "$@"
