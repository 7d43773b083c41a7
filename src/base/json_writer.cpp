/*
 * Produces JSON text in Go's encoding, appended to one string. Every value call of Writer first
 * goes through BeforeValue, which uses counts_, one entry per open container, to place the comma
 * and, in the indented layout, the line break and indentation. Key sets afterKey_ so that the
 * value after it gets no separator of its own. Open pushes a zero count and Close pops it,
 * breaking the line only for a container that got items, which gives {} and []. The caller keeps
 * the order of calls: matching Begin and End, and a Key before each value in an object.
 */
#include "base/json_writer.h"

#include <charconv>
#include <cmath>

#include "base/utf.h"

namespace ostrevane::base::json {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendEscape(std::string& out, char32_t r) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(r >> shift) & 0xF]);
}

template <typename Integer>
void AppendChars(std::string& out, Integer value) {
  // 24 bytes hold any 64-bit integer in decimal, which is at most 20 digits plus a sign.
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view s) {
  out.push_back('"');
  while (!s.empty()) {
    Rune r = DecodeRune(s);
    s.remove_prefix(r.size);
    switch (r.value) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      case '<': case '>': case '&': case 0x2028: case 0x2029: AppendEscape(out, r.value); continue;
      default: break;
    }
    // A replacement character decoded from a single byte stands for an invalid byte, since a real
    // U+FFFD takes three bytes in UTF-8.
    if (r.value < 0x20 || (r.value == kReplacementChar && r.size == 1)) {
      AppendEscape(out, r.value);  // a broken byte is written as \ufffd
    } else {
      AppendRune(out, r.value);
    }
  }
  out.push_back('"');
}

void AppendDouble(std::string& out, double d) {
  // The shortest digits that read back as d, from the exponent form "-d.ddde-XX".
  char buf[40];
  char* end = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific).ptr;
  std::string_view sci(buf, static_cast<std::size_t>(end - buf));
  std::size_t e = sci.find('e');
  std::string_view mantissa = sci.substr(0, e);
  int exponent = 0;
  // std::from_chars rejects a leading '+', so it is stepped over: "1e+21" reads as 21 and "1e-07"
  // as -7.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exponent);

  double magnitude = std::fabs(d);
  if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
    // Go writes the exponent with at least one digit: e-07 becomes e-7, e+21 stays.
    out.append(mantissa);
    out += exponent < 0 ? "e-" : "e+";
    AppendChars(out, exponent < 0 ? -exponent : exponent);
    return;
  }
  // Plain form: the same digits, padded with zeros, never the exact binary expansion.
  if (mantissa.front() == '-') {
    out.push_back('-');
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (char c : mantissa)
    if (c != '.') digits.push_back(c);
  if (exponent < 0) {
    out += "0.";
    // Example: 0.001 is "1e-03", exponent -3, so "0.", two zeros and "1" give 0.001.
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
    return;
  }
  // These are the digits before the point. 1234.5 is "1.2345e+03" with whole 4, giving 1234.5;
  // 1e20 has the single digit "1" and gets 20 zeros.
  std::size_t whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits;
    out.append(whole - digits.size(), '0');
  } else {
    out.append(digits, 0, whole);
    out.push_back('.');
    out.append(digits, whole);
  }
}

Writer& Writer::BeginObject() {
  Open('{');
  return *this;
}
Writer& Writer::EndObject() {
  Close('}');
  return *this;
}
Writer& Writer::BeginArray() {
  Open('[');
  return *this;
}
Writer& Writer::EndArray() {
  Close(']');
  return *this;
}

Writer& Writer::Key(std::string_view key) {
  BeforeValue();
  AppendQuoted(out_, key);
  out_ += layout_ == Layout::Indented ? ": " : ":";
  afterKey_ = true;
  return *this;
}

Writer& Writer::String(std::string_view s) {
  BeforeValue();
  AppendQuoted(out_, s);
  return *this;
}
Writer& Writer::Int(std::int64_t i) {
  BeforeValue();
  AppendChars(out_, i);
  return *this;
}
Writer& Writer::Uint(std::uint64_t u) {
  BeforeValue();
  AppendChars(out_, u);
  return *this;
}
Writer& Writer::Double(double d) {
  if (!std::isfinite(d)) return Null();
  BeforeValue();
  AppendDouble(out_, d);
  return *this;
}
Writer& Writer::Bool(bool b) {
  BeforeValue();
  out_ += b ? "true" : "false";
  return *this;
}
Writer& Writer::Null() {
  BeforeValue();
  out_ += "null";
  return *this;
}

// Separates a value (or a key) from the one before it in its container.
void Writer::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (counts_.empty()) return;
  // The first item of a container gets no comma. The count grows with every key or value written
  // into it.
  if (counts_.back()++ > 0) out_.push_back(',');
  NewLine();
}

void Writer::Open(char bracket) {
  BeforeValue();
  out_.push_back(bracket);
  counts_.push_back(0);
}

void Writer::Close(char bracket) {
  if (counts_.empty()) return;  // nothing open
  bool empty = counts_.back() == 0;
  counts_.pop_back();
  // The line break comes after the pop, so the closing bracket is indented at the parent's depth;
  // an empty container closes on the same line.
  if (!empty) NewLine();
  out_.push_back(bracket);
}

void Writer::NewLine() {
  if (layout_ == Layout::Compact) return;
  out_.push_back('\n');
  // Two spaces per open container, matching the indent MarshalIndent uses with "  ".
  out_.append(2 * counts_.size(), ' ');
}

}  // namespace ostrevane::base::json
