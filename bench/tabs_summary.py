#!/usr/bin/env python3
"""Sums up N-tab runs of the kbench harness: per scenario, anonymous PSS of
Kelvro and of the floor (the bare program with as many views) and their
ratio, and the medians of the time Kelvro took to open its first and its
last three extra tabs, with their ratio.

    tabs_summary.py RESULTS_DIR
"""
import json
import statistics
import sys


def rows(results_dir):
    with open(results_dir + "/runs.json") as f:
        return [r for r in json.load(f)["rows"] if r.get("ok") and not r.get("warmup")]


def summarise(results_dir):
    runs = rows(results_dir)
    print("| scenario | anon PSS MiB | floor | ratio | open tab 2-4 ms | last three ms | last/first |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for scenario in sorted({r["scenario"] for r in runs}, key=lambda s: int(s.split("-")[-1])):
        mine = [r for r in runs if r["browser"] == "kelvro" and r["scenario"] == scenario]
        floor = [r for r in runs if r["browser"] == "floor" and r["scenario"] == scenario]
        if not mine or not floor:
            continue
        anon = statistics.median(r["anon_mib"] for r in mine)
        floor_anon = statistics.median(r["anon_mib"] for r in floor)
        opened = [r.get("tab_open_ms") or [] for r in mine]
        if any(opened):
            first = statistics.median(t for run in opened for t in run[:3])
            last = statistics.median(t for run in opened for t in run[-3:])
            times = f"{first:.0f} | {last:.0f} | {last / first:.2f}"
        else:
            times = "- | - | -"
        print(f"| {scenario} | {anon:.0f} | {floor_anon:.0f} | {anon / floor_anon:.2f} | {times} |")


if __name__ == "__main__":
    for folder in sys.argv[1:]:
        summarise(folder)
