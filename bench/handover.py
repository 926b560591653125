#!/usr/bin/env python3
"""A later start's hand-over beside a first start's first window, in one run.

Each round starts Kelvro afresh (empty history, new home) and times its first
window as kbench does (the first viewable top-level window that was not there
before the start). Once it has settled, a second start is given the address
of a local page; timed from its exec are: the second start's end (the running
program has its answer), and the running program's frame showing the new
tab's page in its caption (the new page's first title). The summary gives
medians and the hand-over as a ratio to the first window, paired per round.

    python3 bench/handover.py --kelvro PROGRAM [--runs 9] [--settle 1.5]

Needs the kbench harness ($KBENCH) for its X client and the browsers'
environment; bench/handover.sh runs it on a scratch copy of the build.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time
import types

sys.path.insert(0, os.environ["KBENCH"])
import harness  # noqa: E402


def wait_for(xd, seen, deadline, poll, also=lambda: True):
    """Polls the top-level windows until `seen(window, title)` holds for a
    viewable one and `also()` holds; returns when the window was seen."""
    seen_at = None
    while time.monotonic() < deadline:
        now = time.monotonic()
        if seen_at is None and any(viewable and seen(w, name) for w, viewable, name, _ in xd.toplevels()):
            seen_at = now
        if seen_at is not None and also():
            return seen_at
        time.sleep(poll)
    raise SystemExit("timed out waiting for Kelvro's window")


def one_round(kelvro, services, xd, work, number, args):
    run_dir = tempfile.mkdtemp(dir=work)
    env = harness.browser_env(kelvro, services, run_dir)
    history = os.path.join(os.path.dirname(kelvro.exe), "kv.dll")
    if os.path.exists(history):
        os.remove(history)
    log = open(os.path.join(run_dir, "kelvro.log"), "wb")
    before = {w for w, viewable, _, _ in xd.toplevels() if viewable}
    started = time.monotonic()
    first = subprocess.Popen([kelvro.exe], env=env, cwd=run_dir, stdin=subprocess.DEVNULL, stdout=log,
                             stderr=log, start_new_session=True)
    try:
        window_at = wait_for(xd, lambda w, _: w not in before, started + args.timeout, args.poll)
        time.sleep(args.settle)
        name = "handover-%d" % number
        page = os.path.join(run_dir, name + ".html")
        with open(page, "w") as f:
            f.write("<html><head><title>%s</title></head><body>%s</body></html>" % (name, name))
        handed = time.monotonic()
        second = subprocess.Popen([kelvro.exe, "file://" + page], env=env, cwd=run_dir,
                                  stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        ended = []

        def second_ended():
            if not ended and second.poll() is not None:
                ended.append(time.monotonic())
            return bool(ended)

        tab_at = wait_for(xd, lambda w, title: name in title, handed + args.timeout, args.poll / 5, second_ended)
        if second.returncode != 0:
            raise SystemExit("the second start ended with exit code %d" % second.returncode)
        return {"window": (window_at - started) * 1000, "tab": (tab_at - handed) * 1000,
                "ended": (ended[0] - handed) * 1000}
    finally:
        harness.end_tree(first, first.pid, 2.0)
        log.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kelvro", required=True)
    parser.add_argument("--runs", type=int, default=9, help="measured rounds, after one warm-up round")
    parser.add_argument("--settle", type=float, default=1.5, help="seconds between the first window and the second start")
    parser.add_argument("--poll", type=float, default=0.01, help="seconds between polls of the windows")
    parser.add_argument("--timeout", type=float, default=60)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="kelvro-handover-")
    harness.set_child_subreaper()
    services = harness.Services(types.SimpleNamespace(display=None, screen="1280x800x24", serve="file",
                                                      pages=work), work)
    kelvro = harness.Browser("kelvro", os.path.abspath(args.kelvro), "Qt6 WebEngine", None, qtwe=True)
    try:
        xd = harness.x11win.Display(services.display)
        rounds = [one_round(kelvro, services, xd, work, n, args) for n in range(args.runs + 1)][1:]
    finally:
        services.stop()
    for n, r in enumerate(rounds, 1):
        print("round %d: first window %.0f ms, hand-over: second start ended %.0f ms, new tab in the frame %.0f ms"
              % (n, r["window"], r["ended"], r["tab"]))
    median = lambda key: statistics.median(r[key] for r in rounds)  # noqa: E731
    ratio = statistics.median(r["tab"] / r["window"] for r in rounds)
    print()
    print("| first start's first window | second start ended | new tab in the running frame | tab / first window |")
    print("|---:|---:|---:|---:|")
    print("| %.0f ms | %.0f ms | %.0f ms | %.2f |" % (median("window"), median("ended"), median("tab"), ratio))


if __name__ == "__main__":
    main()
