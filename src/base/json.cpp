// The only file that knows Boost.JSON. Its SAX parser (basic_parser) checks the syntax and
// feeds a builder that lays the document out flat: each container's direct children sit
// next to each other in one node vector, and all string bytes in one buffer. Doubles are
// re-read from their literal text with std::from_chars, since Boost 1.81's own conversion
// can be off by an ulp.
#include "base/json.h"

#include <boost/json/src.hpp>
#include <boost/json/basic_parser_impl.hpp>

#include <charconv>
#include <cmath>
#include <limits>

#include "base/hex.h"
#include "base/unicase.h"
#include "base/utf.h"

namespace ostrevane::base::json {

namespace detail {

struct Node {
  Kind kind = Kind::Null;
  bool isUnsigned = false;  // an Integer above INT64_MAX, held in u
  bool negativeZero = false;  // the Integer "-0": 0 as an integer, -0.0 as a double
  std::uint32_t keyOffset = 0, keyLength = 0;  // the member key, when in an object
  // String: the bytes in Tree::chars. Array, Object: the first child's index and the count.
  std::uint32_t offset = 0, length = 0;
  union {
    bool b;
    std::int64_t i;
    std::uint64_t u;
    double d = 0;
  };
};

struct Tree {
  std::vector<Node> nodes;
  std::string chars;
};

}  // namespace detail

namespace {

using detail::Node;
using detail::Tree;
namespace bj = boost::json;

class Builder {
 public:
  static constexpr std::size_t max_array_size = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::size_t max_object_size = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::size_t max_string_size = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::size_t max_key_size = std::numeric_limits<std::uint32_t>::max();

  explicit Builder(Tree& tree) : tree_(tree) {}

  bool on_document_begin(bj::error_code&) { return true; }
  bool on_document_end(bj::error_code&) { return true; }

  bool on_array_begin(bj::error_code&) { return Open(); }
  bool on_array_end(std::size_t n, bj::error_code&) { return Close(Kind::Array, n); }
  bool on_object_begin(bj::error_code&) { return Open(); }
  bool on_object_end(std::size_t n, bj::error_code&) { return Close(Kind::Object, n); }

  bool on_string_part(bj::string_view s, std::size_t, bj::error_code&) { return Part(s); }
  bool on_string(bj::string_view s, std::size_t, bj::error_code&) {
    Node node{.kind = Kind::String};
    auto [offset, length] = Whole(s);
    node.offset = offset;
    node.length = length;
    Push(node);
    return true;
  }
  bool on_key_part(bj::string_view s, std::size_t, bj::error_code&) { return Part(s); }
  bool on_key(bj::string_view s, std::size_t, bj::error_code&) {
    key_ = Whole(s);
    return true;
  }

  bool on_number_part(bj::string_view s, bj::error_code&) {
    number_.append(s.data(), s.size());
    return true;
  }
  bool on_int64(std::int64_t i, bj::string_view s, bj::error_code&) {
    const bool negative = number_.empty() ? s.starts_with('-') : number_.starts_with('-');
    number_.clear();
    Node node{.kind = Kind::Integer, .negativeZero = i == 0 && negative};
    node.i = i;
    Push(node);
    return true;
  }
  bool on_uint64(std::uint64_t u, bj::string_view, bj::error_code&) {
    number_.clear();
    Node node{.kind = Kind::Integer, .isUnsigned = true};
    node.u = u;
    Push(node);
    return true;
  }
  bool on_double(double approx, bj::string_view s, bj::error_code&) {
    number_.append(s.data(), s.size());
    Node node{.kind = Kind::Double};
    node.d = Precise(number_, approx);
    number_.clear();
    Push(node);
    return true;
  }
  bool on_bool(bool b, bj::error_code&) {
    Node node{.kind = Kind::Bool};
    node.b = b;
    Push(node);
    return true;
  }
  bool on_null(bj::error_code&) {
    Push(Node{});
    return true;
  }
  bool on_comment_part(bj::string_view, bj::error_code&) { return true; }
  bool on_comment(bj::string_view, bj::error_code&) { return true; }

