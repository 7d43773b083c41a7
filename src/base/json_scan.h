#pragma once
// Strict JSON read front to back in one pass, without building a document: the caller
// pulls the values it wants and skips the rest, which is still checked. It accepts
// exactly the texts that Parse (json.h) accepts and reads the same values from them
// (exact 64-bit integers, doubles to full precision, U+FFFD for broken UTF-8 and lone
// surrogate escapes), and its Read overloads keep the binder's rules.
//
// Which reader: this one, where a text is read once, front to back, and speed matters
// (every journal line goes through it); each value can be looked at only as it comes.
// Where a value is needed again, out of order or by key after the rest, build the
// document of json.h instead (the snapshots, the settings, the replies).
//
//   json::Scanner s(line);
//   bool ok = json::Members(s, [&](std::string_view key) {
//     if (key == "StarSystem") return json::Read(s, rec.system);
//     return s.Skip();
//   });
//   if (!s.Done() || !ok) return;        // a syntax error, or a field of the wrong kind
//
// Every reading call consumes exactly one value. After a syntax error the scanner stops:
// every further call gives null or false, and Done() is false.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/json.h"

namespace ostrevane::base::json {

// What a reading call met: a value of the kind asked for (stored), null (nothing stored),
// or a value of another kind (skipped, nothing stored).
enum class Got : std::uint8_t { Value, Null, Other };

// A number as Parse keeps it.
struct Number {
  Kind kind = Kind::Integer;  // Integer or Double
  bool isUnsigned = false;    // an Integer above INT64_MAX, held in u
  bool negativeZero = false;  // the Integer "-0": 0 as an integer, -0.0 as a double
  std::int64_t i = 0;
  std::uint64_t u = 0;
  double d = 0;

  std::optional<std::int64_t> AsInt64() const;    // integer literals within int64 only
  std::optional<std::uint64_t> AsUint64() const;  // integer literals within uint64 only
  std::optional<double> AsDouble() const;         // any finite number
};

class Scanner {
 public:
  explicit Scanner(std::string_view text);

  // The kind of the next value (Integer for any number); Null at a syntax error or the end.
  Kind Peek();

  Got String(std::string& out);  // decoded: escapes, repaired UTF-8
  Got Num(Number& out);
  Got Bool(bool& out);
  // Skips the next value, checking it; gives false only after a syntax error.
  bool Skip();

  // Objects: Enter gives Value with the brace consumed; then NextKey gives each key (its
  // colon consumed, the value next) and false at the closing brace.
  Got EnterObject();
  bool NextKey(std::string_view& key);  // key valid until the next call
  // Arrays: EnterArray, then NextElement is true before each element, false at the end.
  Got EnterArray();
  bool NextElement();

  // No syntax error so far and nothing but white space left.
  bool Done();

 private:
  bool fail();
  void white();
  bool scanString(std::string_view& raw, bool& escaped, bool& ascii);
  bool scanNumber(Number* out);
  bool literal(std::string_view word);
  Got notThis();
  Got open(char bracket);
  bool nextItem(char close);
  bool enter();

  const char* p_;
  const char* end_;
  std::size_t depth_ = 0;
  bool failed_ = false;
  bool first_ = false;  // just inside a container: no comma before its first item
  std::string key_;     // a key that needed decoding
};

// Read(scanner, target): the rules of Read(Value, target) in json.h, consuming one value.
bool Read(Scanner& s, bool& out);
bool Read(Scanner& s, double& out);
bool Read(Scanner& s, std::string& out);

template <std::integral T>
  requires(!std::same_as<T, bool>)
bool Read(Scanner& s, T& out) {
  Number n;
  Got got = s.Num(n);
  if (got != Got::Value) return got == Got::Null;
  return detail::StoreInteger(n, out);
}

template <typename T>
bool Read(Scanner& s, std::optional<T>& out) {
  if (s.Peek() == Kind::Null) return s.Skip();
  T value{};
  if (!Read(s, value)) return false;
  out = std::move(value);
  return true;
}

// An array replaces the vector; an element of the wrong kind stays a default T and gives
// false (the others are kept).
template <typename T>
bool Read(Scanner& s, std::vector<T>& out) {
  Got got = s.EnterArray();
  if (got != Got::Value) return got == Got::Null;
  std::vector<T> values;
  bool ok = true;
  while (s.NextElement()) ok = Read(s, values.emplace_back()) && ok;
  out = std::move(values);
  return ok;
}

// The members of one object: bind(key) reads or skips the value and gives false for one
// of the wrong kind. Null binds nothing and gives true; any other non-object gives false.
template <typename Fn>
bool Members(Scanner& s, Fn&& bind) {
  Got got = s.EnterObject();
  if (got != Got::Value) return got == Got::Null;
  bool ok = true;
  std::string_view key;
  while (s.NextKey(key)) ok = bind(key) && ok;
  return ok;
}

}  // namespace ostrevane::base::json
