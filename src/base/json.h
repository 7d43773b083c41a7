#pragma once
// Strict JSON reading with the rules of Go's encoding/json decoding into structs:
//   - a document is parsed once into an owned Document; Values are cheap borrowed views;
//   - integers stay exact 64-bit values (never pass through a double);
//   - a JSON null counts as absent: it leaves the target untouched;
//   - a value of the wrong kind leaves its target untouched and fails the binder, while
//     the other fields are still bound (callers drop a record or keep the good fields);
//   - member keys match exactly or, as Go does, without regard to case, the last
//     matching member in the document winning;
//   - strings are valid UTF-8: broken bytes of the input read as U+FFFD.
// Syntax errors are values, never exceptions.
//
// Which reader: this one builds the whole document first, so a value can be looked at
// more than once, in any order, by key (Find) or by index; use it for the snapshot files,
// the settings, the pins, the update feed and the lookup replies. The scanner of
// json_scan.h reads in one pass without building anything or keeping what it passed;
// use it where a text is read once, front to back, and speed matters: the journal lines.
//
//   auto doc = json::Parse(line);
//   if (!doc) return;                      // doc.error(): "invalid JSON at byte 7: syntax error"
//   json::Fields f(doc->root());
//   f.Bind("StarSystem", rec.system).Bind("SystemAddress", rec.address);
//   f.Each("StarPos", [&](json::Value v) { return json::Read(v, rec.pos.emplace_back()); });
//   if (!f.ok()) return;                   // a field had the wrong kind

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ostrevane::base::json {

enum class Kind : std::uint8_t { Null, Bool, Integer, Double, String, Array, Object };
// What follows the first value: Reject fails the parse on anything but white space;
// Accept decodes the first value and ignores the rest.
enum class Trailing { Reject, Accept };
// How member keys match: Exact, or Fold (without regard to case, as Go's decoder does).
enum class Keys { Exact, Fold };

// Deeper nesting of arrays and objects is a parse error.
inline constexpr std::size_t kMaxDepth = 1000;

namespace detail {
struct Tree;  // the parsed nodes and string bytes, private to json.cpp
}

class Value;
struct Member;

// Forward iteration over an array's elements or an object's members, in document order.
template <typename Item>
class Iterator {
 public:
  Iterator(const detail::Tree* tree, std::uint32_t index) : tree_(tree), index_(index) {}
  Item operator*() const;
  Iterator& operator++() {
    ++index_;
    return *this;
  }
  bool operator==(const Iterator& other) const { return index_ == other.index_; }

 private:
  const detail::Tree* tree_;
  std::uint32_t index_;
};

template <typename Item>
struct Range {
  Iterator<Item> first, last;
  Iterator<Item> begin() const { return first; }
  Iterator<Item> end() const { return last; }
};

// A borrowed view of one value of a Document (valid while the Document lives).
// A default Value is absent: its kind is Null, as a missing member's is.
class Value {
 public:
  Value() = default;

  Kind kind() const;
  bool IsAbsent() const { return tree_ == nullptr; }  // no such member or element
  bool IsNull() const { return kind() == Kind::Null; }  // absent or JSON null

  std::optional<bool> AsBool() const;
  std::optional<std::int64_t> AsInt64() const;    // integer literals within int64 only
  std::optional<std::uint64_t> AsUint64() const;  // integer literals within uint64 only
  std::optional<double> AsDouble() const;         // any finite number (1e400 is not)
  std::optional<std::string_view> AsString() const;  // bytes owned by the Document

  // Arrays and objects: the number of elements or members (0 for other kinds).
  std::size_t size() const;
  // Array element i; absent when out of range or this is no array.
  Value operator[](std::size_t i) const;
  // The last member whose key matches; absent when none or this is no object.
  Value Find(std::string_view key, Keys keys = Keys::Exact) const;

  Range<Value> elements() const;  // empty unless an array
  Range<Member> members() const;  // empty unless an object

 private:
  friend class Document;
  friend class Iterator<Value>;
  friend class Iterator<Member>;
  Value(const detail::Tree* tree, std::uint32_t index) : tree_(tree), index_(index) {}
  static std::string_view KeyAt(const detail::Tree* tree, std::uint32_t index);
  friend class Fields;
  // The next member at or after position cursor whose key matches; moves cursor past it.
  Value NextMember(std::string_view key, Keys keys, std::uint32_t& cursor) const;

  const detail::Tree* tree_ = nullptr;
  std::uint32_t index_ = 0;
};

struct Member {
  std::string_view key;
  Value value;
};

template <>
inline Value Iterator<Value>::operator*() const {
  return Value(tree_, index_);
}
template <>
inline Member Iterator<Member>::operator*() const {
  return {Value::KeyAt(tree_, index_), Value(tree_, index_)};
}

// An owned parsed document.
class Document {
 public:
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  Value root() const { return Value(tree_.get(), root_); }

 private:
  friend std::expected<Document, std::string> Parse(std::string_view, Trailing);
  Document(std::unique_ptr<detail::Tree> tree, std::uint32_t root);

  std::unique_ptr<detail::Tree> tree_;
  std::uint32_t root_ = 0;
};

// Parses text; errors read "invalid JSON at byte N: <reason>".
[[nodiscard]] std::expected<Document, std::string> Parse(std::string_view text,
                                                         Trailing trailing = Trailing::Reject);

// True when a member key matches a wanted key under the rule (Fold: Unicode case folding).
bool keyEquals(std::string_view memberKey, std::string_view wanted, Keys keys);

// Read(value, target): stores value into target and gives true; a null or absent value
// leaves target untouched and gives true; a value of the wrong kind (or out of the
// target's range) leaves target untouched and gives false.
bool Read(Value v, bool& out);
bool Read(Value v, double& out);
bool Read(Value v, std::string& out);

namespace detail {
// Stores the integer literal that from holds (a Value, or a Number of json_scan.h) into
// out when it is within T's range; otherwise gives false and leaves out untouched.
template <std::integral T, typename Source>
bool StoreInteger(const Source& from, T& out) {
  if constexpr (std::is_signed_v<T>) {
    std::optional<std::int64_t> i = from.AsInt64();
    if (!i || !std::in_range<T>(*i)) return false;
    out = static_cast<T>(*i);
  } else {
    std::optional<std::uint64_t> u = from.AsUint64();
    if (!u || !std::in_range<T>(*u)) return false;
    out = static_cast<T>(*u);
  }
  return true;
}
}  // namespace detail

template <std::integral T>
  requires(!std::same_as<T, bool>)
bool Read(Value v, T& out) {
  if (v.IsNull()) return true;
  return detail::StoreInteger(v, out);
}

// A present value sets the optional; null leaves it as it was.
template <typename T>
bool Read(Value v, std::optional<T>& out) {
  if (v.IsNull()) return true;
  T value{};
  if (!Read(v, value)) return false;
  out = std::move(value);
  return true;
}

// An array replaces the vector; an element of the wrong kind stays a default T and
// gives false (the others are kept, as Go keeps them).
template <typename T>
bool Read(Value v, std::vector<T>& out) {
  if (v.IsNull()) return true;
  if (v.kind() != Kind::Array) return false;
  std::vector<T> values;
  values.reserve(v.size());
  bool ok = true;
  for (Value e : v.elements()) ok = Read(e, values.emplace_back()) && ok;
  out = std::move(values);
  return ok;
}

// Binds the members of one object to fields of a record. Every member whose key matches
// is applied in document order, so the last good one wins and any wrong one fails the
// binder. A binder over null or an absent value binds nothing and stays ok; over any
// other non-object it fails.
class Fields {
 public:
  explicit Fields(Value object, Keys keys = Keys::Exact);

  bool ok() const { return ok_; }
  Fields& Fail() {
    ok_ = false;
    return *this;
  }

  bool Has(std::string_view key) const { return !Get(key).IsNull(); }  // null counts as absent
  Value Get(std::string_view key) const { return object_.Find(key, keys_); }

  template <typename T>
  Fields& Bind(std::string_view key, T& target) {
    ForEachMatch(key, [&](Value v) { ok_ = Read(v, target) && ok_; });
    return *this;
  }

  // A nested object: fn(Fields&) binds its members with the same key rule; a failure
  // inside fails this binder too.
  template <typename Fn>
  Fields& Object(std::string_view key, Fn&& fn) {
    ForEachMatch(key, [&](Value v) {
      if (v.IsNull()) return;
      Fields nested(v, keys_);
      fn(nested);
      ok_ = nested.ok() && ok_;
    });
    return *this;
  }

  // An array: fn(Value element) for each element in order; fn may return false to fail
  // the binder. A member that is neither an array nor null fails it.
  template <typename Fn>
  Fields& Each(std::string_view key, Fn&& fn) {
    ForEachMatch(key, [&](Value v) {
      if (v.IsNull()) return;
      if (v.kind() != Kind::Array) {
        ok_ = false;
        return;
      }
      for (Value e : v.elements()) {
        if constexpr (std::is_void_v<std::invoke_result_t<Fn&, Value>>) {
          fn(e);
        } else {
          ok_ = static_cast<bool>(fn(e)) && ok_;
        }
      }
    });
    return *this;
  }

 private:
  template <typename Fn>
  void ForEachMatch(std::string_view key, Fn&& fn) const {
    std::uint32_t cursor = 0;
    for (Value v = object_.NextMember(key, keys_, cursor); !v.IsAbsent();
         v = object_.NextMember(key, keys_, cursor))
      fn(v);
  }

  Value object_;
  Keys keys_;
  bool ok_ = true;
};

}  // namespace ostrevane::base::json
