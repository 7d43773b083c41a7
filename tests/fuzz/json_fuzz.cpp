// The strict JSON reader and its binding: any text parses or gives the reader's error;
// every value reads as its kind says, binds into every target type without harm, and
// written back out it parses to the same document.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/json_writer.h"
#include "base/utf.h"
#include "fuzz/fuzz_check.h"

namespace {

namespace json = ostrevane::base::json;

// Every value below v, checked, bound and written to w.
void walk(json::Value v, json::Writer& w, int depth) {
  FUZZ_CHECK(depth <= static_cast<int>(json::kMaxDepth) + 1);
  bool b = false;
  double d = 0;
  std::string s;
  std::int64_t i = 0;
  std::uint64_t u = 0;
  int small = 0;
  std::vector<std::int64_t> list;
  std::optional<double> maybe;
  const bool readsBool = json::Read(v, b), readsDouble = json::Read(v, d), readsString = json::Read(v, s),
             readsInt = json::Read(v, i), readsUint = json::Read(v, u);
  (void)json::Read(v, small);
  (void)json::Read(v, list);
  (void)json::Read(v, maybe);
  switch (v.kind()) {
    case json::Kind::Null:
      FUZZ_CHECK(readsBool && readsDouble && readsString && readsInt && readsUint);
      w.Null();
      break;
    case json::Kind::Bool:
      FUZZ_CHECK(readsBool && !readsString && v.AsBool());
      w.Bool(*v.AsBool());
      break;
    case json::Kind::Integer:
      FUZZ_CHECK(readsInt || readsUint);
      if (readsInt && readsUint) FUZZ_CHECK(i >= 0 && static_cast<std::uint64_t>(i) == u);
      if (readsInt && i == 0 && std::signbit(d)) {
        w.Double(d);  // "-0": written back as the writer writes -0.0
      } else if (readsInt) {
        w.Int(i);
      } else {
        w.Uint(u);
      }
      break;
    case json::Kind::Double:
      // A literal beyond the double range (1e400) reads as no number at all.
      FUZZ_CHECK(!readsInt && !readsUint && readsDouble == v.AsDouble().has_value());
      if (readsDouble) {
        w.Double(d);
      } else {
        w.Null();
      }
      break;
    case json::Kind::String:
      FUZZ_CHECK(readsString && ostrevane::base::ValidUtf8(s));
      w.String(s);
      break;
    case json::Kind::Array: {
      w.BeginArray();
      std::size_t n = 0;
      for (json::Value e : v.elements()) {
        FUZZ_CHECK(v[n].kind() == e.kind());
        walk(e, w, depth + 1);
        ++n;
      }
      FUZZ_CHECK(n == v.size() && v[n].IsAbsent());
      w.EndArray();
      break;
    }
    case json::Kind::Object: {
      w.BeginObject();
      json::Fields exact(v), folded(v, json::Keys::Fold);
      for (const json::Member& m : v.members()) {
        FUZZ_CHECK(!v.Find(m.key).IsAbsent());
        FUZZ_CHECK(!v.Find(m.key, json::Keys::Fold).IsAbsent());
        std::string text;
        exact.Bind(m.key, text);
        folded.Bind(m.key, d);
        w.Key(m.key);
        walk(m.value, w, depth + 1);
      }
      w.EndObject();
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)json::Parse(text, json::Trailing::Accept);
  auto doc = json::Parse(text);
  if (!doc) {
    FUZZ_CHECK(doc.error().starts_with("invalid JSON at byte ") || doc.error() == "the JSON text is too long");
    return 0;
  }
  json::Writer once(json::Layout::Compact);
  walk(doc->root(), once, 0);
  auto again = json::Parse(once.text());
  FUZZ_CHECK(again.has_value());
  json::Writer twice(json::Layout::Compact);
  walk(again->root(), twice, 0);
  FUZZ_CHECK(twice.text() == once.text());
  return 0;
}
