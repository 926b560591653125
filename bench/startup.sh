#!/usr/bin/env bash
# Start-up and memory of Kelvro beside a bare Qt WebEngine program, with the
# kbench harness (its folder in $KBENCH; bench/README.md): time to the first
# window, time from Enter until a local page typed into the address box has
# loaded, and anonymous PSS of the whole process tree.
#
# Kelvro's first page takes the keyboard focus, so the harness clicks into
# its address box first; that click would land in the bare program's page,
# so each typed program gets a run of its own, both beside the plain bare
# program as the yardstick of their run. Extra arguments go to the harness
# (e.g. --runs 9 --cpus 0,1).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scratch-kelvro.sh"

results="$top/build/bench-startup/$(date +%Y%m%d-%H%M%S)"
common=(--scenarios small-1 --type-url "$@")
"$kbench/run.sh" --browsers floor,floor-typed --out "$results/bare" "${common[@]}"
# The address box's place in the window, which opens at its design size.
"$kbench/run.sh" --browsers floor --kelvro "$scratch/kelvro" --focus-click 400,63 \
  --out "$results/kelvro" "${common[@]}"
echo
python3 "$top/bench/typed_summary.py" "$results/bare" "$results/kelvro"
echo "results: $results"
