#!/usr/bin/env python3
"""How fast the real OstrevaneVR.exe starts and how much CPU it takes while nothing changes.

Runs the program under Wine as the executable tests do (the stand-in SteamVR runtime,
the demo evening as the journal folder), optionally behind years of older journals
(copies of the real journals), and reports:
- the time from the start of the process to the first panel upload;
- after a settling time, the CPU time the process takes over a sampling window, as a
  share of one core, and each thread's share.

Runs in the windows-tests build tree that scripts/run or scripts/test built (the
program, the stand-in runtime and the window probe, with the product's flags):

  bench/idle_cpu.py [--history ../shared/data/journals-real --copies 9] [--seconds 60] [--minimised]

It uses WINEPREFIX and DISPLAY when they are set, as the Wine tests do; otherwise the
tests' prefix in the tree (made as scripts/test makes it, when missing) and an Xvfb of
its own.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "wine"))
import exe_test  # noqa: E402  (the rig of the executable tests)

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(stat_path):
    """utime + stime of a /proc .../stat file, in seconds; None when it is gone."""
    try:
        with open(stat_path) as f:
            text = f.read()
    except OSError:
        return None
    fields = text[text.rindex(")") + 2:].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def threads(pid):
    """{tid: cpu seconds} of a process's threads."""
    out = {}
    base = "/proc/%d/task" % pid
    for tid in os.listdir(base):
        cpu = cpu_seconds(os.path.join(base, tid, "stat"))
        if cpu is not None:
            out[int(tid)] = cpu
    return out


def add_history(journals, history, copies):
    """Copies of every journal in history, named as older sessions than the demo evening's."""
    sources = sorted(f for f in os.listdir(history) if f.startswith("Journal.") and f.endswith(".log"))
    total = 0
    for k in range(copies):
        for i, name in enumerate(sources):
            day = i % 28 + 1
            month = i // 28 % 12 + 1
            target = "Journal.%04d-%02d-%02dT%06d.01.log" % (2000 + k, month, day, i // 336)
            shutil.copyfile(os.path.join(history, name), os.path.join(journals, target))
            total += os.path.getsize(os.path.join(journals, target))
    return len(sources) * copies, total


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    exe_test.add_bench_args(ap, "idle")
    ap.add_argument("--history", help="a folder of older journals to put behind the demo evening")
    ap.add_argument("--copies", type=int, default=1, help="how many times to copy the history")
    ap.add_argument("--settle", type=float, default=20, help="seconds to wait after the first upload")
    ap.add_argument("--seconds", type=float, default=60, help="length of the sampling window")
    ap.add_argument("--minimised", action="store_true", help="minimise the control window before sampling")
    args = ap.parse_args()

    rig_args = exe_test.bench_rig_args(args, "idle")

    def measure(rig):
        # The stand-in's log of every call is the tests' own cost, not the program's.
        rig.env.pop("FAKEVR_CALL_LOG", None)
        count, size = 0, 0
        if args.history:
            count, size = add_history(rig.journals, args.history, args.copies)
        print("journal folder: the demo evening behind %d older journals (%.0f MB)" % (count, size / 1e6))
        rig.settings()
        rig.start_steamvr()
        started = time.monotonic()
        app = rig.app = rig.start()
        rig.wait_panels()
        print("start to first upload: %.1f s" % (time.monotonic() - started))
        if args.minimised and rig.probe("minimize") is None:
            raise exe_test.Failure("the probe could not minimise the window")
        time.sleep(args.settle)

        before, t0 = threads(app.pid), time.monotonic()
        time.sleep(args.seconds)
        after, wall = threads(app.pid), time.monotonic() - t0
        used = {tid: cpu - before.get(tid, 0.0) for tid, cpu in after.items()}
        print("idle CPU of the process over %.0f s (control window %s): %.2f %% of one core" %
              (wall, "minimised" if args.minimised else "open", 100 * sum(used.values()) / wall))
        # Threads in the order they started: the window thread first, then Wine's and the tasks.
        for tid in sorted(used):
            if used[tid] > 0:
                print("  thread %d: %.2f %%" % (tid, 100 * used[tid] / wall))
        rig.close()

    return exe_test.run_bench(rig_args, "idle", measure)

if __name__ == "__main__":
    sys.exit(main())