  // The index of the root node, once the document is complete.
  std::uint32_t Finish() {
    tree_.nodes.push_back(pending_.back());
    return static_cast<std::uint32_t>(tree_.nodes.size() - 1);
  }

 private:
  struct Frame {
    std::size_t start;  // where the container's children begin in pending_
    std::pair<std::uint32_t, std::uint32_t> key;
  };

  static double Precise(const std::string& literal, double approx) {
    double d = 0;
    auto [end, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), d);
    if (ec == std::errc::result_out_of_range) {
      // Too large reads as infinity (no double field accepts it); too small as zero.
      return std::fabs(approx) > 1 ? std::copysign(std::numeric_limits<double>::infinity(), approx)
                                   : std::copysign(0.0, approx);
    }
    return ec == std::errc() && end == literal.data() + literal.size() ? d : approx;
  }

  bool Part(bj::string_view s) {
    if (!inPart_) partStart_ = tree_.chars.size();
    inPart_ = true;
    tree_.chars.append(s.data(), s.size());
    return true;
  }
  std::pair<std::uint32_t, std::uint32_t> Whole(bj::string_view s) {
    std::size_t start = inPart_ ? partStart_ : tree_.chars.size();
    inPart_ = false;
    tree_.chars.append(s.data(), s.size());
    return {static_cast<std::uint32_t>(start),
            static_cast<std::uint32_t>(tree_.chars.size() - start)};
  }

  void Push(Node node) {
    node.keyOffset = key_.first;
    node.keyLength = key_.second;
    key_ = {};
    pending_.push_back(node);
  }
  bool Open() {
    frames_.push_back({pending_.size(), key_});
    key_ = {};
    return true;
  }
  bool Close(Kind kind, std::size_t n) {
    Frame frame = frames_.back();
    frames_.pop_back();
    Node node{.kind = kind};
    node.offset = static_cast<std::uint32_t>(tree_.nodes.size());
    node.length = static_cast<std::uint32_t>(n);
    tree_.nodes.insert(tree_.nodes.end(), pending_.begin() + static_cast<std::ptrdiff_t>(frame.start),
                       pending_.end());
    pending_.resize(frame.start);
    key_ = frame.key;
    Push(node);
    return true;
  }

  Tree& tree_;
  std::vector<Node> pending_;  // values whose container is still open
  std::vector<Frame> frames_;
  std::pair<std::uint32_t, std::uint32_t> key_{};
  std::string number_;  // a number literal split across parts
  std::size_t partStart_ = 0;
  bool inPart_ = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string ParseError(std::size_t at, const bj::error_code& ec) {
  return "invalid JSON at byte " + std::to_string(at) + ": " + ec.message();
}

bool AllAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

std::uint32_t ChildCount(const Node& n) {
  return n.kind == Kind::Array || n.kind == Kind::Object ? n.length : 0;
}

// The code unit of a \uXXXX escape starting at text[i], or -1.
int EscapedUnit(std::string_view text, std::size_t i) {
  if (i + 6 > text.size() || text[i] != '\\' || text[i + 1] != 'u') return -1;
  int unit = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    int h = HexDigitValue(text[k]);
    if (h < 0) return -1;
    unit = unit * 16 + h;
  }
  return unit;
}

// text with every escaped lone UTF-16 surrogate written as \ufffd, which is how Go reads
// them (Boost refuses them); pairs stay as they are.
std::string RepairSurrogateEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (!inString || c != '\\') {
      if (c == '"') inString = !inString;
      out.push_back(c);
      ++i;
      continue;
    }
    int unit = EscapedUnit(text, i);
    if (unit < 0xD800 || unit > 0xDFFF) {  // another escape (or not one): copy \ and the next
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    int next = EscapedUnit(text, i + 6);
    if (unit < 0xDC00 && next >= 0xDC00 && next <= 0xDFFF) {
      out.append(text.substr(i, 12));
      i += 12;
    } else {
      out += "\\ufffd";
      i += 6;
    }
  }
  return out;
}

