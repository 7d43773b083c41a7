#!/usr/bin/env python3
"""Copies the demo evening into a folder with every time in it moved, so that it reads
as an evening that has just ended: its latest time stamp becomes now.

  scripts/demo_evening.py SOURCE TARGET [--now YYYY-MM-DDTHH:MM:SSZ]

Every JSON text that is a UTC time ("2026-12-14T18:02:11Z", also with a fraction of a
second) moves by the same amount, in the journal and in the snapshots alike, and so
does the time in a journal file's name. Times that lie more than a year past the
evening's end (the fixture's mission expiries lie ten years ahead, so that the tests
never see them run out) are first brought back by whole years, so that they keep their
place in the evening (a mission taken at six that expires two days later) and the
timers read as they would in play. Everything else is copied unchanged; the copies
are new files, so the game counts as live.
"""

import argparse
import datetime
import os
import re
import sys

TIME = re.compile(r'"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)(\.\d+)?Z"')
STAMP = re.compile(r'"timestamp"\s*:\s*"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)(?:\.\d+)?Z"')
JOURNAL = re.compile(r"^(Journal\.)(\d{4}-\d\d-\d\dT\d{6})(\..*)$")
TEXT_FILES = (".log", ".json")


def parse(text, fmt="%Y-%m-%dT%H:%M:%S"):
    return datetime.datetime.strptime(text, fmt).replace(tzinfo=datetime.timezone.utc)


def add_years(t, years):
    """t moved by whole calendar years; 29 February becomes the 28th in a common year."""
    try:
        return t.replace(year=t.year + years)
    except ValueError:
        return t.replace(year=t.year + years, day=28)


def mover(end, now):
    """The function that moves one time of an evening that ended at end to one that ends at now."""
    shift = now - end
    limit = add_years(end, 1)

    def move(t):
        years = 0
        while add_years(t, years) > limit:
            years -= 1
        return add_years(t, years) + shift

    return move


def evening_end(source, names):
    """The latest "timestamp" in the evening's files."""
    stamps = []
    for name in names:
        if name.endswith(TEXT_FILES):
            with open(os.path.join(source, name), encoding="utf-8") as f:
                stamps += [parse(m.group(1)) for m in STAMP.finditer(f.read())]
    if not stamps:
        raise SystemExit("demo_evening: no time stamps in " + source)
    return max(stamps)


def moved_text(text, move):
    def one(m):
        return '"%s%sZ"' % (move(parse(m.group(1))).strftime("%Y-%m-%dT%H:%M:%S"), m.group(2) or "")
    return TIME.sub(one, text)


def moved_name(name, move):
    m = JOURNAL.match(name)
    if not m:
        return name
    return m.group(1) + move(parse(m.group(2), "%Y-%m-%dT%H%M%S")).strftime("%Y-%m-%dT%H%M%S") + m.group(3)


def copy_evening(source, target, now):
    names = sorted(n for n in os.listdir(source) if os.path.isfile(os.path.join(source, n)))
    move = mover(evening_end(source, names), now)
    os.makedirs(target, exist_ok=True)
    for name in names:
        with open(os.path.join(source, name), "rb") as f:
            data = f.read()
        if name.endswith(TEXT_FILES):
            data = moved_text(data.decode("utf-8"), move).encode("utf-8")
        with open(os.path.join(target, moved_name(name, move)), "wb") as f:
            f.write(data)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("source")
    ap.add_argument("target")
    ap.add_argument("--now", help="the evening's new end (default: now, in whole seconds)")
    args = ap.parse_args()
    if args.now:
        now = parse(args.now, "%Y-%m-%dT%H:%M:%SZ")
    else:
        now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
    copy_evening(args.source, args.target, now)
    return 0


if __name__ == "__main__":
    sys.exit(main())
