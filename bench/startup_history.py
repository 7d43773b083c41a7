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
for the program of the tree and, with --old-exe, another build, in turns and several
rounds, with medians.

  bench/startup_history.py --history-folder /tmp/veteran --make 38 --copies 0,9,19,38 [--old-exe OLD.exe]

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


def measure(rig_args, exe, folder, copies):
    """One start: {"window", "painted", "changed", "panel"} in seconds (None: not seen), with
    the history's files and bytes."""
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
        rig.probe("close")
        exe_test.wait_for("the program to end", lambda: rig.probe("count") == "0", 60)

    args = argparse.Namespace(**vars(rig_args))
    args.exe = exe
    if exe_test.run_rig(args, "startup", body) != 0:
        raise SystemExit("a start failed")
    return got


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    exe_test.add_bench_args(ap, "startup")
    ap.add_argument("--history-folder", required=True, help="where the copies of the real journals are kept")
    ap.add_argument("--make", type=int, default=0, help="make this many copies first (kept ones are reused)")
    ap.add_argument("--copies", default="0,9,19,38", help="sizes of history to measure, in copies")
    ap.add_argument("--old-exe", help="another OstrevaneVR.exe to measure in turns with the tree's")
    ap.add_argument("--rounds", type=int, default=3)
    args = ap.parse_args()

    if args.make:
        make_history(os.path.abspath(REAL), args.history_folder, args.make)
    rig_args = exe_test.bench_rig_args(args, "startup")
    if rig_args is None:
        return 1
    exes = [("new", rig_args.exe)] + ([("old", os.path.abspath(args.old_exe))] if args.old_exe else [])
    sizes = [int(c) for c in args.copies.split(",")]
    results = {}

    os.environ.setdefault("WINEDEBUG", "-all")
    os.environ.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=;winedbg.exe=d")
    if not os.environ.get("WINEPREFIX"):
        exe_test.prepare_prefix(os.path.abspath(os.path.join(os.path.dirname(rig_args.probe), "..", "wineprefix")))
    xvfb = None if os.environ.get("DISPLAY") else exe_test.start_display()
    try:
        for r in range(args.rounds):
            for copies in sizes:
                for name, exe in exes:
                    got = measure(rig_args, exe, args.history_folder, copies)
                    results.setdefault((copies, name), []).append(got)
                    print("round %d, %d copies (%d files, %.2f GB), %s: %s" % (
                        r + 1, copies, got["files"], got["bytes"] / 1e9, name,
                        ", ".join("%s %s" % (k, "-" if got.get(k) is None else "%.2f s" % got[k])
                                  for k in ("window", "painted", "changed", "panel"))), flush=True)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()

    def median(values):
        seen = [v for v in values if v is not None]
        return "%.2f" % statistics.median(seen) if seen else "-"

    print("\nmedians over %d rounds, seconds from the start of the process:" % args.rounds)
    print("%-7s %7s %8s %-4s %8s %8s %8s %8s" % ("copies", "files", "GB", "exe", "window", "painted", "changed",
                                                 "panel"))
    for copies in sizes:
        for name, _ in exes:
            runs = results[(copies, name)]
            print("%-7d %7d %8.2f %-4s %8s %8s %8s %8s" % (
                copies, runs[0]["files"], runs[0]["bytes"] / 1e9, name,
                *(median([g.get(k) for g in runs]) for k in ("window", "painted", "changed", "panel"))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
