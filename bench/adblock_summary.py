#!/usr/bin/env python3
"""Sums up bench/adblock_startup.sh: medians of the first window and of the
load after Enter with blocking on and off, and the median of the per-round
ratios on/off.

    adblock_summary.py ROWS_JSON
"""
import json
import statistics
import sys


def main(path):
    rows = [r for r in json.load(open(path)) if r.get("ok") and r["round"] >= 0]
    by_round = {}
    for r in rows:
        by_round.setdefault(r["round"], {})[r["name"]] = r
    pairs = [p for p in by_round.values() if "on" in p and "off" in p]
    print("| figure | on, ms | off, ms | on/off (median of %d rounds) |" % len(pairs))
    print("|---|---|---|---|")
    for key, label in (("window_ms", "first window"), ("loaded_after_enter", "load after Enter")):
        on = statistics.median(p["on"][key] for p in pairs)
        off = statistics.median(p["off"][key] for p in pairs)
        ratio = statistics.median(p["on"][key] / p["off"][key] for p in pairs)
        print("| %s | %.1f | %.1f | %.3f |" % (label, on, off, ratio))


if __name__ == "__main__":
    main(sys.argv[1])
