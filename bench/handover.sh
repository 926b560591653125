#!/usr/bin/env bash
# A later start handing an address to the running Kelvro, beside a first
# start's first window, in one run under an Xvfb of its own (bench/README.md).
# Uses the kbench harness ($KBENCH) for its X client and environment; extra
# arguments go to bench/handover.py (--runs 9, --settle 1.5 ...).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scratch-kelvro.sh"
python3 "$top/bench/handover.py" --kelvro "$scratch/kelvro" "$@"
