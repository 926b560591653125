#!/usr/bin/env bash
# Many tabs beside a bare Qt WebEngine program with as many views, with the
# kbench harness (its folder in $KBENCH; bench/README.md): anonymous PSS of
# the whole process tree with N tabs, and how long each extra tab takes to
# open (the harness clicks the page's Copy-tab button N-1 times).
# Scenarios default to small-1,small-10,small-50; extra arguments go to the
# harness (e.g. --runs 3 --cpus 8,9,10,11).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scratch-kelvro.sh"

results="$top/build/bench-tabs/$(date +%Y%m%d-%H%M%S)"
# The address box and the Copy-tab button where the window opens them.
"$kbench/run.sh" --kelvro "$scratch/kelvro" --type-url --focus-click 400,63 \
  --kelvro-tab-click 26,63 --scenarios "${SCENARIOS:-small-1,small-10,small-50}" --tab-memory \
  --out "$results" "$@"
echo
python3 "$top/bench/tabs_summary.py" "$results"
echo "results: $results"
