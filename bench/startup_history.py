#!/usr/bin/env python3
"""How the real OstrevaneVR.exe starts behind a veteran's history of journals, under Wine.

Makes a history once: copies of the real journals laid out as consecutive stretches of
years (each copy's file names and every time stamp in it moved back by four years more
than the copy before, so that leap days stay leap days), in a folder of your choosing
(it takes about 108 MB a copy). Then, for each size of history asked for, puts the
newest copies behind the demo evening (as links, so nothing more is written) and starts
the program with the stand-in SteamVR runtime, as the executable tests do, and reports
the time from the start of the process to
- its control window's first paint,
- the first change of its picture (the replay's progress moving), and
- the first panel picture the stand-in runtime receives,
and the start-up replay's own time as the program logs it ("replayed 2580 of 2580
journals (2227.3 MB) in 3.081 s, 2.403 s of processor time": the wall time of listing,
reading and applying every journal, and its thread's processor time in that span),
for the program of the tree and, with --old-exe, another build, in turns (the order
turned each round) and several rounds, with medians and means.

  bench/startup_history.py --history-folder /tmp/veteran --make 38 --copies 0,9,19,38 [--old-exe OLD.exe]

A build from before the replay ran beside the window (bb7c40e) logs no replay line; the
patch beside this script makes it log the same line around its replay, and nothing else:

  git -C REPO archive bb7c40e | tar -x -C OLD && cd OLD && git apply REPO/bench/startup_replay_timing_bb7c40e.patch
  scripts/setup && cmake --preset windows -DOSTREVANE_ENGINEERING_DATA=REPO/../shared/data/engineering.json
  cmake --build --preset windows   # then --old-exe OLD/build/windows/src/desktop/OstrevaneVR.exe

The windows preset builds the program with the flags of the tree's windows-tests build.
One start before the rounds, not counted, brings up the prefix's services and the files.

To measure on fewer cores run the whole script under taskset (taskset -c 0-1 ...): it
ends the prefix's wineserver first, so that the one it starts, Xvfb and the stand-in
runtime keep to the same cores as the program.

It uses WINEPREFIX and DISPLAY when they are set; otherwise the tests' prefix in the tree
and an Xvfb of its own. Delete the history folder when done.
"""

import argparse
import os
import re
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "wine"))
import exe_test  # noqa: E402  (the rig of the executable tests)

REAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "data", "journals-real")
YEARS_PER_COPY = 4
DATE = re.compile(rb'"(\d{4})-(\d\d-\d\dT\d\d:\d\d:\d\d)')
NAME = re.compile(r"^Journal\.(\d{4})(-.*)$")
REPLAYED = re.compile(r"^replayed (\d+) of (\d+) journals \(([\d.]+) MB\) in ([\d.]+) s, ([\d.]+) s of processor time$")


def copy_folder(folder, k):
    return os.path.join(folder, "copy-%03d" % k)


def make_history(source, folder, copies):
    """Copy k (from 0) moved back by 4 (k + 1) years, each in a folder of its own."""
    names = sorted(f for f in os.listdir(source) if NAME.match(f) and f.endswith(".log"))
    for k in range(copies):
        out = copy_folder(folder, k)
        if os.path.isdir(out) and len(os.listdir(out)) == len(names):
            continue
        shift = YEARS_PER_COPY * (k + 1)
        os.makedirs(out, exist_ok=True)
        for name in names:
            with open(os.path.join(source, name), "rb") as f:
                content = f.read()
            moved = DATE.sub(lambda m: b'"%04d-%s' % (int(m.group(1)) - shift, m.group(2)), content)
            year, rest = NAME.match(name).groups()
            with open(os.path.join(out, "Journal.%04d%s" % (int(year) - shift, rest)), "wb") as f:
                f.write(moved)
        print("made copy %d of %d" % (k + 1, copies), flush=True)


def link_history(journals, folder, copies):
    """Links to the files of the newest copies in the journal folder; gives files and bytes."""
    files, size = 0, 0
    for k in range(copies):
        out = copy_folder(folder, k)
        for name in os.listdir(out):
            os.symlink(os.path.join(out, name), os.path.join(journals, name))
            files += 1
            size += os.path.getsize(os.path.join(out, name))
    return files, size


def replay_logged(lines):
    """The start-up replay's line of the program's log: {"read", "listed", "MB", "replay",
    "replay_cpu"}, or None."""
    for line in lines:
        m = REPLAYED.match(line)
        if m:
            return {"read": int(m.group(1)), "listed": int(m.group(2)), "MB": float(m.group(3)),
                    "replay": float(m.group(4)), "replay_cpu": float(m.group(5))}
    return None


