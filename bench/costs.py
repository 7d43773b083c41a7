#!/usr/bin/env python3
"""The program's own costs natively and in the Windows build under Wine, side by side.

Builds the cost program (bench/costs_main.cpp) in two optimised trees, the native one and
one with the product's flags for Windows (the `windows` preset's Release build, with the
benchmarks on), keeps both open and times each piece in turns, native and Windows back to
back, so that the load of a shared machine falls on both alike; for each timing it prints
the native and the Wine milliseconds, the median of the ratios of the turns, and each
turn's ratio (their spread), and at the end each render pass as a multiple of its floor:

  taskset -c 2-7 bench/costs.py [--turns 9] [--only TEXT] [--no-build]

Wine runs in WINEPREFIX when it is set, else in a prefix of its own in the Windows tree.
"""

import argparse
import os
import statistics
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
NATIVE = os.path.join(ROOT, "build", "bench-release")
WINDOWS = os.path.join(ROOT, "build", "windows-bench")
JOBS = "6"


def configure_and_build(tree, extra):
    if not os.path.isfile(os.path.join(tree, "build.ninja")):
        subprocess.run(["cmake", "-S", ROOT, "-B", tree, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                        "-DOSTREVANE_TESTS=OFF", "-DOSTREVANE_BENCH=ON",
                        "-DOSTREVANE_FONT_DIR=" + os.path.join(ROOT, "build", "fonts")] + extra,
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", tree, "-j", JOBS, "--target", "costs"], check=True,
                   stdout=subprocess.DEVNULL)


def wine_env(tree):
    env = dict(os.environ)
    env.setdefault("WINEPREFIX", os.path.join(tree, "wineprefix"))
    env["WINEDEBUG"] = "-all"
    env["WINEDLLOVERRIDES"] = "mscoree,mshtml=;winedbg.exe=d"
    if not os.path.isfile(os.path.join(env["WINEPREFIX"], "system.reg")):
        os.makedirs(env["WINEPREFIX"], exist_ok=True)
        subprocess.run(["wineboot", "--init"], env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-w"], env=env, check=True)
    return env


class Program:
    """A cost program kept open in --serve mode: names in, one timing line out."""

    def __init__(self, cmd, env):
        self.proc = subprocess.Popen(cmd + ["--serve"], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.names = []
        for line in self.proc.stdout:
            if not line.strip():
                break
            self.names.append(line.rstrip("\n"))

    def time(self, name):
        self.proc.stdin.write(name + "\n")
        self.proc.stdin.flush()
        fields = self.proc.stdout.readline().rstrip("\n").split("\t")
        if len(fields) != 5 or fields[0] != name:
            raise RuntimeError("no timing of %r: %r" % (name, fields))
        return float(fields[1])

    def close(self):
        self.proc.stdin.close()
        self.proc.wait()


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--turns", type=int, default=9, help="timings of each build, alternately")
    ap.add_argument("--only", default="", help="only the timings whose name holds this text")
    ap.add_argument("--rounds", default="1", help="rounds of each timing inside one turn")
    ap.add_argument("--round-seconds", default="0.3", help="length of one round")
    ap.add_argument("--no-build", action="store_true", help="run the programs as they are built")
    ap.add_argument("--windows-program", default=os.path.join(WINDOWS, "bench", "costs.exe"),
                    help="the Windows cost program to run under Wine (another build of it, to compare)")
    args = ap.parse_args()

    if not args.no_build:
        configure_and_build(NATIVE, [])
        configure_and_build(WINDOWS, ["-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(ROOT, "cmake", "toolchain-mingw.cmake")])
    flags = ["--rounds", args.rounds, "--round-seconds", args.round_seconds]
    if args.only:
        flags += ["--only", args.only]
    env = wine_env(WINDOWS)
    native = Program([os.path.join(NATIVE, "bench", "costs")] + flags, env)
    wine = Program(["wine", os.path.abspath(args.windows_program)] + flags, env)
    names = [n for n in native.names if n in wine.names]

    medians = {}
    width = max(len(n) for n in names)
    print("%-*s  %9s  %9s  %6s  %s" % (width, "timing (ms per run, median of turns)", "native", "Wine", "ratio",
                                       "ratio per turn"), flush=True)
    for n in names:
        nat, win = [], []
        for turn in range(args.turns):
            # Each turn times both builds back to back, the first one alternating.
            if turn % 2 == 0:
                nat.append(native.time(n))
                win.append(wine.time(n))
            else:
                win.append(wine.time(n))
                nat.append(native.time(n))
        ratios = [w / r for r, w in zip(nat, win)]
        medians[n] = (statistics.median(nat), statistics.median(win))
        print("%-*s  %9.3f  %9.3f  %6.2f  %s" % (width, n, statistics.median(nat), statistics.median(win),
                                                 statistics.median(ratios), " ".join("%.2f" % q for q in ratios)),
              flush=True)
    # Each render pass as a multiple of its floor (its pictures' bytes written once by memset),
    # in the same build and run.
    for n in names:
        floor = n.replace("render pass", "render pass floor", 1).replace(" (12 panels)", " (memset of its pictures)")
        if floor != n and n in medians and floor in medians:
            print("%-*s  %9.2f  %9.2f" % (width, n + " / floor", medians[n][0] / medians[floor][0],
                                          medians[n][1] / medians[floor][1]), flush=True)
    native.close()
    wine.close()
    subprocess.run(["wineserver", "-k"], env=env, check=False)
    return 0


if __name__ == "__main__":
    sys.exit(main())
