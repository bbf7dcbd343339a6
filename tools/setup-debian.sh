#!/usr/bin/env bash
# Installs what building, running and testing Velmora needs on Debian 12, skipping what is there.
set -euo pipefail

packages=(
  g++ cmake make            # the compiler and the build
  qt6-base-dev              # the window (Qt 6 Widgets)
  qt6-svg-dev               # the pass tooltip draws the pass sketch (SVG) with Qt SVG
  liberfa-dev pkg-config    # the sun's elevation at the station and a satellite's ground point (ERFA, the astronomical union's routines)
  libgtest-dev libgmock-dev # the tests
  fonts-dejavu-core fonts-dejavu-extra  # fonts with Cyrillic (and a condensed face) for the window
  xvfb xdotool x11-utils    # the end-to-end test clicks the real window in a virtual X server
  python3                   # ... and is a Python script
  gdal-bin                  # ogrinfo reads the KML files back in the tests
  librsvg2-bin              # rsvg-convert reads the pass sketches (SVG) back in the tests
  clang libclang-rt-14-dev  # the fuzz targets (libFuzzer)
  clang-format clang-tidy   # the format check of CI and the lint checks
  libical-dev               # velmora-cli writes its iCalendar files with libical
  nlohmann-json3-dev        # velmora-cli writes its JSON documents with nlohmann-json, and reads OMM JSON
  libpugixml-dev            # the element set reader reads OMM messages as XML with pugixml
  python3-icalendar         # the tests read velmora-cli's iCalendar files back with it
  python3-sgp4 python3-erfa # the orbit tests: the verification set and sample OMM messages it ships, and an independent chain for the ground points
  dpkg-dev                  # dpkg-shlibdeps: cpack -G DEB declares the package's dependencies
  gettext                   # msgfmt builds the English message catalogue; xgettext checks it
  lintian                   # the package test checks the Debian package with it (man comes with it)
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
