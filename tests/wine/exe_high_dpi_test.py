#!/usr/bin/env python3
"""The real OstrevaneVR.exe at 150 % and 175 % (LogPixels 144 and 168) on a 1920 x 1080
screen, with no saved placement: the control window, title bar included, lies inside the
work area of its monitor, and a screenshot of the root window shows the whole control
panel, the hint line too, with nothing cut off at the bottom.

It runs in a Wine prefix of its own (made once in the build tree) on an Xvfb of its own,
so the other tests' prefix stays at 96 DPI and no other test's window covers this one;
it ends that prefix's Wine and the Xvfb before it returns.
"""

import argparse
import os
import subprocess
import sys

import exe_test
from exe_test import expect, wait_for, winpath

SCALES = {144: 150, 168: 175}
BACKGROUND = (9, 7, 5)  # the control panel's background
CREAM = (255, 232, 200)  # the hint line's ink; nothing else the control panel draws itself uses it


def set_dpi(dpi):
    exe_test.quiet(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                    "/d", str(dpi), "/f"])


def frame(rig):
    """The probe's frame: the window, its client area, the monitor and its work area as
    (left, top, right, bottom), and the system's DPI."""
    lines = wait_for("the window's frame", lambda: rig.probe("frame"), 30).splitlines()
    rects = [tuple(int(v) for v in line.split()) for line in lines[:4]]
    return rects[0], rects[1], rects[2], rects[3], int(lines[4])


def inside(r, area):
    return r[0] >= area[0] and r[1] >= area[1] and r[2] <= area[2] and r[3] <= area[3]


def root_screenshot(png, ppm):
    """The X screen as it is shown, as a PNG for a person and as (width, height, RGB bytes)."""
    xwd = ppm + ".xwd"
    subprocess.run(["xwd", "-root", "-silent", "-out", xwd], check=True, timeout=60)
    for out in (png, ppm):
        subprocess.run(["convert", "xwd:" + xwd, out], check=True, timeout=60)
    os.remove(xwd)
    with open(ppm, "rb") as f:
        data = f.read()
    # A binary PPM: "P6", width, height, the greatest value (comment lines between), one
    # blank, then the pixels.
    fields, at = [], 0
    while len(fields) < 4:
        end = data.index(b"\n", at)
        fields += data[at:end].split(b"#")[0].split()
        at = end + 1
    expect(fields[0] == b"P6" and fields[3] == b"255", "%s is not an 8-bit binary PPM" % ppm)
    return int(fields[1]), int(fields[2]), data[at:]


def case_scale(rig, dpi):
    rig.settings()
    rig.start_steamvr()
    rig.start_app()
    rig.wait_started()
    rig.wait_panels()
    wait_for("the end of the first render pass", lambda: exe_test.first_pass_done(rig.stand_in_calls()),
             exe_test.WAIT)
    # The frame rows of the performance list come with the second reading of the compositor's
    # counters (one a second); six seconds later the panel loop has drawn again (every five
    # seconds at the latest), so the list is at its longest.
    wait_for("eight readings of the compositor's counters",
             lambda: sum(c.startswith("GetCumulativeStats ") for c in rig.stand_in_calls()) >= 8, exe_test.WAIT)
    window, client, monitor, work, got = frame(rig)
    print("at %d DPI Wine reports the monitor %s, its work area %s; the window is %s, its client area %s"
          % (dpi, monitor, work, window, client))
    expect(got == dpi, "the system is at %d DPI, not %d: the prefix's LogPixels did not hold" % (got, dpi))
    # The default width is less than the smallest at these scales, so the window takes that.
    least = 1000 * dpi // 96
    expect(window[2] - window[0] == least, "the window %s is not %d pixels wide, as the program at %d DPI makes it"
           % (window, least, dpi))
    expect(monitor == (0, 0, 1920, 1080), "the monitor is %s, not the 1920 x 1080 screen" % (monitor,))
    expect(inside(window, work), "the window %s is not inside the work area %s" % (window, work))

    out = os.path.join(rig.args.out, "exe")
    os.makedirs(out, exist_ok=True)
    name = "control-window-%d" % SCALES[dpi]
    # The window paints what it holds now, and gives a picture of its client area.
    expect(rig.probe("screenshot", winpath(os.path.join(out, name + ".png"))) is not None,
           "the probe could not take the screenshot")
    w, h, pixels = root_screenshot(os.path.join(out, name + "-screen.png"), os.path.join(rig.work, "screen.ppm"))
    expect((w, h) == (1920, 1080), "the root window is %d x %d" % (w, h))

    def pixel(x, y):
        """The colour shown at x, y; None off the screen."""
        if not (0 <= x < w and 0 <= y < h):
            return None
        i = 3 * (y * w + x)
        return tuple(pixels[i:i + 3])

    left, top, right, bottom = client
    # What the renderer keeps free under its lowest row: nothing is cut off at the bottom.
    margin = 8 * dpi // 96
    cut = [(x, y) for y in range(bottom - margin, bottom) for x in range(left, right) if pixel(x, y) != BACKGROUND]
    expect(not cut, "the client area's last %d rows are not plain background on the screen, at %s..."
           % (margin, cut[:5]))
    # The hint, under every settings row, is the only cream text low in the control panel
    # (the selected panel's picture, higher up, may hold some).
    low = top + (bottom - top) * 3 // 4
    expect(any(pixel(x, y) == CREAM for y in range(low, bottom) for x in range(left, right)),
           "the hint line is not on the screen, in the lowest quarter of the client area")
    rig.close()


def main():
    ap = argparse.ArgumentParser()
    for option in ("--exe", "--probe", "--server", "--runtime", "--demo", "--out", "--tree"):
        ap.add_argument(option, required=True)
    args = ap.parse_args()
    os.environ.setdefault("WINEDEBUG", "-all")
    os.environ.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=;winedbg.exe=d")
    xvfb = exe_test.start_display()
    try:
        exe_test.prepare_prefix(os.path.join(os.path.abspath(args.tree), "wineprefix-high-dpi"))
        failed = 0
        for dpi in SCALES:
            set_dpi(dpi)
            failed += exe_test.run_rig(args, "high-dpi-%d" % SCALES[dpi], lambda rig: case_scale(rig, dpi))
    finally:
        try:
            subprocess.run(["wineserver", "-w"], timeout=120)
        except subprocess.TimeoutExpired:
            subprocess.run(["wineserver", "-k"])
            subprocess.run(["wineserver", "-w"])
        xvfb.terminate()
        xvfb.wait()
    if failed == 0:
        print("passed: high_dpi")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
