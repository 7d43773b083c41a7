#pragma once
// A JSON text written out with every kind and value, as the parser reads it and as the
// scanner reads it, so that the two readings can be compared.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/json_scan.h"

namespace ostrevane::base::json::testing {

inline std::string number(double d) {
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}

inline std::string quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A document written out with every kind and value, as Parse reads it.
inline std::string describe(Value v) {
  switch (v.kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return *v.AsBool() ? "true" : "false";
    case Kind::Integer:
      if (std::optional<std::int64_t> i = v.AsInt64()) return std::to_string(*i) + "i";
      return std::to_string(*v.AsUint64()) + "u";
    case Kind::Double: {
      std::optional<double> d = v.AsDouble();
      return d ? number(*d) + "d" : "nonfinite-d";
    }
    case Kind::String: return quote(*v.AsString());
    case Kind::Array: {
      std::string out = "[";
      for (Value e : v.elements()) out += describe(e) + ",";
      return out + "]";
    }
    case Kind::Object: {
      std::string out = "{";
      for (Member m : v.members()) out += quote(m.key) + ":" + describe(m.value) + ",";
      return out + "}";
    }
  }
  return "?";
}

// The same, as the scanner reads it.
inline std::string describe(Scanner& s) {
  switch (s.Peek()) {
    case Kind::Bool: {
      bool b = false;
      s.Bool(b);
      return b ? "true" : "false";
    }
    case Kind::Integer: {
      Number n;
      s.Num(n);
      if (n.kind == Kind::Double) {
        std::optional<double> d = n.AsDouble();
        return d ? number(*d) + "d" : "nonfinite-d";
      }
      if (std::optional<std::int64_t> i = n.AsInt64()) return std::to_string(*i) + "i";
      return std::to_string(*n.AsUint64()) + "u";
    }
    case Kind::String: {
      std::string text;
      s.String(text);
      return quote(text);
    }
    case Kind::Array: {
      std::string out = "[";
      s.EnterArray();
      while (s.NextElement()) out += describe(s) + ",";
      return out + "]";
    }
    case Kind::Object: {
      std::string out = "{";
      s.EnterObject();
      std::string_view key;
      while (s.NextKey(key)) {
        std::string k(key);
        out += quote(k) + ":" + describe(s) + ",";
      }
      return out + "}";
    }
    default:
      s.Skip();
      return "null";
  }
}

// The text's reading by Parse ("error" when it refuses it) and by the scanner ("error"
// when it meets a syntax error), and whether skipping the text as one value agrees with
// Parse on taking it.
struct Readings {
  std::string parsed, scanned;
  bool skipAgrees = false;
};

inline Readings readBoth(std::string_view text) {
  auto doc = Parse(text);
  Readings r;
  r.parsed = doc ? describe(doc->root()) : "error";
  Scanner s(text);
  r.scanned = describe(s);
  if (!s.Done()) r.scanned = "error";
  Scanner skipping(text);
  r.skipAgrees = (skipping.Skip() && skipping.Done()) == doc.has_value();
  return r;
}

}  // namespace ostrevane::base::json::testing
