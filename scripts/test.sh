#!/usr/bin/env bash
# Builds Kelvro with its tests (installing what they need first) and runs the
# whole suite headless: tests draw offscreen, and the one that moves the real
# pointer runs on an Xvfb display of its own. The suite runs in build/, then
# once more in build-asan/, built with AddressSanitizer and
# UndefinedBehaviorSanitizer, where a fault in our code stops its test.
# Between the two, an installed copy is checked (scripts/check-install.sh)
# and each fuzz target replays its corpus and runs a fixed number of inputs
# from a fixed seed (scripts/fuzz.sh --check), so that the same tree always
# gets the same verdict.
# Uses every core unless CMAKE_BUILD_PARALLEL_LEVEL and CTEST_PARALLEL_LEVEL
# say otherwise.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
export CTEST_PARALLEL_LEVEL="${CTEST_PARALLEL_LEVEL:-$(nproc)}"

bash scripts/build.sh
(cd build && ctest --output-on-failure)
bash scripts/check-install.sh build
bash scripts/fuzz.sh --check

# Debug keeps every frame for the reports and Qt's own checks on; the
# sanitizers watch our code, while the engine's library runs as shipped.
# The engine is built without type information, so UBSan's vptr check
# cannot tell its objects (every event for a page's widgets) from broken
# ones and would stop at the first; AddressSanitizer and Qt's debug checks
# still see a call on a destroyed object.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer"
cmake --build build-asan
# The engine's library leaks at exit and frees some objects through a base
# of another size by itself; neither is ours to mend.
cd build-asan
ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --output-on-failure
