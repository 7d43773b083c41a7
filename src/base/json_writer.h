#pragma once
// JSON output byte for byte as Go writes it: json.MarshalIndent(v, "", "  ") for
// Layout::Indented, json.Marshal(v) for Layout::Compact.
//   - members appear in the order the caller writes them; `"key": value` (one blank);
//   - an empty object is {} and an empty array [], also when indented;
//   - strings are escaped as Go does: \" \\ \n \r \t, other control characters and the
//     HTML-sensitive < > & and U+2028 U+2029 as \u00XX / \u2028, broken UTF-8 as \ufffd;
//   - doubles as Go formats them (shortest digits; exponent form below 1e-6 and from 1e21);
//     NaN and infinities, which Go refuses to encode, are written as null;
//   - no line break at the end.
//
//   Writer w;
//   w.BeginObject().Key("Type").String("fsd").Key("Grade").Int(5).EndObject();
//   std::string text = std::move(w).Take();

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrevane::base::json {

enum class Layout { Indented, Compact };

class Writer {
 public:
  explicit Writer(Layout layout = Layout::Indented) : layout_(layout) {}

  Writer& BeginObject();
  Writer& EndObject();
  Writer& BeginArray();
  Writer& EndArray();
  Writer& Key(std::string_view key);  // inside an object, before each value

  Writer& String(std::string_view s);
  Writer& Int(std::int64_t i);
  Writer& Uint(std::uint64_t u);
  Writer& Double(double d);
  Writer& Bool(bool b);
  Writer& Null();

  const std::string& text() const { return out_; }
  std::string Take() && { return std::move(out_); }

 private:
  void BeforeValue();
  void Open(char bracket);
  void Close(char bracket);
  void NewLine();

  Layout layout_;
  std::string out_;
  std::vector<std::uint32_t> counts_;  // values written so far in each open container
  bool afterKey_ = false;
};

// Go's escaping of s as a quoted JSON string, appended to out.
void AppendQuoted(std::string& out, std::string_view s);
// Go's encoding of a double (finite) appended to out: 1, 0.1, 1e-7, 1e+21, -0.
void AppendDouble(std::string& out, double d);

}  // namespace ostrevane::base::json
