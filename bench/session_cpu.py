#!/usr/bin/env python3
"""Processor time of the real OstrevaneVR.exe under Wine while a real session is played at its pace.

Runs the program as the executable tests do (the stand-in SteamVR runtime in the same process,
the demo evening's snapshots as the journal folder, without its journal) with all twelve
panels on, then plays a stretch of a
real journal into its journal folder at the game's pace, with Status.json rewritten as the
game does (bench/session_writer), and reports the process's processor time over the stretch
as a share of one core. Each program given is measured in turn, the turns repeated, so that a
busy machine weighs on each alike:

  bench/session_cpu.py --writer build/linux/bench/session_writer --exes OLD.exe NEW.exe \\
      [--journal Journal.2023-02-24T081055.01.log --from 2023-02-24T08:56:00Z --minutes 5] [--turns 2] [--no-d3d]

--no-d3d hides d3d11.dll from the program, so that it uploads raw pixels, as bench/soak.py does.
The stand-in's PNG pictures and call log are its own cost, not the program's: they are off.
Needs what bench/idle_cpu.py needs (the windows-tests tree; WINEPREFIX and DISPLAY or its own).
"""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "wine"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import exe_test  # noqa: E402  (the rig of the executable tests)
from idle_cpu import threads  # noqa: E402

PANELS = ["strip", "auto", "survey", "bio", "combat", "trade", "route", "missions", "carrier", "colony", "mining",
          "engineering", "screen"]
REAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "data", "journals-real")


def every_panel_on():
    return {key: {"X": 0.0, "Y": 0.0, "Z": -1.0, "Width": 0.4, "On": key != "screen"} for key in PANELS}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    exe_test.add_bench_args(ap, "session")
    ap.add_argument("--writer", required=True, help="the native session_writer of a linux build")
    ap.add_argument("--journal", default="Journal.2023-02-24T081055.01.log")
    ap.add_argument("--from", dest="start", default="2023-02-24T08:56:00Z",
                    help="game time at the stretch's start (RFC 3339), or an event 30 s after it")
    ap.add_argument("--minutes", type=float, default=5)
    ap.add_argument("--turns", type=int, default=2)
    ap.add_argument("--settle", type=float, default=20, help="seconds after connecting before the stretch")
    ap.add_argument("--no-d3d", action="store_true", help="hide d3d11.dll: raw pixel uploads")
    ap.add_argument("--exes", nargs="+", required=True, help="the OstrevaneVR.exe programs to measure in turn")
    args = ap.parse_args()

    results = {exe: [] for exe in args.exes}
    for turn in range(args.turns):
        for exe in args.exes:
            args.exe = exe
            rig_args = exe_test.bench_rig_args(args, "session")

            def measure(rig):
                for name in ("FAKEVR_CALL_LOG", "FAKEVR_PNG_FOLDER", "FAKEVR_TEXTURE_READBACK"):
                    rig.env.pop(name, None)
                if args.no_d3d:
                    rig.env["WINEDLLOVERRIDES"] = rig.env.get("WINEDLLOVERRIDES", "") + ";d3d11="
                # Journals are placed by their first line's time: the demo evening's, two
                # years after the real session's, would stay the one followed.
                for name in os.listdir(rig.journals):
                    if name.startswith("Journal."):
                        os.remove(os.path.join(rig.journals, name))
                rig.settings(Panels=every_panel_on(), TradeOff=True, SpanshOff=True)
                rig.start_steamvr()
                rig.app = rig.start()
                exe_test.wait_for("the connection to the stand-in SteamVR",
                                  lambda: "connected to SteamVR; creating panels" in rig.log(), 120)
                time.sleep(args.settle)
                writer = subprocess.Popen([args.writer, os.path.join(REAL, args.journal), args.start,
                                           str(args.minutes), rig.journals], stdout=subprocess.PIPE, text=True)
                before, t0 = threads(rig.app.pid), time.monotonic()
                out, _ = writer.communicate()
                after, wall = threads(rig.app.pid), time.monotonic() - t0
                used = sum(cpu - before.get(tid, 0.0) for tid, cpu in after.items())
                share = 100 * used / wall
                results[exe].append(share)
                print("turn %d  %s: %.2f %% of one core over %.0f s (%s)" %
                      (turn + 1, exe, share, wall, out.strip()), flush=True)
                rig.close()

            if exe_test.run_bench(rig_args, "session", measure) != 0:
                return 1
    print("\n%s, %.1f min from %s, all twelve panels on%s" %
          (args.journal, args.minutes, args.start, ", raw uploads (no Direct3D)" if args.no_d3d else ""))
    for exe, shares in results.items():
        print("  %-70s %s  mean %.2f %%" % (exe, "  ".join("%.2f %%" % s for s in shares), sum(shares) / len(shares)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