def measure(rig_args, exe, folder, copies):
    """One start: {"window", "painted", "changed", "panel"} in seconds (None: not seen), the
    replay's own wall and processor time ("replay", "replay_cpu"; None when the build does
    not log it), with the history's files and bytes."""
    got = {}

    def body(rig):
        # The stand-in's log of every call is the tests' own cost, not the program's.
        rig.env.pop("FAKEVR_CALL_LOG", None)
        got["files"], got["bytes"] = link_history(rig.journals, folder, copies)
        rig.settings()
        rig.start_steamvr()
        strip = os.path.join(rig.pictures, "druskel.ostrevane.strip.png")
        answer = rig.probe("startup", exe_test.winpath(strip), exe_test.winpath(exe), timeout=600)
        for line in answer.splitlines():
            what, ms = line.split()
            got[what] = int(ms) / 1000 if int(ms) >= 0 else None
        replay = replay_logged(rig.log())
        if replay:
            # Every journal linked and the demo evening's, whole.
            if replay["read"] != replay["listed"] or replay["listed"] < got["files"]:
                raise SystemExit("the replay read %d of %d journals, of %d linked" % (
                    replay["read"], replay["listed"], got["files"]))
            got["replay"], got["replay_cpu"] = replay["replay"], replay["replay_cpu"]
        rig.probe("close")
        exe_test.wait_for("the program to end", lambda: rig.probe("count") == "0", 60)

    args = argparse.Namespace(**vars(rig_args))
    args.exe = exe
    if exe_test.run_rig(args, "startup", body) != 0:
        raise SystemExit("a start failed")
    return got


TIMES = ("window", "painted", "changed", "panel")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    exe_test.add_bench_args(ap, "startup")
    ap.add_argument("--history-folder", required=True, help="where the copies of the real journals are kept")
    ap.add_argument("--make", type=int, default=0, help="make this many copies first (kept ones are reused)")
    ap.add_argument("--copies", default="0,9,19,38", help="sizes of history to measure, in copies")
    ap.add_argument("--old-exe", help="another OstrevaneVR.exe to measure in turns with the tree's")
    ap.add_argument("--also", action="append", default=[], metavar="NAME=EXE",
                    help="one more build to measure in the same turns (repeatable)")
    ap.add_argument("--rounds", type=int, default=3)
    args = ap.parse_args()

    if args.make:
        make_history(os.path.abspath(REAL), args.history_folder, args.make)
    rig_args = exe_test.bench_rig_args(args, "startup")
    if rig_args is None:
        return 1
    exes = [("new", rig_args.exe)] + ([("old", os.path.abspath(args.old_exe))] if args.old_exe else [])
    exes += [(name, os.path.abspath(exe)) for name, exe in (also.split("=", 1) for also in args.also)]
    sizes = [int(c) for c in args.copies.split(",")]
    results = {}

    os.environ.setdefault("WINEDEBUG", "-all")
    os.environ.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=;winedbg.exe=d")
    if not os.environ.get("WINEPREFIX"):
        exe_test.prepare_prefix(os.path.abspath(os.path.join(os.path.dirname(rig_args.probe), "..", "wineprefix")))
    exe_test.quiet(["wineserver", "-k"])  # the next is started on this process's cores
    print("cores: %s" % ",".join(str(c) for c in sorted(os.sched_getaffinity(0))), flush=True)
    xvfb = None if os.environ.get("DISPLAY") else exe_test.start_display()
    try:
        # Not counted: the first start after the server began, over files maybe not yet cached.
        measure(rig_args, exes[0][1], args.history_folder, max(sizes))
        for r in range(args.rounds):
            for copies in sizes:
                for name, exe in exes[r % len(exes):] + exes[:r % len(exes)]:
                    got = measure(rig_args, exe, args.history_folder, copies)
                    results.setdefault((copies, name), []).append(got)
                    print("round %d, %d copies (%d files, %.2f GB), %s: %s" % (
                        r + 1, copies, got["files"], got["bytes"] / 1e9, name,
                        ", ".join("%s %s" % (k, "-" if got.get(k) is None else "%.2f s" % got[k])
                                  for k in TIMES + ("replay", "replay_cpu"))), flush=True)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()

    def seen(runs, k):
        return [g[k] for g in runs if g.get(k) is not None]

    def shown(values, average):
        return "%.3f" % average(values) if values else "-"

    for title, average in (("medians", statistics.median), ("means", statistics.mean)):
        print("\n%s over %d rounds, seconds (from the start of the process, but replay and replay_cpu: the "
              "replay's own):" % (title, args.rounds))
        print("%-7s %7s %8s %-4s %8s %8s %8s %8s %8s %10s" % ("copies", "files", "GB", "exe", *TIMES, "replay",
                                                              "replay_cpu"))
        for copies in sizes:
            for name, _ in exes:
                runs = results[(copies, name)]
                print("%-7d %7d %8.2f %-4s %8s %8s %8s %8s %8s %10s" % (
                    copies, runs[0]["files"], runs[0]["bytes"] / 1e9, name,
                    *(shown(seen(runs, k), average) for k in TIMES + ("replay", "replay_cpu"))))
            if args.old_exe:
                for name, _ in exes:
                    for k in ("replay", "replay_cpu"):
                        this, old = seen(results[(copies, name)], k), seen(results[(copies, "old")], k)
                        if name != "old" and this and old:
                            print("%-7d %s against old, %s: %+.1f %%" % (copies, name, k,
                                                                        100 * (average(this) / average(old) - 1)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
