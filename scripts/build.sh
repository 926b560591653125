#!/usr/bin/env bash
# Installs the Debian 12 packages Kelvro and its tests need, then configures
# and builds into build/. Safe to run again: packages already there are not
# fetched twice, and the build is incremental. Builds on every core unless
# CMAKE_BUILD_PARALLEL_LEVEL says otherwise.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

# g++ brings the sanitizer run-times of the test command's second build;
# clang and its run-times build the fuzz targets (scripts/fuzz.sh);
# desktop-file-utils checks the installed desktop entry; poppler-utils reads
# back the text of the printing test's PDF files; openbox and xdotool give
# the new-window test its window manager and real clicks, the pop-up
# test its real clicks, and the keys test its real keys;
# webext-ublock-origin-chromium installs the filter lists the ad blocker
# reads, and publicsuffix the list that tells one site from another.
packages=(cmake make g++ clang libclang-rt-14-dev qt6-base-dev qt6-base-dev-tools qt6-webengine-dev
          qt6-webengine-dev-tools libqt6svg6 libgl-dev xvfb xauth desktop-file-utils x11-utils poppler-utils
          openbox xdotool webext-ublock-origin-chromium publicsuffix)
# Node.js runs the reference engine of the ad blocker's differential test;
# a machine that has it from elsewhere keeps its own.
command -v npm >/dev/null || packages+=(nodejs npm)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
  as_root=()
  [[ $(id -u) -eq 0 ]] || as_root=(sudo)
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
# The benchmarks build too, so that a change that breaks them shows at once.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRO_BUILD_BENCH=ON
cmake --build build

# The reference engine, at the version its lock file pins, into the build;
# again only when the lock file changed.
oracle=build/adblock-oracle
if ! cmp -s tests/adblock-oracle/package-lock.json "$oracle/package-lock.json" || [[ ! -d $oracle/node_modules ]]; then
  mkdir -p "$oracle"
  cp tests/adblock-oracle/package.json tests/adblock-oracle/package-lock.json "$oracle/"
  (cd "$oracle" && npm ci --no-audit --no-fund --loglevel=error)
fi
