"""Checks the engineering data file and writes the C++ blueprint and ingredient tables.

  engineering_tables.py --check DATA.json     check only (run while configuring)
  engineering_tables.py DATA.json OUT.cpp     check, then write the tables

The tables are plain constant data: one pool of characters, one pool of name
lists (engineers, origins), one pool of ingredient uses, the blueprint rows in
file order and the ingredient records sorted by key for binary search. Nothing
in the output runs at start-up, and the compiler only lays data out.
"""
import json
import os
import sys

KINDS = ("Material", "Data", "Commodity", "OdysseyIngredient")
MAX_COUNT = 200
MAX_ORIGINS = 4


class DataError(Exception):
    pass


def fail(where, what):
    raise DataError(f"{where}: {what}")


def reject_duplicate_keys(pairs):
    obj = {}
    for key, value in pairs:
        if key in obj:
            raise DataError(f'the key "{key}" appears twice in one object')
        obj[key] = value
    return obj


def field(obj, where, key, kind):
    if not isinstance(obj, dict):
        fail(where, "expected an object")
    if key not in obj:
        fail(where, f'missing "{key}"')
    value = obj[key]
    if kind is int:
        ok = type(value) is int
    else:
        ok = isinstance(value, kind)
    if not ok:
        names = {str: "text", int: "a whole number", list: "a list", dict: "an object"}
        fail(f"{where}.{key}", f"expected {names[kind]}")
    return value


def check_utf8(value, where):
    try:
        value.encode("utf-8")
    except UnicodeEncodeError:
        fail(where, "is not valid UTF-8 text")


def text(obj, where, key, allow_empty=True):
    value = field(obj, where, key, str)
    if not allow_empty and not value:
        fail(f"{where}.{key}", "must not be empty")
    check_utf8(value, f"{where}.{key}")
    return value


def whole(obj, where, key, low, high):
    value = field(obj, where, key, int)
    if not low <= value <= high:
        fail(f"{where}.{key}", f"{value} is outside {low}..{high}")
    return value


def text_list(obj, where, key, low, high=None):
    values = field(obj, where, key, list)
    if len(values) < low or (high is not None and len(values) > high):
        expected = f"at least {low}" if high is None else f"{low}..{high}"
        fail(f"{where}.{key}", f"holds {len(values)} entries, expected {expected}")
    for i, value in enumerate(values):
        if not isinstance(value, str) or not value:
            fail(f"{where}.{key}[{i}]", "expected non-empty text")
        check_utf8(value, f"{where}.{key}[{i}]")
    return values


def read_ingredient(obj, where):
    rec = {
        "key": text(obj, where, "key", allow_empty=False),
        "name": text(obj, where, "name"),
        "kind": text(obj, where, "kind"),
        "grade": whole(obj, where, "grade", 0, 5),
        "group": text(obj, where, "group"),
        "origins": text_list(obj, where, "origins", 0, MAX_ORIGINS),
    }
    if rec["kind"] not in KINDS:
        fail(f"{where}.kind", f'"{rec["kind"]}" is none of {", ".join(KINDS)}')
    return rec


def read_blueprint(obj, where, keys):
    rec = {
        "type": text(obj, where, "type", allow_empty=False),
        "name": text(obj, where, "name", allow_empty=False),
        "grade": whole(obj, where, "grade", 0, 5),
        "engineers": text_list(obj, where, "engineers", 1),
        "ingredients": [],
        "effects": text(obj, where, "effects"),
    }
    uses = field(obj, where, "ingredients", list)
    if not uses:
        fail(f"{where}.ingredients", "must not be empty")
    for i, use in enumerate(uses):
        at = f"{where}.ingredients[{i}]"
        key = text(use, at, "key", allow_empty=False)
        if key not in keys:
            fail(f"{at}.key", f'"{key}" is not the key of any ingredient')
        rec["ingredients"].append((key, whole(use, at, "count", 1, MAX_COUNT)))
    return rec


def load(path):
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        raise DataError(f"cannot be read ({e.strerror})")
    if raw.startswith(b"\xef\xbb\xbf"):
        raise DataError("starts with a byte-order mark")
    try:
        doc = json.loads(raw.decode("utf-8"), object_pairs_hook=reject_duplicate_keys)
    except UnicodeDecodeError as e:
        raise DataError(f"is not UTF-8 (byte {e.start})")
    except json.JSONDecodeError as e:
        raise DataError(f"is not JSON: {e.msg} at line {e.lineno}, column {e.colno}")
    text(doc, "file", "source")
    ingredients = []
    keys = set()
    for i, obj in enumerate(field(doc, "file", "ingredients", list)):
        rec = read_ingredient(obj, f"ingredients[{i}]")
        if rec["key"] in keys:
            fail(f"ingredients[{i}].key", f'"{rec["key"]}" appears twice')
        keys.add(rec["key"])
        ingredients.append(rec)
    blueprints = [read_blueprint(obj, f"blueprints[{i}]", keys)
                  for i, obj in enumerate(field(doc, "file", "blueprints", list))]
    if not blueprints or not ingredients:
        raise DataError("holds no blueprints or no ingredients")
    return blueprints, ingredients


