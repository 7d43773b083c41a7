#!/usr/bin/env python3
"""The program's own costs natively and in the Windows build under Wine, side by side.

Builds the cost program (bench/costs_main.cpp) in two optimised trees, the native one and
one with the product's flags for Windows (the `windows` preset's Release build, with the
benchmarks on), then runs them in turns, native and Windows alternately, so that the load
of a shared machine falls on both alike, and prints for each timing the native and the
Wine milliseconds, their ratio and the spread of the ratio over the turns:

  taskset -c 2-7 bench/costs.py [--turns 3] [--only TEXT] [--no-build]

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


def run(cmd, env):
    """{name: median ms} of one run of the cost program."""
    out = subprocess.run(cmd, env=env, check=True, capture_output=True, text=True).stdout
    got = {}
    for line in out.splitlines():
        fields = line.split("\t")
        if len(fields) == 5:
            got[fields[0]] = float(fields[1])
    return got


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--turns", type=int, default=3, help="runs of each build, alternately")
    ap.add_argument("--only", default="", help="only the timings whose name holds this text")
    ap.add_argument("--rounds", default="5", help="rounds of each timing inside one run")
    ap.add_argument("--round-seconds", default="0.3", help="length of one round")
    ap.add_argument("--no-build", action="store_true", help="run the programs as they are built")
    args = ap.parse_args()

    if not args.no_build:
        configure_and_build(NATIVE, [])
        configure_and_build(WINDOWS, ["-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(ROOT, "cmake", "toolchain-mingw.cmake")])
    flags = ["--rounds", args.rounds, "--round-seconds", args.round_seconds]
    if args.only:
        flags += ["--only", args.only]
    native_cmd = [os.path.join(NATIVE, "bench", "costs")] + flags
    wine_cmd = ["wine", os.path.join(WINDOWS, "bench", "costs.exe")] + flags
    env = wine_env(WINDOWS)

    native, wine = [], []
    for turn in range(args.turns):
        # Alternate which build goes first, so that neither always meets the same load.
        order = [(native, native_cmd), (wine, wine_cmd)]
        for sink, cmd in order if turn % 2 == 0 else reversed(order):
            sink.append(run(cmd, env))
            print("turn %d of %d: %s done" % (turn + 1, args.turns, "native" if sink is native else "Wine"),
                  file=sys.stderr, flush=True)
    subprocess.run(["wineserver", "-k"], env=env, check=False)

    names = [n for n in native[0] if all(n in r for r in native + wine)]
    width = max(len(n) for n in names)
    print("%-*s  %10s  %10s  %6s  %s" % (width, "timing (ms per run)", "native", "Wine", "ratio",
                                         "ratio per turn"))
    for n in names:
        nat = statistics.median(r[n] for r in native)
        win = statistics.median(r[n] for r in wine)
        ratios = [w[n] / r[n] for r, w in zip(native, wine)]
        print("%-*s  %10.3f  %10.3f  %6.2f  %s" % (width, n, nat, win, win / nat,
                                                   " ".join("%.2f" % q for q in ratios)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