// Bytes of the UTF-8 form of a code point.
std::size_t Utf8Length(char32_t r) { return r < 0x80 ? 1 : r < 0x800 ? 2 : r < 0x10000 ? 3 : 4; }

// The offset in original of byte `at` of ToValidUtf8(original), where every broken byte
// grew into the three of U+FFFD; a byte inside such a replacement gives the broken byte.
std::size_t OriginalOffset(std::string_view original, std::size_t at) {
  std::size_t i = 0, repaired = 0;
  while (i < original.size()) {
    Rune r = DecodeRune(original.substr(i));
    std::size_t grown = Utf8Length(r.value);
    if (repaired + grown > at) break;
    repaired += grown;
    i += r.size;
  }
  return i;
}

// Parses valid UTF-8 text; original is the caller's text, of which text is the repaired
// form when broken bytes were replaced, for the offsets in errors.
struct parsed {
  std::unique_ptr<Tree> tree;
  std::uint32_t root = 0;
};
std::expected<parsed, std::string> ParseValid(std::string_view text, Trailing trailing,
                                              std::string_view original, bool repaired) {
  auto error = [&](std::size_t at, const bj::error_code& ec) {
    return std::unexpected(ParseError(repaired ? OriginalOffset(original, at) : at, ec));
  };
  auto tree = std::make_unique<Tree>();
  tree->chars.reserve(text.size());
  tree->nodes.reserve(text.size() / 16 + 4);
  bj::parse_options options;
  options.max_depth = kMaxDepth;
  bj::basic_parser<Builder> parser(options, *tree);
  bj::error_code ec;
  std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
  if (ec && text.find("\\u") != std::string_view::npos) {
    // Boost refuses lone surrogates (some as a plain syntax error); the repair keeps every
    // byte offset, and runs once: its result holds none.
    std::string fixed = RepairSurrogateEscapes(text);
    if (fixed != text) return ParseValid(fixed, trailing, original, repaired);
  }
  if (ec) return error(used, ec);
  if (trailing == Trailing::Reject) {
    for (std::size_t i = used; i < text.size(); ++i)
      if (!IsBlank(text[i])) return error(i, bj::error::extra_data);
  }
  std::uint32_t root = parser.handler().Finish();
  return parsed{std::move(tree), root};
}

}  // namespace

std::expected<Document, std::string> Parse(std::string_view text, Trailing trailing) {
  if (text.size() >= std::numeric_limits<std::uint32_t>::max())
    return std::unexpected("the JSON text is too long");
  // Invalid UTF-8 can only stand inside strings (anywhere else it is a syntax error
  // either way), so repairing the whole text gives Go's U+FFFD for each broken byte.
  std::expected<parsed, std::string> p;
  if (AllAscii(text) || ValidUtf8(text)) {
    p = ParseValid(text, trailing, text, false);
  } else {
    std::string repaired = ToValidUtf8(text);
    if (repaired.size() >= std::numeric_limits<std::uint32_t>::max())
      return std::unexpected("the JSON text is too long");
    p = ParseValid(repaired, trailing, text, true);
  }
  if (!p) return std::unexpected(std::move(p.error()));
  return Document(std::move(p->tree), p->root);
}

Document::Document(std::unique_ptr<detail::Tree> tree, std::uint32_t root)
    : tree_(std::move(tree)), root_(root) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

bool keyEquals(std::string_view memberKey, std::string_view wanted, Keys keys) {
  if (keys == Keys::Exact) return memberKey == wanted;
  return EqualFold(memberKey, wanted);
}

Kind Value::kind() const { return tree_ ? tree_->nodes[index_].kind : Kind::Null; }

std::optional<bool> Value::AsBool() const {
  if (kind() != Kind::Bool) return std::nullopt;
  return tree_->nodes[index_].b;
}