class Pools:
    """Shares equal texts, name lists and ingredient lists between records."""

    def __init__(self):
        self.chars = bytearray()
        self.texts = {}
        self.names = []
        self.name_lists = {}
        self.uses = []
        self.use_lists = {}

    def text(self, value):
        if value not in self.texts:
            data = value.encode("utf-8")
            self.texts[value] = (len(self.chars), len(data))
            self.chars += data
        offset, size = self.texts[value]
        return f"T({offset}, {size})"

    def name_list(self, values):
        key = tuple(values)
        if key not in self.name_lists:
            self.name_lists[key] = len(self.names)
            self.names.extend(self.text(v) for v in values)
        return f"{{kNames + {self.name_lists[key]}, {len(values)}}}"

    def use_list(self, values):
        key = tuple(values)
        if key not in self.use_lists:
            self.use_lists[key] = len(self.uses)
            self.uses.extend(f"{{{self.text(k)}, {n}}}" for k, n in values)
        return f"{{kUses + {self.use_lists[key]}, {len(values)}}}"


def c_string_lines(data, width=96):
    """The bytes as adjacent C string literals; every byte outside printable ASCII as an octal escape."""
    lines, line = [], ""
    for b in data:
        ch = chr(b)
        if ch in '"\\':
            piece = "\\" + ch
        elif 32 <= b < 127:
            piece = ch
        else:
            piece = f"\\{b:03o}"
        line += piece
        if len(line) >= width:
            lines.append(f'    "{line}"')
            line = ""
    if line or not lines:
        lines.append(f'    "{line}"')
    return lines


def generate(blueprints, ingredients, source_name):
    pools = Pools()
    rows = []
    for b in blueprints:
        rows.append("    {%s, %s, %d, %s, %s, %s}," % (
            pools.text(b["type"]), pools.text(b["name"]), b["grade"],
            pools.name_list(b["engineers"]), pools.use_list(b["ingredients"]),
            pools.text(b["effects"])))
    entries = []
    for i in sorted(ingredients, key=lambda r: r["key"].encode("utf-8")):
        entries.append("    {%s, {%s, %s, %d, %s, %s}}," % (
            pools.text(i["key"]), pools.text(i["name"]), pools.text(i["kind"]), i["grade"],
            pools.text(i["group"]), pools.name_list(i["origins"])))

    out = [
        f"// Generated by cmake/engineering_tables.py from {source_name}. Do not edit.",
        '#include "ed/engineering_data.h"',
        "",
        "#include <cstddef>",
        "",
        "namespace ostrevane::ed {",
        "namespace {",
        "",
        "constexpr char kChars[] =",
        *c_string_lines(bytes(pools.chars)),
        ";",
        "",
        "constexpr std::string_view T(std::size_t offset, std::size_t size) {",
        "  return {kChars + offset, size};",
        "}",
        "",
        f"constexpr std::string_view kNames[{max(len(pools.names), 1)}] = {{",
        *(f"    {n}," for n in pools.names),
        "};",
        "",
        f"constexpr ingredientUse kUses[{len(pools.uses)}] = {{",
        *(f"    {u}," for u in pools.uses),
        "};",
        "",
        f"constexpr blueprintRec kBlueprints[{len(rows)}] = {{",
        *rows,
        "};",
        "",
        f"constexpr ingredientEntry kIngredients[{len(entries)}] = {{",
        *entries,
        "};",
        "",
        "}  // namespace",
        "",
        "std::span<const blueprintRec> blueprintTable() { return kBlueprints; }",
        "std::span<const ingredientEntry> ingredients() { return kIngredients; }",
        "",
        "}  // namespace ostrevane::ed",
        "",
    ]
    return "\n".join(out)


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        path, out = argv[2], None
    elif len(argv) == 3:
        path, out = argv[1], argv[2]
    else:
        sys.stderr.write(__doc__)
        return 2
    try:
        blueprints, ingredients = load(path)
    except DataError as e:
        sys.stderr.write(f"engineering data {path}: {e}\n")
        return 1
    if out is not None:
        source_name = path.replace("\\", "/").rsplit("/", 1)[-1]
        with open(out + ".tmp", "w", encoding="ascii", newline="\n") as f:
            f.write(generate(blueprints, ingredients, source_name))
        os.replace(out + ".tmp", out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
