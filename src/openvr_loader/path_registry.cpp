/*
 * Pulls the first "runtime" entry out of an OpenVR path registry file with a strict JSON reader.
 * Reader walks the text once by recursive descent, from object to value to array, string and
 * number, all moving one shared position pos_; any broken rule fails the whole parse. Only a
 * string first element of the top-level "runtime" array is decoded and kept, in runtime_; every
 * other value is checked and discarded.
 */
#include "openvr_loader/path_registry.h"

#include <cstdint>

namespace ostrevane::openvr_loader {
namespace {

// Nesting limit for objects and arrays, so deeply nested input fails instead of exhausting the
// stack.
constexpr int kMaxDepth = 64;

// Writes cp as UTF-8 in one to four bytes; for example 0xE9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A strict JSON reader that keeps nothing but the entry it is looking for.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  std::optional<std::string> run() {
    // Skips a leading three-byte UTF-8 byte-order mark, which the header allows.
    if (s_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
    skipSpace();
    if (peek() != '{' || !object(0, true)) return std::nullopt;
    skipSpace();
    // Anything after the closing brace other than whitespace fails the whole parse.
    if (pos_ != s_.size()) return std::nullopt;
    return runtime_;
  }

 private:
  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  bool atEnd() const { return pos_ >= s_.size(); }

  bool take(char c) {
    if (atEnd() || s_[pos_] != c) return false;
    ++pos_;
    return true;
  }

  void skipSpace() {
    while (!atEnd() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
      ++pos_;
    }
  }

  bool value(int depth) {
    if (depth > kMaxDepth) return false;
    // Any other first character, including the '\0' that peek gives at the end, is tried as a
    // number, which then fails.
    switch (peek()) {
      case '{': return object(depth, false);
      case '[': return array(depth, nullptr);
      case '"': return string(nullptr, nullptr);
      case 't': return literal("true");
      case 'f': return literal("false");
      case 'n': return literal("null");
      default: return number();
    }
  }

  bool object(int depth, bool top) {
    if (depth > kMaxDepth || !take('{')) return false;
    skipSpace();
    if (take('}')) return true;
    for (;;) {
      skipSpace();
      std::string key;
      if (!string(&key, nullptr)) return false;
      skipSpace();
      if (!take(':')) return false;
      skipSpace();
      if (top && key == "runtime") {
        // Clearing first makes a later "runtime" member replace an earlier one, and a member that
        // is not an array leaves no entry.
        runtime_.reset();
        if (peek() == '[') {
          if (!array(depth + 1, &runtime_)) return false;
        } else if (!value(depth + 1)) {
          return false;
        }
      } else if (!value(depth + 1)) {
        return false;
      }
      skipSpace();
      if (take('}')) return true;
      if (!take(',')) return false;
    }
  }

  // With first set, a first element that is a usable string is stored there.
  bool array(int depth, std::optional<std::string>* first) {
    if (depth > kMaxDepth || !take('[')) return false;
    skipSpace();
    if (take(']')) return true;
    for (bool isFirst = true;; isFirst = false) {
      skipSpace();
      // Only the first element is decoded; later strings and non-string first elements are just
      // validated.
      if (first != nullptr && isFirst && peek() == '"') {
        std::string entry;
        bool hasNul = false;
        if (!string(&entry, &hasNul)) return false;
        // An empty string or one with an escaped NUL is validated but not stored, so the entry
        // stays unset.
        if (!entry.empty() && !hasNul) *first = std::move(entry);
      } else if (!value(depth + 1)) {
        return false;
      }
      skipSpace();
      if (take(']')) return true;
      if (!take(',')) return false;
    }
  }

  bool hex4(std::uint32_t& out) {
    // pos_ never passes the end, so the subtraction cannot wrap.
    if (s_.size() - pos_ < 4) return false;
    out = 0;
    for (int k = 0; k < 4; ++k) {
      int d = hexDigit(s_[pos_++]);
      if (d < 0) return false;
      out = out * 16 + static_cast<std::uint32_t>(d);
    }
    return true;
  }

  bool escape(std::string* out, bool* hasNul) {
    if (atEnd()) return false;
    char c = s_[pos_++];
    std::uint32_t cp = 0;
    switch (c) {
      case '"': cp = '"'; break;
      case '\\': cp = '\\'; break;
      case '/': cp = '/'; break;
      case 'b': cp = '\b'; break;
      case 'f': cp = '\f'; break;
      case 'n': cp = '\n'; break;
      case 'r': cp = '\r'; break;
      case 't': cp = '\t'; break;
      case 'u': {
        if (!hex4(cp)) return false;
        if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(pos_, 2) == "\\u") {
          std::size_t back = pos_;
          pos_ += 2;
          std::uint32_t low = 0;
          if (!hex4(low)) return false;
          if (low >= 0xDC00 && low < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else {
            pos_ = back;  // a lone high half; the next escape stands on its own
          }
        }
        // Unpaired surrogate halves are written as U+FFFD.
        if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;
        break;
      }
      default: return false;
    }
    // Only an escaped NUL can reach here, since string refuses a raw one as a control character.
    if (cp == 0 && hasNul != nullptr) *hasNul = true;
    if (out != nullptr) appendUtf8(*out, cp);
    return true;
  }

  bool string(std::string* out, bool* hasNul) {
    if (!take('"')) return false;
    while (!atEnd()) {
      char c = s_[pos_++];
      if (c == '"') return true;
      // Unescaped control characters below 0x20, newlines included, are not allowed inside
      // strings.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c == '\\') {
        if (!escape(out, hasNul)) return false;
      } else if (out != nullptr) {
        *out += c;
      }
    }
    return false;
  }

  bool literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool digits() {
    std::size_t start = pos_;
    while (isDigit(peek())) ++pos_;
    return pos_ > start;
  }

  bool number() {
    take('-');
    if (take('0')) {
      // A leading zero may not be followed by digits, so "01" fails while "0.5" passes.
      if (isDigit(peek())) return false;
    } else if (!digits()) {
      return false;
    }
    // A dot must be followed by a digit: "1." fails.
    if (take('.') && !digits()) return false;
    if (peek() == 'e' || peek() == 'E') {
      ++pos_;
      if (!take('+')) take('-');
      if (!digits()) return false;
    }
    return true;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  std::optional<std::string> runtime_;
};

}  // namespace

std::optional<std::string> firstRuntimeEntry(std::string_view json) { return Reader(json).run(); }

}  // namespace ostrevane::openvr_loader
