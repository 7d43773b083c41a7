#!/usr/bin/env python3
"""Memory of the real OstrevaneVR.exe under Wine over a long session.

Runs the program as the executable tests do (the stand-in SteamVR runtime in the same
process, the demo evening as the journal folder), then drives its control window through
the X server: first with the two default panels, then with all twelve switched on, then for
the given minutes a session of switching panels, opening the planner and searching in it,
the screen picker and dragging the window through sizes (ten new ones a turn). Every sample prints the process's resident
memory and its parts (anonymous memory: the heaps of the program, of Wine and of the
stand-in; file-backed: the mapped executables and libraries), so the curve shows whether
the session grows once the caches are full.

Needs WINEPREFIX (a prepared prefix) and DISPLAY, as bench/idle_cpu.py does:

  bench/soak.py --build build/windows-tests --exe build/windows/src/desktop/OstrevaneVR.exe \\
      [--minutes 5] [--every 10] [--no-d3d]

--no-d3d hides d3d11.dll from the program, so it uploads raw pixels: the difference is
what the panel textures cost inside Wine.
"""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "wine"))
import exe_test  # noqa: E402  (the rig of the executable tests)

# Rows 0-9 have the keys 1-9 and 0; Tab steps on to 10, 11 and 12 (the screen panel).
ROW_KEYS = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0"]
DEFAULT_SIZE = (1240, 820)


def drag(turn):
    """The sizes a drag of the window's corner passes through: ten steps, none alike across turns."""
    return [(1000 + (turn * 10 + k) * 37 % 900, 720 + (turn * 10 + k) * 23 % 340) for k in range(10)]


def memory(pid):
    """(resident, anonymous, file-backed) MB of a process, from its smaps_rollup."""
    fields = {}
    with open("/proc/%d/smaps_rollup" % pid) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 2 and parts[0].endswith(":") and parts[1].isdigit():
                fields[parts[0][:-1]] = int(parts[1]) / 1024
    rss, anon = fields.get("Rss", 0), fields.get("Anonymous", 0)
    return rss, anon, rss - anon


class Session:
    def __init__(self, rig, every):
        self.rig = rig
        self.every = every
        self.start = time.monotonic()
        self.last = 0
        ids = exe_test.wait_for("the window on the X server", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^Ostrevane VR$"],
            capture_output=True, text=True).stdout.split(), 60)
        self.window = ids[0]
        self.size = DEFAULT_SIZE
        exe_test.xdotool("windowfocus", "--sync", self.window)
        with open("/proc/%d/cmdline" % rig.app.pid, "rb") as f:
            print("process %d: %s" % (rig.app.pid, f.read().split(b"\0")[0].decode(errors="replace")))
        print("%8s  %-18s %9s %9s %9s" % ("seconds", "phase", "RSS MB", "anon MB", "files MB"))

    def sample(self, phase, force=False):
        now = time.monotonic() - self.start
        if not force and now - self.last < self.every:
            return
        self.last = now
        rss, anon, files = memory(self.rig.app.pid)
        print("%8.0f  %-18s %9.1f %9.1f %9.1f" % (now, phase, rss, anon, files), flush=True)

    def keys(self, *names):
        exe_test.xdotool("key", "--delay", "120", *names)

    def select(self, row):
        if row < 10:
            self.keys(ROW_KEYS[row])
        else:
            self.keys("0", *["Tab"] * (row - 9))

    def click_planner(self):
        # The planner button ends 66 units left of the right edge, 22 to 50 units down.
        exe_test.xdotool("mousemove", "--window", self.window, str(self.size[0] - 80), "36", "click", "1")

    def resize(self, size):
        self.size = size
        exe_test.xdotool("windowsize", self.window, str(size[0]), str(size[1]))

    def settle(self, phase, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.sample(phase)
            time.sleep(1)
        self.sample(phase, force=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    exe_test.add_bench_args(ap, "soak")
    ap.add_argument("--minutes", type=float, default=5, help="length of the session of switching and resizing")
    ap.add_argument("--every", type=float, default=10, help="seconds between samples")
    ap.add_argument("--settle", type=float, default=30, help="seconds at each of the first two phases")
    ap.add_argument("--rest", type=float, default=90,
                    help="seconds after the session (longer than the pixel store keeps an idle block)")
    ap.add_argument("--no-d3d", action="store_true", help="hide d3d11.dll: raw pixel uploads")
    args = ap.parse_args()

    rig_args = exe_test.bench_rig_args(args, "soak")

    def soak(rig):
        # The stand-in's log of every call grows with the session: the tests' cost, not the program's.
        rig.env.pop("FAKEVR_CALL_LOG", None)
        if args.no_d3d:
            rig.env["WINEDLLOVERRIDES"] = rig.env.get("WINEDLLOVERRIDES", "") + ";d3d11="
        rig.settings()
        rig.start_steamvr()
        rig.app = rig.start()
        rig.wait_panels()
        s = Session(rig, args.every)
        s.settle("two panels", args.settle)
        for row in range(2, 12):  # every panel but the strip and the AUTO panel starts off
            s.select(row)
            s.keys("v")
        s.select(0)
        s.settle("all twelve panels", args.settle)

        end = time.monotonic() + 60 * args.minutes
        turn = 0
        while time.monotonic() < end:
            for row in range(13):
                s.select(row)
                s.sample("session")
            s.click_planner()
            s.keys("f", "s", "d", "Escape", "d", "i", "r", "t", "y", "Escape", "Escape")
            s.sample("session")
            for size in drag(turn):
                s.resize(size)
                time.sleep(0.3)
            s.sample("session")
            turn += 1
        s.resize(DEFAULT_SIZE)
        s.select(0)
        s.settle("after the session", args.rest)
        rig.close()

    return exe_test.run_bench(rig_args, "soak", soak)


if __name__ == "__main__":
    sys.exit(main())
