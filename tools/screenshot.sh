#!/usr/bin/env bash
# Regenerates docs/screenshot.png and docs/screenshot-en.png: the window after a KML export, with
# the pass list filled and the status box naming the file, the nearest point and its distance,
# in Russian and under an English locale. The end-to-end run takes them in a virtual X server, on
# a generated track of ten days and a station near it.
#   bash tools/screenshot.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

bash tools/setup-debian.sh
if ! command -v import >/dev/null; then  # ImageMagick takes the picture of the window
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends imagemagick
fi

cmake -S . -B "$build" -DVELMORA_GUI=ON
cmake --build "$build" -j"$(nproc)" --target velmora velmora-trackgen
python3 tests/e2e/typical_run.py --build "$build" \
  --trackgen "$build/bench/velmora-trackgen" --days 10 --max-dist 300 \
  --screenshot docs/screenshot.png
python3 tests/e2e/typical_run.py --build "$build" \
  --trackgen "$build/bench/velmora-trackgen" --days 10 --max-dist 300 \
  --locale en_US.UTF-8 --screenshot docs/screenshot-en.png
echo "docs/screenshot.png and docs/screenshot-en.png written"
