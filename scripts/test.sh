#!/usr/bin/env bash
# Builds Kelvro with its tests (installing what they need first) and runs the
# whole suite headless: tests draw offscreen, and the one that moves the real
# pointer runs on an Xvfb display of its own.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/build.sh
cd build
ctest --output-on-failure --timeout 600 -j"$(nproc)"
