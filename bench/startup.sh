#!/usr/bin/env bash
# Start-up and memory of Kelvro beside a bare Qt WebEngine program, in one
# run of the shared kbench harness (../shared/kbench, or $KBENCH):
#   time to the first window, time until a local page typed into the
#   address box has loaded, and anonymous PSS of the whole process tree.
# Extra arguments go to the harness (e.g. --runs 9 --cpus 0,1).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
kbench="${KBENCH:-$top/../shared/kbench}"
[[ -x "$top/build/kelvro" ]] || { echo "build Kelvro first: bash scripts/build.sh" >&2; exit 2; }

# Kelvro keeps its history beside its executable: a copy per run keeps the
# runs independent and the build's own history untouched.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cp "$top/build/kelvro" "$scratch/kelvro"

# The first page takes the keyboard focus; a click at the address box (its
# place in the window that opens at its design size) gives it back.
exec "$kbench/run.sh" --browsers floor,floor-typed --scenarios small-1 \
  --kelvro "$scratch/kelvro" --type-url --focus-click 400,63 "$@"
