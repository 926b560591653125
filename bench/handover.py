#!/usr/bin/env python3
"""A later start's hand-over beside a first start's first window, in one run.

Each round starts Kelvro afresh (empty history, new home) and times its first
window as kbench does (the first viewable top-level window that was not there
before the start). Once it has settled, a second start is given the address
of a local page; timed from its exec are: the second start's end (the running
program has its answer), the running frame's caption changing as the new tab
comes to the front, and the caption showing the new page's title. The
summary gives medians, and the hand-over as ratios to the first window,
paired per round.

    python3 bench/handover.py --kelvro PROGRAM [--runs 9] [--settle 4]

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


def first_window(xd, before, deadline, poll):
    """When the first viewable top-level window that was not there before
    appeared, and that window."""
    while time.monotonic() < deadline:
        now = time.monotonic()
        for w, viewable, _, _ in xd.toplevels():
            if viewable and w not in before:
                return now, w
        time.sleep(poll)
    raise SystemExit("timed out waiting for Kelvro's window")


def frame(xd, pid):
    """The program's main window: its viewable window captioned "Kelvro..."."""
    return next((w for w, viewable, title, owner in xd.toplevels()
                 if viewable and owner == pid and title.startswith("Kelvro")), None)


def caption(xd, window):
    return next((title for w, _, title, _ in xd.toplevels() if w == window), None)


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
        window_at, _ = first_window(xd, before, started + args.timeout, args.poll)
        time.sleep(args.settle)
        window = frame(xd, first.pid)
        shown_before = caption(xd, window)
        name = "handover-%d" % number
        page = os.path.join(run_dir, name + ".html")
        with open(page, "w") as f:
            f.write("<html><head><title>%s</title></head><body>%s</body></html>" % (name, name))
        handed = time.monotonic()
        second = subprocess.Popen([kelvro.exe, "file://" + page], env=env, cwd=run_dir,
                                  stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        # The frame's caption follows its front page: it changes as the new
        # tab comes to the front, and again when the page's title arrives.
        ended_at = front_at = titled_at = None
        while None in (ended_at, front_at, titled_at):
            now = time.monotonic()
            if now > handed + args.timeout:
                raise SystemExit("timed out waiting for the handed-over tab")
            if ended_at is None and second.poll() is not None:
                ended_at = now
            shown = caption(xd, window)
            if front_at is None and shown != shown_before:
                front_at = now
            if titled_at is None and shown and name in shown:
                titled_at = now
            time.sleep(args.poll / 5)
        if second.returncode != 0:
            raise SystemExit("the second start ended with exit code %d" % second.returncode)
        return {"window": (window_at - started) * 1000, "ended": (ended_at - handed) * 1000,
                "front": (front_at - handed) * 1000, "titled": (titled_at - handed) * 1000}
    finally:
        harness.end_tree(first, first.pid, 2.0)
        log.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kelvro", required=True)
    parser.add_argument("--runs", type=int, default=9, help="measured rounds, after one warm-up round")
    parser.add_argument("--settle", type=float, default=4, help="seconds between the first window and the second start, "
                        "for the first start to finish its own start")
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
        print("round %d: first window %.0f ms; hand-over: second start ended %.0f ms, new tab in front %.0f ms, "
              "its title %.0f ms" % (n, r["window"], r["ended"], r["front"], r["titled"]))
    median = lambda key: statistics.median(r[key] for r in rounds)  # noqa: E731
    ratio = lambda key: statistics.median(r[key] / r["window"] for r in rounds)  # noqa: E731
    print()
    print("| first start's first window | second start ended | new tab in front | its page's title "
          "| tab in front / first window | title / first window |")
    print("|---:|---:|---:|---:|---:|---:|")
    print("| %.0f ms | %.0f ms | %.0f ms | %.0f ms | %.2f | %.2f |" % (
        median("window"), median("ended"), median("front"), median("titled"), ratio("front"), ratio("titled")))


if __name__ == "__main__":
    main()
