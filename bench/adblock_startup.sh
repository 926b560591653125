#!/usr/bin/env bash
# First window and typed load with ad blocking on (the default: the lists
# are read beside the first window), paired with blocking off, in one run
# of kbench's typed driver (its folder in $KBENCH; bench/README.md). Both
# are scratch copies of the build's program; the one with blocking off
# starts with a settings file that says so. Extra arguments go to the
# driver (--runs 9, --cpus 8,9,10,11 ...).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/scratch-kelvro.sh"

mkdir -p "$scratch/on" "$scratch/off"
cp "$scratch/kelvro" "$scratch/kelvro-windows.so" "$scratch/on/"
cp "$scratch/kelvro" "$scratch/kelvro-windows.so" "$scratch/off/"
cat > "$scratch/off/kelvro-off" <<END
#!/bin/sh
store="\${XDG_CONFIG_HOME:-\$HOME/.config}/Kelvro"
mkdir -p "\$store"
printf '[Software]\\nKelvro\\\\blockAds=no\\n' > "\$store/hkcu.ini"
exec "$scratch/off/kelvro" "\$@"
END
chmod +x "$scratch/off/kelvro-off"

results="$top/build/bench-adblock/$(date +%Y%m%d-%H%M%S)"
python3 "$kbench/typedrive.py" --out "$results" "$@" \
  "on=kelvro:$scratch/on/kelvro:400,63" "off=kelvro:$scratch/off/kelvro-off:400,63"
python3 "$top/bench/adblock_summary.py" "$results/rows.json"
echo "results: $results"