std::optional<std::int64_t> Value::AsInt64() const {
  if (kind() != Kind::Integer) return std::nullopt;
  const Node& n = tree_->nodes[index_];
  if (n.isUnsigned) return std::nullopt;
  return n.i;
}

std::optional<std::uint64_t> Value::AsUint64() const {
  if (kind() != Kind::Integer) return std::nullopt;
  const Node& n = tree_->nodes[index_];
  if (n.isUnsigned) return n.u;
  if (n.i < 0) return std::nullopt;
  return static_cast<std::uint64_t>(n.i);
}

std::optional<double> Value::AsDouble() const {
  Kind k = kind();
  if (k != Kind::Integer && k != Kind::Double) return std::nullopt;
  const Node& n = tree_->nodes[index_];
  if (k == Kind::Integer) {
    if (n.negativeZero) return -0.0;
    return n.isUnsigned ? static_cast<double>(n.u) : static_cast<double>(n.i);
  }
  if (!std::isfinite(n.d)) return std::nullopt;
  return n.d;
}

std::optional<std::string_view> Value::AsString() const {
  if (kind() != Kind::String) return std::nullopt;
  const Node& n = tree_->nodes[index_];
  return std::string_view(tree_->chars).substr(n.offset, n.length);
}

std::size_t Value::size() const { return tree_ ? ChildCount(tree_->nodes[index_]) : 0; }

Value Value::operator[](std::size_t i) const {
  if (kind() != Kind::Array || i >= size()) return {};
  return Value(tree_, tree_->nodes[index_].offset + static_cast<std::uint32_t>(i));
}

Value Value::NextMember(std::string_view key, Keys keys, std::uint32_t& cursor) const {
  if (kind() != Kind::Object) return {};
  const Node& object = tree_->nodes[index_];
  std::string_view chars = tree_->chars;
  for (; cursor < object.length; ++cursor) {
    std::uint32_t at = object.offset + cursor;
    const Node& member = tree_->nodes[at];
    if (keyEquals(chars.substr(member.keyOffset, member.keyLength), key, keys)) {
      ++cursor;
      return Value(tree_, at);
    }
  }
  return {};
}

Value Value::Find(std::string_view key, Keys keys) const {
  Value found;
  std::uint32_t cursor = 0;
  for (Value v = NextMember(key, keys, cursor); !v.IsAbsent(); v = NextMember(key, keys, cursor))
    found = v;
  return found;
}

Range<Value> Value::elements() const {
  if (kind() != Kind::Array) return {{nullptr, 0}, {nullptr, 0}};
  const Node& n = tree_->nodes[index_];
  return {{tree_, n.offset}, {tree_, n.offset + n.length}};
}

Range<Member> Value::members() const {
  if (kind() != Kind::Object) return {{nullptr, 0}, {nullptr, 0}};
  const Node& n = tree_->nodes[index_];
  return {{tree_, n.offset}, {tree_, n.offset + n.length}};
}

std::string_view Value::KeyAt(const detail::Tree* tree, std::uint32_t index) {
  const Node& n = tree->nodes[index];
  return std::string_view(tree->chars).substr(n.keyOffset, n.keyLength);
}

bool Read(Value v, bool& out) {
  if (v.IsNull()) return true;
  std::optional<bool> b = v.AsBool();
  if (!b) return false;
  out = *b;
  return true;
}

bool Read(Value v, double& out) {
  if (v.IsNull()) return true;
  std::optional<double> d = v.AsDouble();
  if (!d) return false;
  out = *d;
  return true;
}

bool Read(Value v, std::string& out) {
  if (v.IsNull()) return true;
  std::optional<std::string_view> s = v.AsString();
  if (!s) return false;
  out.assign(*s);
  return true;
}

Fields::Fields(Value object, Keys keys) : object_(object), keys_(keys) {
  ok_ = object.IsNull() || object.kind() == Kind::Object;
}

}  // namespace ostrevane::base::json
