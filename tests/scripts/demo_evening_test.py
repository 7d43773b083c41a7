"""scripts/demo_evening.py: the copy that scripts/run runs from ends now, every time in it
moved alike, the mission expiries days ahead as in play, and nothing else changed.

  demo_evening_test.py path/to/demo_evening.py path/to/tests/fixtures/demo-evening
"""
import datetime
import hashlib
import importlib.util
import json
import os
import re
import sys
import tempfile
import unittest

DEMO = None
FIXTURE = None
UTC = datetime.timezone.utc
NOW = datetime.datetime(2031, 3, 1, 12, 0, 0, tzinfo=UTC)
STAMP = re.compile(r'"timestamp"\s*:\s*"([^"]+)"')


def at(text):
    return datetime.datetime.strptime(text.rstrip("Z"), "%Y-%m-%dT%H:%M:%S").replace(tzinfo=UTC)


def folder_digest(folder):
    h = hashlib.sha256()
    for name in sorted(os.listdir(folder)):
        h.update(name.encode())
        with open(os.path.join(folder, name), "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def read_all(folder):
    out = {}
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            out[name] = f.read()
    return out


def journal_events(text):
    return [json.loads(line) for line in text.splitlines() if line.strip()]


class DemoEveningCopy(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        before = folder_digest(FIXTURE)
        cls.target = os.path.join(cls.tmp.name, "journals")
        DEMO.copy_evening(FIXTURE, cls.target, NOW)
        cls.source_unchanged = folder_digest(FIXTURE) == before
        cls.source = read_all(FIXTURE)
        cls.copy = read_all(cls.target)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def journal(self, files):
        names = [n for n in files if n.startswith("Journal.")]
        self.assertEqual(len(names), 1, names)
        return names[0], journal_events(files[names[0]])

    def test_the_fixture_stays_as_it_is(self):
        self.assertTrue(self.source_unchanged)

    def copy_of(self, name):
        if name.startswith("Journal."):
            return self.journal(self.copy)[0]
        return name

    def test_every_time_stamp_moves_alike_and_the_last_is_now(self):
        self.assertEqual(len(self.copy), len(self.source))
        shifts = set()
        latest = []
        for name, text in self.source.items():
            old = [at(t) for t in STAMP.findall(text)]
            new = [at(t) for t in STAMP.findall(self.copy[self.copy_of(name)])]
            self.assertEqual(len(old), len(new), name)
            shifts |= {b - a for a, b in zip(old, new)}
            latest += new
        self.assertEqual(len(shifts), 1, shifts)
        self.assertEqual(max(latest), NOW)

    def test_the_journal_keeps_its_name_with_the_moved_time(self):
        old_name, old = self.journal(self.source)
        new_name, new = self.journal(self.copy)
        shift = at(new[0]["timestamp"]) - at(old[0]["timestamp"])
        name_time = re.match(r"Journal\.(\d{4}-\d\d-\d\dT\d{6})\.01\.log$", new_name)
        self.assertIsNotNone(name_time, new_name)
        old_time = datetime.datetime.strptime(old_name[8:25], "%Y-%m-%dT%H%M%S").replace(tzinfo=UTC)
        self.assertEqual(datetime.datetime.strptime(name_time.group(1), "%Y-%m-%dT%H%M%S").replace(tzinfo=UTC),
                         old_time + shift)

    def test_missions_expire_days_after_they_were_taken(self):
        _, old = self.journal(self.source)
        _, new = self.journal(self.copy)
        taken = [(a, b) for a, b in zip(old, new) if b["event"] == "MissionAccepted"]
        self.assertTrue(taken)
        for a, b in taken:
            left = at(b["Expiry"]) - at(b["timestamp"])
            self.assertGreater(left, datetime.timedelta(0), b)
            self.assertLess(left, datetime.timedelta(days=8), b)
            # The fixture's expiry, ten years ahead, keeps its day and time of day.
            self.assertEqual(at(a["Expiry"]).strftime("%m-%d %H:%M:%S"),
                             (at(b["Expiry"]) - (NOW - self.source_end())).strftime("%m-%d %H:%M:%S"))

    def source_end(self):
        return max(at(t) for text in self.source.values() for t in STAMP.findall(text))

    def test_nothing_but_the_times_changes(self):
        def without_times(text):
            return DEMO.TIME.sub('"TIME"', text)
        old = sorted(without_times(t) for t in self.source.values())
        new = sorted(without_times(t) for t in self.copy.values())
        self.assertEqual(old, new)


class OneTime(unittest.TestCase):
    def test_times_move_as_the_evening_does(self):
        end = at("2027-01-10T20:00:00Z")
        now = at("2027-06-01T08:30:00Z")
        shift = now - end
        cases = [
            ("the end itself", '"2027-01-10T20:00:00Z"', '"2027-06-01T08:30:00Z"'),
            ("earlier in the evening", '"2027-01-10T18:00:05Z"', '"2027-06-01T06:30:05Z"'),
            ("a fraction of a second is kept", '"2027-01-10T18:00:05.250Z"', '"2027-06-01T06:30:05.250Z"'),
            ("within a year ahead: only moved", '"2027-12-20T20:00:00Z"',
             '"%sZ"' % (at("2027-12-20T20:00:00Z") + shift).strftime("%Y-%m-%dT%H:%M:%S")),
            ("ten years ahead: back by whole years first", '"2037-01-17T20:00:00Z"',
             '"%sZ"' % (at("2027-01-17T20:00:00Z") + shift).strftime("%Y-%m-%dT%H:%M:%S")),
            ("29 February in a leap year ahead", '"2036-02-29T12:00:00Z"',
             '"%sZ"' % (at("2027-02-28T12:00:00Z") + shift).strftime("%Y-%m-%dT%H:%M:%S")),
            ("a text that only looks like a time", '"2027-01-10 18:00:05"', '"2027-01-10 18:00:05"'),
        ]
        move = DEMO.mover(end, now)
        for what, text, want in cases:
            with self.subTest(what):
                self.assertEqual(DEMO.moved_text('{"t": %s}' % text, move), '{"t": %s}' % want)


if __name__ == "__main__":
    spec = importlib.util.spec_from_file_location("demo_evening", sys.argv[1])
    DEMO = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(DEMO)
    FIXTURE = sys.argv[2]
    unittest.main(argv=sys.argv[:1])
