#!/usr/bin/env python3
"""The real OstrevaneVR.exe under Wine, beside the stand-in OpenVR runtime.

One case per run (each is one ctest entry): the start-up with the demo evening,
a second start, keys sent through the X server, the saved placement, a screenshot
of the control window, and Ctrl-C in a terminal running the program as scripts/run
does. Needs WINEPREFIX and DISPLAY (scripts/test sets both). The cases share the
prefix's user folders, so they must not run at once.
"""

import argparse
import glob
import json
import os
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import time

VERSION = "0.7.1"
# How long a step may take; generous, since the tests share the machine with others.
WAIT = 150
# How long an ended program may stay in the prefix's list of processes; the stand-in
# vrserver.exe ends by itself after a minute, so a forgotten one is still there.
LEFT_WAIT = 30
ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
PANEL_KEYS = ["strip", "auto", "survey", "bio", "combat", "trade", "route", "missions", "carrier", "colony",
              "mining", "engineering", "screen"]


class Failure(Exception):
    pass


def winpath(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wait_for(what, check, timeout):
    """Polls check() until it gives a true value, or fails naming what was awaited."""
    end = time.monotonic() + timeout
    while True:
        got = check()
        if got:
            return got
        if time.monotonic() > end:
            raise Failure("timed out after %d s waiting for %s" % (timeout, what))
        time.sleep(0.2)


def first_pass_done(calls):
    """Whether the panel loop's first render pass after connecting has ended: it uploads every
    panel shown in one tick, and the loop's next tick polls for events."""
    uploaded = False
    for line in calls:
        if line.startswith(("SetOverlayTexture ", "SetOverlayRaw ")):
            uploaded = True
        elif uploaded and line.startswith("PollNextEvent "):
            return True
    return False


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure("%s is not a PNG file" % path)
    return struct.unpack(">II", head[16:24])


class Rig:
    def __init__(self, args, name):
        self.args = args
        self.name = name
        prefix = os.environ.get("WINEPREFIX", "")
        if not prefix or not os.path.isfile(os.path.join(prefix, "system.reg")):
            raise Failure("WINEPREFIX must name a prepared Wine prefix (scripts/test makes one)")
        if not os.environ.get("DISPLAY"):
            raise Failure("DISPLAY must name an X server (scripts/test starts Xvfb)")
        users = [u for u in glob.glob(os.path.join(prefix, "drive_c", "users", "*"))
                 if os.path.basename(u) != "Public"]
        if not users:
            raise Failure("no user folder in the prefix")
        self.roaming = os.path.join(users[0], "AppData", "Roaming", "Ostrevane")
        self.local = os.path.join(users[0], "AppData", "Local", "Ostrevane")
        for folder in (self.roaming, self.local):
            shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(self.roaming)

        self.work = os.path.join(args.out, "exe-" + name)
        shutil.rmtree(self.work, ignore_errors=True)
        self.journals = os.path.join(self.work, "journals")
        # Copied without their times: fresh files make the evening live.
        shutil.copytree(args.demo, self.journals, copy_function=shutil.copyfile)
        self.pictures = os.path.join(self.work, "panels")
        os.makedirs(self.pictures)
        self.calls = os.path.join(self.work, "stand-in-calls.txt")
        registry = os.path.join(self.work, "openvrpaths.vrpath")
        with open(registry, "w") as f:
            json.dump({"config": [], "runtime": [winpath(args.runtime)], "version": 1}, f)
        self.env = dict(os.environ, VR_PATHREG_OVERRIDE=winpath(registry), FAKEVR_PNG_FOLDER=winpath(self.pictures),
                        FAKEVR_TEXTURE_READBACK="1", FAKEVR_CALL_LOG=winpath(self.calls), WINEDEBUG="-all")
        self.env.pop("VR_OVERRIDE", None)
        self.procs = []
        self.app = None

    def settings(self, **fields):
        cfg = {"JournalDir": winpath(self.journals)}
        cfg.update(fields)
        with open(os.path.join(self.roaming, "vr.json"), "w") as f:
            json.dump(cfg, f, indent=2)

    def saved(self):
        try:
            with open(os.path.join(self.roaming, "vr.json")) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def log(self):
        try:
            with open(os.path.join(self.local, "vr.log"), encoding="utf-8", errors="replace") as f:
                return [line.rstrip("\r\n").split("  ", 1)[-1] for line in f]
        except OSError:
            return []

    def stand_in_calls(self):
        try:
            with open(self.calls, encoding="utf-8", errors="replace") as f:
                return f.read().splitlines()
        except OSError:
            return []

    def start_steamvr(self):
        self.procs.append(subprocess.Popen(["wine", self.args.server], env=self.env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL))

    def start(self, *extra):
        p = subprocess.Popen(["wine", self.args.exe, *extra], env=self.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        self.procs.append(p)
        return p

    def add_history(self, copies):
        """Years of older sessions behind the demo evening: links to the real journals under
        older names, so that the start-up replay takes a while without using the disk."""
        sources = sorted(f for f in os.listdir(self.args.history) if f.startswith("Journal.") and f.endswith(".log"))
        for k in range(copies):
            for i, name in enumerate(sources):
                target = "Journal.%04d-%02d-%02dT%06d.01.log" % (2000 + k, i // 28 % 12 + 1, i % 28 + 1, i // 336)
                os.symlink(os.path.join(self.args.history, name), os.path.join(self.journals, target))
        return len(sources) * copies

    def start_run(self, name, *extra):
        """Starts the program through the probe, as run() does, without waiting; gives a function
        that answers its exit code once it has ended, else None."""
        out = os.path.join(self.work, "run-%s.txt" % name)
        with open(out, "w") as f:
            p = subprocess.Popen(["wine", self.args.probe, "run", winpath(self.args.exe), *extra], env=self.env,
                                 stdout=f, stderr=subprocess.DEVNULL)
        self.procs.append(p)

        def code():
            if p.poll() is None:
                return None
            with open(out) as f:
                text = f.read().strip()
            if not text.isdigit():
                raise Failure("the probe could not run the %s start: %r" % (name, text))
            return int(text)
        return code

    def screenshot(self, name):
        """The control window's picture as it paints now, as bytes of a PNG file."""
        shot = os.path.join(self.work, name + ".png")
        if self.probe("screenshot", winpath(shot)) is None:
            raise Failure("the probe could not take the screenshot " + name)
        with open(shot, "rb") as f:
            return f.read()

    def run(self, what, timeout, *extra):
        """Runs the program to its end and gives its exit code: the probe starts it and reports the
        code it ended with in Windows. Its Linux process can end otherwise: wineserver kills one
        that is still there a moment after its end with SIGKILL, as a loaded machine shows."""
        out = os.path.join(self.work, "run-output.txt")
        with open(out, "w") as f:
            p = subprocess.Popen(["wine", self.args.probe, "run", winpath(self.args.exe), *extra], env=self.env,
                                 stdout=f, stderr=subprocess.DEVNULL)
        self.procs.append(p)
        try:
            p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("%s did not end within %d s" % (what, timeout))
        with open(out) as f:
            code = f.read().strip()
        if not code.isdigit():
            raise Failure("the probe could not run %s: %r" % (what, code))
        return int(code)

    def start_app(self):
        self.app = self.start()
        wait_for("the control window", lambda: self.probe("count") == "1", WAIT)
        return self.app

    def probe(self, *cmd, timeout=60):
        """The probe's answer, or None when it failed or took too long (a loaded machine).

        Its output goes through a file, not a pipe: when this start of Wine brings up the
        prefix's services, they inherit the output and would hold a pipe open."""
        out = os.path.join(self.work, "probe-output.txt")
        try:
            with open(out, "w") as f:
                r = subprocess.run(["wine", self.args.probe, *cmd], env=self.env, stdout=f,
                                   stderr=subprocess.DEVNULL, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None
        if r.returncode != 0:
            return None
        with open(out) as f:
            return f.read().strip()

    def wait_started(self):
        start = "Ostrevane VR %s starting; journals %s (found: true)" % (VERSION, winpath(self.journals))
        wait_for("the start line " + repr(start), lambda: start in self.log(), WAIT)

    def wait_panels(self, keys=("strip", "auto")):
        files = [os.path.join(self.pictures, "druskel.ostrevane.%s.png" % k) for k in keys]
        wait_for("pictures of " + ", ".join(keys), lambda: all(os.path.isfile(f) for f in files), WAIT)
        return files

    def close(self):
        if self.probe("close") is None:
            raise Failure("the probe found no window to close")
        try:
            code = self.app.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within 30 s of closing its window")
        if code != 0:
            raise Failure("the program ended with code %d after its window closed" % code)

    def close_window_of(self, codes):
        """Closes the control window and waits for the one of these starts that still runs to end
        with code 0 (codes: functions of start_run)."""
        if self.probe("close") is None:
            raise Failure("the probe found no window to close")
        wait_for("the program to end after its window closed",
                 lambda: all(code() is not None for code in codes), 60)
        got = [code() for code in codes]
        expect(got.count(0) == len(got), "the program ended with codes %s" % got)

    def running(self):
        """The names of the programs that run in the Wine prefix, in lower case; None when the
        probe could not tell."""
        listed = self.probe("processes")
        return None if listed is None else [name.lower() for name in listed.splitlines()]

    def finish(self):
        """Ends what the case started and waits until it has gone from the prefix, where a later
        test would see it (the VR tests look for a running vrserver.exe). Fails when the program
        or the stand-in vrserver.exe is still there, whoever started it (scripts/run-under-wine
        starts both)."""
        for p in self.procs:
            if p.poll() is None:
                p.kill()
            p.wait()
        names = {os.path.basename(path).lower() for path in (self.args.exe, self.args.server)}
        left = None

        def gone():
            nonlocal left
            listed = self.running()
            left = None if listed is None else sorted(names.intersection(listed))
            return left == []

        try:
            wait_for("the case's programs to end", gone, LEFT_WAIT)
        except Failure:
            if left is None:
                raise Failure("the probe could not list the programs that run in the Wine prefix")
            raise Failure("still running in the Wine prefix %d s after the case: %s" % (LEFT_WAIT, ", ".join(left)))


def expect(cond, text):
    if not cond:
        raise Failure(text)


def case_starts(rig):
    rig.settings()
    rig.start_steamvr()
    rig.start_app()
    rig.wait_started()
    files = rig.wait_panels()
    lines = rig.log()
    expect("connected to SteamVR; creating panels" in lines, "the log does not say it connected: %s" % lines)
    creates = [c for c in rig.stand_in_calls() if c.startswith("CreateOverlay")]
    expect(len(creates) == 13, "%d overlays created, not 13: %s" % (len(creates), creates))
    for key in PANEL_KEYS:
        expect(any("druskel.ostrevane." + key in c for c in creates), "no overlay for " + key)
    out = os.path.join(rig.args.out, "exe")
    os.makedirs(out, exist_ok=True)
    for f in files:
        w, h = png_size(f)
        expect(w > 100 and h > 50, "%s is only %dx%d" % (f, w, h))
        shutil.copy(f, out)
    rig.close()


def case_single_instance(rig):
    rig.settings()
    rig.start_app()
    rig.wait_started()
    rig.probe("minimize")
    wait_for("the window minimised", lambda: rig.probe("iconic") == "1", 20)
    code = rig.run("the second start", 60)
    expect(code == 0, "the second start ended with code %d" % code)
    expect(rig.app.poll() is None, "the first program ended")
    expect(rig.probe("count") == "1", "there is not exactly one control window")
    wait_for("the first window restored", lambda: rig.probe("iconic") == "0", 20)
    starts = [l for l in rig.log() if " starting; journals " in l]
    expect(len(starts) == 1, "the second start went on starting: %s" % starts)
    rig.close()


# Copies of the real journals behind the demo evening: a replay of some seconds under Wine.
HISTORY_COPIES = 12


def start_lines(rig):
    return [l for l in rig.log() if " starting; journals " in l]


def case_single_instance_starting(rig):
    """Two starts at once, while neither has a window and the journals take a while to
    replay: one goes on, the other ends with code 0, and one set of overlays is made."""
    rig.add_history(HISTORY_COPIES)
    rig.settings()
    rig.start_steamvr()
    first = rig.start_run("first")
    second = rig.start_run("second")
    ended = wait_for("one of the two starts to end", lambda: [c for c in (first(), second()) if c is not None], WAIT)
    expect(ended == [0], "the start that gave way ended with code %s" % ended)
    wait_for("the control window", lambda: rig.probe("count") == "1", WAIT)
    rig.wait_panels()
    time.sleep(2)
    expect(rig.probe("count") == "1", "there is not exactly one control window")
    expect([first(), second()].count(None) == 1, "not exactly one copy runs: %s" % [first(), second()])
    expect(len(start_lines(rig)) == 1, "both starts went on starting: %s" % start_lines(rig))
    creates = [c for c in rig.stand_in_calls() if c.startswith("CreateOverlay")]
    expect(len(creates) == 13, "%d overlays created, not 13" % len(creates))
    rig.close_window_of([first, second])


def case_update_handoff(rig):
    """A copy started by an update ("--after-update" with the old copy's process) waits for the
    old copy to end and then runs in its place."""
    rig.settings()
    rig.start_app()
    rig.wait_started()
    old = rig.probe("pid")
    expect(old and old.isdigit(), "the probe could not tell the window's process: %r" % old)
    updated = rig.start_run("updated", "--after-update", old)
    time.sleep(3)
    expect(updated() is None, "the updated copy ended at once, with code %s" % updated())
    expect(len(start_lines(rig)) == 1, "the updated copy started beside the old one: %s" % start_lines(rig))
    rig.close()
    wait_for("the updated copy's start", lambda: len(start_lines(rig)) == 2, WAIT)
    wait_for("the updated copy's window", lambda: rig.probe("count") == "1", WAIT)
    expect(updated() is None, "the updated copy ended, with code %s" % updated())
    rig.close_window_of([updated])


def case_replay_window(rig):
    """The control window paints before a long start-up replay ends, and its progress moves;
    no panel is drawn until the replay is whole."""
    rig.add_history(HISTORY_COPIES)
    rig.settings()
    rig.start_steamvr()
    rig.start_app()
    strip = os.path.join(rig.pictures, "druskel.ostrevane.strip.png")
    shots = [rig.screenshot("replay-1")]
    expect(not os.path.exists(strip), "the panels were drawn before the window showed")
    # SteamVR is found at once; the panels wait for the replay all the same.
    wait_for("the connection to SteamVR",
             lambda: any(c.startswith("CreateOverlay") for c in rig.stand_in_calls()), WAIT)
    # Once connected, only the replay's progress changes the window until the panels come.
    shots.append(rig.screenshot("replay-2"))
    time.sleep(0.5)
    shots.append(rig.screenshot("replay-3"))
    uploads = [c for c in rig.stand_in_calls() if c.startswith(("SetOverlayTexture ", "SetOverlayRaw "))]
    expect(not os.path.exists(strip), "the replay ended before it could be watched; make the history longer")
    expect(shots[1] != shots[2], "the window shows the same picture while the journals replay")
    expect(uploads == [], "panels were uploaded during the replay: %s" % uploads[:3])
    rig.wait_panels()
    rig.close()


def xdotool(*args):
    r = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=30)
    if r.returncode != 0:
        raise Failure("xdotool %s failed: %s" % (" ".join(args), r.stderr.strip()))
    return r.stdout.strip()


def case_keys(rig):
    rig.settings()
    rig.start_app()
    rig.wait_started()
    ids = wait_for("the window on the X server",
                   lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Ostrevane VR$"],
                                          capture_output=True, text=True).stdout.split(), 30)
    xdotool("windowfocus", "--sync", ids[0])
    time.sleep(0.5)
    # Row 2 is the AUTO panel: off, then 3 steps to the right.
    xdotool("key", "--delay", "150", "2", "v", "Right", "Right", "Right")

    def moved():
        cfg = rig.saved()
        if not cfg or "Panels" not in cfg:
            return None
        auto = cfg["Panels"].get("auto", {})
        return auto if auto.get("On") is False and abs(auto.get("X", 0) - (-0.32)) < 1e-9 else None

    auto = wait_for("vr.json with the AUTO panel off and moved right by 0.06", moved, 30)
    expect(abs(auto["Y"] - (-0.24)) < 1e-9, "Y changed: %s" % auto)
    rig.close()


def case_placement(rig):
    rig.settings(WinX=200, WinY=150, WinW=1100, WinH=760)
    rig.start_app()
    got = wait_for("the window's placement", lambda: rig.probe("placement"), 20)
    expect(got == "200 150 1100 760", "the window opened at %s, not at the saved 200 150 1100 760" % got)
    rig.close()
    cfg = rig.saved()
    expect(cfg and [cfg.get(k) for k in ("WinX", "WinY", "WinW", "WinH")] == [200, 150, 1100, 760],
           "closing saved %s" % cfg)

    rig.settings()
    rig.start_app()
    rig.close()
    cfg = rig.saved()
    expect(cfg and [cfg.get(k) for k in ("WinX", "WinY", "WinW", "WinH")] == [120, 120, 1240, 820],
           "closing a window opened at the default place saved %s" % cfg)


def case_screenshot(rig):
    rig.settings()
    rig.start_steamvr()
    rig.start_app()
    rig.wait_started()
    rig.wait_panels()
    wait_for("the end of the first render pass", lambda: first_pass_done(rig.stand_in_calls()), WAIT)
    out = os.path.join(rig.args.out, "exe")
    os.makedirs(out, exist_ok=True)
    shot = os.path.join(out, "control-window.png")
    if os.path.exists(shot):
        os.remove(shot)
    expect(rig.probe("screenshot", winpath(shot)) is not None, "the probe could not take the screenshot")
    w, h = png_size(shot)
    expect(w >= 1000 and h >= 700, "the screenshot is %dx%d" % (w, h))
    rig.close()


def case_selftest(rig):
    """--selftest: each step is logged; Wine has no window capture, so it fails there with code 1."""
    code = rig.run("the self-test", 90, "--selftest")
    lines = [line for line in rig.log() if line.startswith("selftest: ")]
    expect(code == 1, "the self-test ended with code %d: %s" % (code, lines))
    want = ["selftest: ===== Ostrevane VR %s self-test =====" % VERSION,
            "selftest: WinRT start (RoInitialize)   ok",
            "selftest: test window                  ok"]
    expect(lines[:3] == want, "the first steps are not logged as they should be: %s" % lines)
    failed = [line for line in lines if line.startswith("selftest: ===== FAILED at: ")]
    expect(failed in (["selftest: ===== FAILED at: GPU device for capture ====="],
                      ["selftest: ===== FAILED at: start window capture ====="]),
           "the self-test did not fail at the capture: %s" % lines)
    expect(any(" FAIL: " in line for line in lines), "no step says why it failed: %s" % lines)
    expect(not any("starting; journals" in line for line in rig.log()), "the application started too")


class Terminal:
    """A program on a pseudo-terminal of its own, as a shell runs a command in the foreground:
    the program leads the terminal's foreground process group."""

    def __init__(self, argv, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        self.output = ""
        self.ended = False
        self.code = None

    def read(self, timeout):
        """Adds what comes within timeout seconds to output; false at the end of the output."""
        if self.ended:
            time.sleep(timeout)
            return False
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if not ready:
            return True
        try:
            data = os.read(self.fd, 4096)
        except OSError:  # every process holding the terminal has closed it
            data = b""
        self.output += data.decode("utf-8", "replace")
        self.ended = not data
        return not self.ended

    def wait_output(self, text, timeout):
        end = time.monotonic() + timeout
        while text not in self.output:
            if time.monotonic() > end or not self.read(0.5):
                raise Failure("no %r within %d s; the terminal shows:\n%s" % (text, timeout, self.output))

    def wait_end(self, timeout):
        """The program's exit code, once it has ended."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            open_ = self.read(0.5)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                while open_ and select.select([self.fd], [], [], 0)[0]:
                    open_ = self.read(0)
                self.code = os.waitstatus_to_exitcode(status)
                return self.code
        raise Failure("the program had not ended after %d s; the terminal shows:\n%s" % (timeout, self.output))

    def close(self):
        if self.code is None:
            os.kill(self.pid, signal.SIGTERM)
            self.wait_end(60)
        os.close(self.fd)


def case_ctrl_c(rig):
    """What scripts/run runs after building, on a terminal: Ctrl-C goes to the terminal's
    whole foreground process group, and the window still closes and saves the settings."""
    run = os.path.join(rig.work, "run")
    os.makedirs(run)
    # The prefix that the tests prepared; a run folder's own would be made from nothing.
    os.symlink(os.environ["WINEPREFIX"], os.path.join(run, "wineprefix"))
    # Without a display the script starts an Xvfb of its own, which must outlive the Ctrl-C too.
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    term = Terminal([os.path.join(ROOT, "scripts", "run-under-wine"), rig.args.tree, run], env)
    try:
        term.wait_output("run: press Ctrl-C to stop", WAIT)
        os.write(term.fd, b"\x03")
        code = term.wait_end(60)
    finally:
        term.close()
    expect(code == 130, "the script ended with code %d, not 130; the terminal shows:\n%s" % (code, term.output))
    expect("run: stopped" in term.output, "the script did not say it stopped:\n%s" % term.output)
    expect(os.path.isfile(os.path.join(run, "panels", "control-window.png")), "no screenshot of the control window")
    cfg = rig.saved()
    expect(cfg and [cfg.get(k) for k in ("WinX", "WinY", "WinW", "WinH")] == [120, 120, 1240, 820],
           "the window did not save its placement as it closed: %s" % cfg)
    expect(sorted(cfg.get("Panels", {})) == sorted(PANEL_KEYS), "vr.json was not written whole: %s" % cfg)
    expect(rig.probe("count") == "0", "a control window is still open")


CASES = {"starts": case_starts, "single_instance": case_single_instance, "keys": case_keys,
         "placement": case_placement, "screenshot": case_screenshot, "selftest": case_selftest,
         "ctrl_c": case_ctrl_c, "single_instance_starting": case_single_instance_starting,
         "update_handoff": case_update_handoff, "replay_window": case_replay_window}


def add_bench_args(ap, name):
    """The arguments of a benchmark of the real executable (bench/): the build folders."""
    ap.add_argument("--build", default=None, help="the windows-tests build tree, with the program, the stand-in "
                    "runtime and the probe (default: build/windows-tests)")
    ap.add_argument("--exe", default=None, help="the OstrevaneVR.exe to measure (default: the tree's own)")
    ap.add_argument("--out", default=None, help="work folder (default: BUILD/bench-%s)" % name)


def bench_rig_args(args, name):
    """The rig's arguments for such a benchmark: the stand-in and the probe of the build folder;
    None, with the reason printed, when the tree lacks what it needs."""
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    build = os.path.abspath(args.build or os.path.join(root, "build", "windows-tests"))
    rig = argparse.Namespace(
        exe=os.path.abspath(args.exe or os.path.join(build, "src", "desktop", "OstrevaneVR.exe")),
        probe=os.path.join(build, "tests", "window_probe.exe"),
        server=os.path.join(build, "tests", "fakes", "vrserver.exe"),
        runtime=os.path.join(build, "tests", "fakes", "runtime"),
        demo=os.path.join(root, "tests", "fixtures", "demo-evening"),
        out=os.path.abspath(args.out or os.path.join(build, "bench-" + name)))
    for built in (rig.exe, rig.probe):
        if not os.path.isfile(built):
            print("%s is missing: scripts/run or scripts/test builds it" % built)
            return None
    return rig


def quiet(cmd):
    subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)


def prepare_prefix(prefix):
    """Makes the Wine prefix as scripts/test does, when it has not been made yet."""
    os.environ["WINEPREFIX"] = prefix
    if os.path.isfile(os.path.join(prefix, "system.reg")):
        return
    print("making the Wine prefix %s (once)" % prefix)
    os.makedirs(prefix, exist_ok=True)
    quiet(["wineboot", "--init"])
    quiet(["wine", "reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t", "REG_DWORD",
           "/d", "0", "/f"])
    quiet(["wine", "reg", "delete", r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug", "/v",
           "Debugger", "/f"])
    quiet(["wineserver", "-w"])


def start_display():
    """An Xvfb on a free display, which DISPLAY then names; gives its process."""
    n = 100
    while os.path.exists("/tmp/.X%d-lock" % n) or os.path.exists("/tmp/.X11-unix/X%d" % n):
        n += 1
    xvfb = subprocess.Popen(["Xvfb", ":%d" % n, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("the Xvfb on :%d" % n, lambda: os.path.exists("/tmp/.X11-unix/X%d" % n), 10)
    os.environ["DISPLAY"] = ":%d" % n
    return xvfb


def run_bench(rig_args, name, body):
    """Runs a benchmark's body on a rig, in WINEPREFIX and on DISPLAY when they are set, else in
    the tree's own prefix (made when missing) and on an Xvfb of its own."""
    if rig_args is None:
        return 1
    os.environ.setdefault("WINEDEBUG", "-all")
    os.environ.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=;winedbg.exe=d")
    if not os.environ.get("WINEPREFIX"):
        prepare_prefix(os.path.abspath(os.path.join(os.path.dirname(rig_args.probe), "..", "wineprefix")))
    xvfb = None if os.environ.get("DISPLAY") else start_display()
    try:
        return run_rig(rig_args, name, body)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


def run_rig(args, name, body):
    """Runs body on a fresh rig and ends what it started: 0 when it passed and left nothing
    running, 1 (with the end of the log) when not."""
    rig = None
    failures = []
    try:
        rig = Rig(args, name)
        body(rig)
    except Failure as e:
        failures.append(e)
    finally:
        if rig:
            try:
                rig.finish()
            except Failure as e:
                failures.append(e)
    for e in failures:
        print("FAILED: %s" % e)
    if failures and rig:
        print("log:\n  " + "\n  ".join(rig.log()[-30:]))
    return 1 if failures else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("case", choices=sorted(CASES))
    ap.add_argument("--exe", required=True)
    ap.add_argument("--probe", required=True)
    ap.add_argument("--server", required=True)
    ap.add_argument("--runtime", required=True)
    ap.add_argument("--demo", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--tree", help="the windows-tests build tree (for the case that runs it as scripts/run does)")
    ap.add_argument("--history", default=os.path.join(ROOT, "..", "shared", "data", "journals-real"),
                    help="real journals, for the cases with years of history")
    args = ap.parse_args()
    code = run_rig(args, args.case, CASES[args.case])
    if code == 0:
        print("passed: %s" % args.case)
    return code


if __name__ == "__main__":
    sys.exit(main())
