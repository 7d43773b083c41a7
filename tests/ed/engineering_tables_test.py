"""The engineering data check refuses missing and malformed files with a message
that names the file and the place of the fault, and writes valid files as tables.

  engineering_tables_test.py path/to/engineering_tables.py
"""
import codecs
import copy
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

GENERATOR = None

VALID = {
    "source": "test rows",
    "blueprints": [{
        "type": "Frame Shift Drive", "name": "Thermal Spread", "grade": 0,
        "engineers": ["Mel Brandon", "Felicity Farseer"],
        "ingredients": [{"key": "vanadium", "count": 2}, {"key": "gold", "count": 200}],
        "effects": "Thermal load reduced \u2713, Heat \"low\" \\n 5%",
    }],
    "ingredients": [
        {"key": "vanadium", "name": "Vanadium", "kind": "Material", "grade": 2,
         "group": "Category1", "origins": ["Mining"]},
        {"key": "gold", "name": "Gold", "kind": "Commodity", "grade": 0, "group": "", "origins": []},
    ],
}


def broken(change):
    doc = copy.deepcopy(VALID)
    change(doc)
    return json.dumps(doc).encode("utf-8")


def setitem(path, value):
    def change(doc):
        target = doc
        for step in path[:-1]:
            target = target[step]
        target[path[-1]] = value
    return change


def delitem(path):
    def change(doc):
        target = doc
        for step in path[:-1]:
            target = target[step]
        del target[path[-1]]
    return change


CASES = [
    ("missing file", None, "cannot be read"),
    ("byte-order mark", b"\xef\xbb\xbf" + json.dumps(VALID).encode(), "starts with a byte-order mark"),
    ("not UTF-8", b'{"source": "\xff"}', "is not UTF-8"),
    ("cut short", json.dumps(VALID).encode()[:-7], "is not JSON"),
    ("not an object", b"[]", "file: expected an object"),
    ("twice the same key", b'{"source": "a", "source": "b"}', 'the key "source" appears twice'),
    ("no blueprints", broken(delitem(["blueprints"])), 'file: missing "blueprints"'),
    ("empty blueprint list", broken(setitem(["blueprints"], [])), "holds no blueprints"),
    ("grade as text", broken(setitem(["blueprints", 0, "grade"], "5")),
     "blueprints[0].grade: expected a whole number"),
    ("grade as bool", broken(setitem(["blueprints", 0, "grade"], True)),
     "blueprints[0].grade: expected a whole number"),
    ("grade 6", broken(setitem(["blueprints", 0, "grade"], 6)), "blueprints[0].grade: 6 is outside 0..5"),
    ("no engineers", broken(setitem(["blueprints", 0, "engineers"], [])),
     "blueprints[0].engineers: holds 0 entries"),
    ("blank engineer", broken(setitem(["blueprints", 0, "engineers", 1], "")),
     "blueprints[0].engineers[1]: expected non-empty text"),
    ("no ingredients", broken(setitem(["blueprints", 0, "ingredients"], [])),
     "blueprints[0].ingredients: must not be empty"),
    ("count 0", broken(setitem(["blueprints", 0, "ingredients", 1, "count"], 0)),
     "blueprints[0].ingredients[1].count: 0 is outside 1..200"),
    ("count 201", broken(setitem(["blueprints", 0, "ingredients", 0, "count"], 201)),
     "blueprints[0].ingredients[0].count: 201 is outside 1..200"),
    ("unknown key", broken(setitem(["blueprints", 0, "ingredients", 0, "key"], "unobtainium")),
     '"unobtainium" is not the key of any ingredient'),
    ("no effects", broken(delitem(["blueprints", 0, "effects"])), 'blueprints[0]: missing "effects"'),
    ("lone surrogate", broken(setitem(["blueprints", 0, "effects"], "\ud800")),
     "blueprints[0].effects: is not valid UTF-8 text"),
    ("key twice", broken(setitem(["ingredients", 1, "key"], "vanadium")),
     'ingredients[1].key: "vanadium" appears twice'),
    ("unknown kind", broken(setitem(["ingredients", 0, "kind"], "Raw")), 'ingredients[0].kind: "Raw" is none of'),
    ("five origins", broken(setitem(["ingredients", 0, "origins"], ["a", "b", "c", "d", "e"])),
     "ingredients[0].origins: holds 5 entries, expected 0..4"),
]


def read_pool(code):
    """The bytes of the generated character pool, escapes decoded."""
    literal = code.split("kChars[] =\n", 1)[1].split("\n;", 1)[0]
    joined = "".join(line.strip()[1:-1] for line in literal.splitlines())
    return codecs.escape_decode(joined.encode("ascii"))[0]


def slice_of(pool, offset_size):
    offset, size = (int(v) for v in offset_size)
    return pool[offset:offset + size].decode("utf-8")


def run(*args):
    return subprocess.run([sys.executable, GENERATOR, *args], capture_output=True, text=True)


class EngineeringDataCheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def write(self, data):
        path = os.path.join(self.dir.name, "engineering.json")
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_refuses_broken_files(self):
        for name, data, message in CASES:
            with self.subTest(name):
                path = os.path.join(self.dir.name, "absent.json") if data is None else self.write(data)
                result = run("--check", path)
                self.assertEqual(result.returncode, 1)
                self.assertIn(f"engineering data {path}: ", result.stderr)
                self.assertIn(message, result.stderr)

    def test_writes_valid_files_as_constant_tables(self):
        path = self.write(json.dumps(VALID).encode("utf-8"))
        self.assertEqual(run("--check", path).returncode, 0)
        out = os.path.join(self.dir.name, "tables.cpp")
        result = run(path, out)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(out, encoding="ascii") as f:
            code = f.read()
        pool = read_pool(code)
        row = re.search(r"kBlueprints\[1\] = \{\n    \{(.*)\},\n\};", code).group(1)
        self.assertEqual([slice_of(pool, t) for t in re.findall(r"T\((\d+), (\d+)\)", row)],
                         ["Frame Shift Drive", "Thermal Spread", VALID["blueprints"][0]["effects"]])
        first = re.search(r"kIngredients\[2\] = \{\n    \{T\((\d+), (\d+)\)", code).groups()
        self.assertEqual(slice_of(pool, first), "gold")  # sorted by key


if __name__ == "__main__":
    GENERATOR = sys.argv.pop(1)
    unittest.main()
