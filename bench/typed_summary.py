#!/usr/bin/env python3
"""Sums up typed-URL runs of the kbench harness: for every browser, medians
of time to the first window, of load time after Enter, and of anonymous PSS,
each also as a ratio to the floor measured in the same run.

    typed_summary.py RESULTS_DIR [RESULTS_DIR ...]
"""
import json
import statistics
import sys


def rows(results_dir):
    with open(results_dir + "/runs.json") as f:
        return [r for r in json.load(f)["rows"] if r.get("ok") and not r.get("warmup")]


def anon_mib(row):
    return row.get("anon_mib") or 0.0


def summarise(results_dir):
    runs = rows(results_dir)
    floor = [r for r in runs if r["browser"] == "floor"]
    floor_window = statistics.median(r["window_ms"] for r in floor)
    floor_anon = statistics.median(anon_mib(r) for r in floor)
    for name in sorted({r["browser"] for r in runs} - {"floor"}):
        mine = [r for r in runs if r["browser"] == name]
        window = statistics.median(r["window_ms"] for r in mine)
        after_enter = statistics.median(r["loaded_ms"] - r["enter_ms"] for r in mine if r.get("enter_ms"))
        anon = statistics.median(anon_mib(r) for r in mine)
        print("| %s | %d | %.0f | %.2f | %.0f | %.1f | %.2f |" % (
            name, len(mine), window, window / floor_window, after_enter, anon,
            anon / floor_anon if floor_anon else float("nan")))


print("| browser | runs | first window ms | window/floor | loaded after Enter ms | anon PSS MiB | anon/floor |")
print("|---|---|---|---|---|---|---|")
for folder in sys.argv[1:]:
    summarise(folder)
