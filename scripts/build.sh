#!/usr/bin/env bash
# Installs the Debian packages Kelvro and its tests need (Debian 12 or 13),
# then configures and builds into build/ (or the folder KELVRO_BUILD_DIR
# names). Safe to run again: packages already there are not fetched twice,
# and the build is incremental. Builds on every core unless
# CMAKE_BUILD_PARALLEL_LEVEL says otherwise. With --list-packages it only
# prints the packages, one a line.
set -euo pipefail

# clang's run-times are packaged under its major version.
clang_major() {
  case "$(. /etc/os-release && echo "$VERSION_ID")" in
    12) echo 14 ;;
    *) echo 19 ;;
  esac
}

# g++ brings the sanitizer run-times of the test command's second build;
# clang and its run-times build the fuzz targets (scripts/fuzz.sh);
# desktop-file-utils checks the installed desktop entry; poppler-utils reads
# back the text of the printing test's PDF files; openbox and xdotool give
# the new-window test its window manager and real clicks, the pop-up
# test its real clicks, and the keys test its real keys;
# webext-ublock-origin-chromium installs the filter lists the ad blocker
# reads, and publicsuffix the list that tells one site from another.
packages=(cmake make g++ clang "libclang-rt-$(clang_major)-dev" qt6-base-dev qt6-base-dev-tools qt6-webengine-dev
          qt6-webengine-dev-tools libqt6svg6 libgl-dev xvfb xauth desktop-file-utils x11-utils poppler-utils
          openbox xdotool webext-ublock-origin-chromium publicsuffix)
# Node.js runs the reference engine of the ad blocker's differential test;
# a machine that has it from elsewhere keeps its own.
command -v npm >/dev/null || packages+=(nodejs npm)
if [[ ${1:-} == --list-packages ]]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build="${KELVRO_BUILD_DIR:-build}"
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
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRO_BUILD_BENCH=ON
cmake --build "$build"

bash scripts/adblock-oracle.sh "$build"
