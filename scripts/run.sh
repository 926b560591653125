#!/usr/bin/env bash
# Builds Kelvro (installing what it needs first) and starts it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/build.sh
exec build/kelvro
