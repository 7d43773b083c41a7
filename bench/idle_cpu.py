#!/usr/bin/env python3
"""How fast the real OstrevaneVR.exe starts and how much CPU it takes while nothing changes.

Runs the program under Wine as the executable tests do (the stand-in SteamVR runtime,
the demo evening as the journal folder), optionally behind years of older journals
(copies of the real journals), and reports:
- the time from the start of the process to the first panel upload;
- after a settling time, the CPU time the process takes over a sampling window, as a
  share of one core, with the busiest threads, and the wineserver's share (the
  server works for the process's system calls, so it counts too).

Needs WINEPREFIX (a prepared prefix) and DISPLAY, as the Wine tests do; the simplest
way is to run it from the windows-tests build folder that scripts/test prepared:

  bench/idle_cpu.py --build build/windows-tests --exe build/windows/src/desktop/OstrevaneVR.exe \
      [--history ../shared/data/journals-real --copies 9] [--seconds 60] [--minimised]
"""

import argparse
import os
import shutil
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
    """{tid: (name, cpu seconds)} of a process."""
    out = {}
    base = "/proc/%d/task" % pid
    for tid in os.listdir(base):
        try:
            with open(os.path.join(base, tid, "comm")) as f:
                name = f.read().strip()
        except OSError:
            continue
        cpu = cpu_seconds(os.path.join(base, tid, "stat"))
        if cpu is not None:
            out[int(tid)] = (name, cpu)
    return out


def wineserver_pid(prefix):
    """The wineserver of the prefix: its working folder is named after the prefix's device and inode."""
    st = os.stat(prefix)
    want = "server-%x-%x" % (st.st_dev, st.st_ino)
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            if os.path.basename(os.readlink("/proc/%s/cwd" % pid)) == want and \
                    open("/proc/%s/comm" % pid).read().strip() == "wineserver":
                return int(pid)
        except OSError:
            continue
    return None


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
    ap.add_argument("--build", required=True, help="the windows-tests build folder (stand-in runtime, probe)")
    ap.add_argument("--exe", required=True, help="the OstrevaneVR.exe to measure (a Release build)")
    ap.add_argument("--history", help="a folder of older journals to put behind the demo evening")
    ap.add_argument("--copies", type=int, default=1, help="how many times to copy the history")
    ap.add_argument("--settle", type=float, default=20, help="seconds to wait after the first upload")
    ap.add_argument("--seconds", type=float, default=60, help="length of the sampling window")
    ap.add_argument("--minimised", action="store_true", help="minimise the control window before sampling")
    ap.add_argument("--out", default=None, help="work folder (default: BUILD/bench-idle)")
    args = ap.parse_args()

    build = os.path.abspath(args.build)
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    rig_args = argparse.Namespace(
        exe=os.path.abspath(args.exe), probe=os.path.join(build, "tests", "window_probe.exe"),
        server=os.path.join(build, "tests", "fakes", "vrserver.exe"),
        runtime=os.path.join(build, "tests", "fakes", "runtime"),
        demo=os.path.join(root, "tests", "fixtures", "demo-evening"),
        out=os.path.abspath(args.out or os.path.join(build, "bench-idle")))
    rig = None
    try:
        rig = exe_test.Rig(rig_args, "idle")
        # The stand-in's log of every call is the tests' own cost, not the program's.
        for name in ("FAKEVR_CALL_LOG",):
            rig.env.pop(name, None)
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

        server = wineserver_pid(os.environ["WINEPREFIX"])
        before, server_before, t0 = threads(app.pid), server and cpu_seconds("/proc/%d/stat" % server), time.monotonic()
        time.sleep(args.seconds)
        after, server_after, t1 = threads(app.pid), server and cpu_seconds("/proc/%d/stat" % server), time.monotonic()
        wall = t1 - t0

        used = []
        for tid, (name, cpu) in after.items():
            used.append((cpu - before.get(tid, (name, 0.0))[1], tid, name))
        used.sort(reverse=True)
        total = sum(u for u, _, _ in used)
        print("idle CPU of the process over %.0f s (control window %s): %.2f %% of one core" %
              (wall, "minimised" if args.minimised else "open", 100 * total / wall))
        for u, tid, name in used[:8]:
            if u > 0:
                print("  thread %d (%s): %.2f %%" % (tid, name, 100 * u / wall))
        if server is not None and server_before is not None and server_after is not None:
            print("wineserver over the same time: %.2f %% of one core" % (100 * (server_after - server_before) / wall))
        rig.close()
    except exe_test.Failure as e:
        print("FAILED: %s" % e)
        if rig:
            print("log:\n  " + "\n  ".join(rig.log()[-30:]))
        return 1
    finally:
        if rig:
            rig.finish()
    return 0


if __name__ == "__main__":
    sys.exit(main())
