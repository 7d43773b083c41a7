/*
 * Reads JSON text front to back in one pass, keeping only a cursor, the nesting depth, a flag for
 * the comma rule and a failed flag. Callers pull a value of the kind they want (String, Num,
 * Bool), or enter an object or array and loop on NextKey or NextElement until it gives false, and
 * Skip what they don't need. A syntax error moves the cursor to the end, so every later call stops
 * and Done gives false. Strings and numbers are decoded to match Parse of json.h: broken UTF-8 and
 * unpaired surrogates read as U+FFFD, integers stay exact, and out-of-range doubles read as
 * infinity or zero.
 */
#include "base/json_scan.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/hex.h"
#include "base/utf.h"

namespace ostrevane::base::json {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The code unit of the four hex digits at p (known to be hex digits).
unsigned unitAt(const char* p) {
  // Hex digits accumulate from the left: "00e9" gives 0xE9.
  unsigned unit = 0;
  for (int k = 0; k < 4; ++k) unit = unit * 16 + static_cast<unsigned>(HexDigitValue(p[k]));
  return unit;
}

// The bytes of a checked string body with its escapes decoded; an unpaired surrogate
// escape reads as U+FFFD, as Parse reads it.
void unescape(std::string_view raw, std::string& out) {
  out.clear();
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    // Each run without a backslash is copied as it stands; an escape always has its letter after
    // the backslash, since scanString checked the body.
    std::size_t slash = raw.find('\\', i);
    if (slash == std::string_view::npos) slash = raw.size();
    out.append(raw.substr(i, slash - i));
    if (slash == raw.size()) break;
    char c = raw[slash + 1];
    i = slash + 2;
    switch (c) {
      case 'b': out.push_back('\b'); continue;
      case 'f': out.push_back('\f'); continue;
      case 'n': out.push_back('\n'); continue;
      case 'r': out.push_back('\r'); continue;
      case 't': out.push_back('\t'); continue;
      case 'u': break;
      // Only a quote, a backslash or a slash reaches here; scanString rejects any other escape
      // letter.
      default: out.push_back(c); continue;  // " \ /
    }
    char32_t unit = unitAt(raw.data() + i);
    i += 4;
    if (unit >= 0xD800 && unit <= 0xDFFF) {
      bool paired = unit < 0xDC00 && i + 6 <= raw.size() && raw[i] == '\\' && raw[i + 1] == 'u';
      char32_t low = paired ? unitAt(raw.data() + i + 2) : 0;
      if (paired && low >= 0xDC00 && low <= 0xDFFF) {
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        i += 6;
      } else {
        unit = 0xFFFD;
      }
    }
    AppendRune(out, unit);
  }
}

// A string body as Parse gives it: broken UTF-8 repaired, then escapes decoded.
void decodeString(std::string_view raw, bool escaped, bool ascii, std::string& out) {
  // A body known to be all ASCII needs no check. Repair runs on the raw bytes before escapes are
  // decoded, so the runes that escapes produce are never repaired.
  if (!ascii && !ValidUtf8(raw)) {
    std::string repaired = ToValidUtf8(raw);
    if (escaped) unescape(repaired, out);
    else out = std::move(repaired);
    return;
  }
  if (escaped) unescape(raw, out);
  else out.assign(raw);
}

// An out-of-range literal reads as infinity when its magnitude is above one, else as
// zero (as Parse reads it).
double outOfRange(std::string_view literal) {
  // lead is the power of ten just above the value: "123" gives 3, and "0.000123" gives -3, since
  // it lies in [1e-4, 1e-3).
  bool negative = !literal.empty() && literal.front() == '-';
  std::size_t i = negative ? 1 : 0;
  int64_t lead = 0;  // the power of ten of the first non-zero digit
  bool seen = false;
  int64_t intDigits = 0;
  for (; i < literal.size() && isDigit(literal[i]); ++i, ++intDigits) {
    if (!seen && literal[i] != '0') lead = 0, seen = true;
    if (seen) ++lead;
  }
  if (!seen && i < literal.size() && literal[i] == '.') {
    for (++i; i < literal.size() && isDigit(literal[i]); ++i) {
      --lead;
      if (literal[i] != '0') {
        seen = true;
        ++lead;
        break;
      }
    }
  }
  std::size_t e = literal.find_first_of("eE");
  int64_t exponent = 0;
  if (e != std::string_view::npos) {
    std::size_t k = e + 1;
    bool minus = k < literal.size() && literal[k] == '-';
    if (k < literal.size() && (literal[k] == '-' || literal[k] == '+')) ++k;
    // Accumulation stops at 100000, which keeps the exponent from overflowing.
    for (; k < literal.size() && exponent < 100000; ++k) exponent = exponent * 10 + (literal[k] - '0');
    if (minus) exponent = -exponent;
  }
  // "123e400": 3 + 400 > 0, so infinity. "0.000123e-400": -3 - 400 <= 0, so zero. A literal with
  // no non-zero digit gives zero.
  bool big = seen && lead + exponent > 0;
  double magnitude = big ? std::numeric_limits<double>::infinity() : 0.0;
  return negative ? -magnitude : magnitude;
}

}  // namespace

std::optional<std::int64_t> Number::AsInt64() const {
  // isUnsigned is set only for positive values above the int64 maximum, so those have no int64
  // form.
  if (kind != Kind::Integer || isUnsigned) return std::nullopt;
  return i;
}

std::optional<std::uint64_t> Number::AsUint64() const {
  if (kind != Kind::Integer) return std::nullopt;
  if (isUnsigned) return u;
  if (i < 0) return std::nullopt;
  return static_cast<std::uint64_t>(i);
}

std::optional<double> Number::AsDouble() const {
  if (kind == Kind::Integer) {
    // "-0" is stored as the integer 0 with negativeZero set; here its sign is kept.
    if (negativeZero) return -0.0;
    return isUnsigned ? static_cast<double>(u) : static_cast<double>(i);
  }
  // outOfRange may give an infinity; it is refused, so Read into a double fails for 1e400.
  if (!std::isfinite(d)) return std::nullopt;
  return d;
}

Scanner::Scanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

bool Scanner::fail() {
  // Moving to the end makes every later step see the end of the text, while failed_ keeps Done
  // false.
  failed_ = true;
  p_ = end_;
  return false;
}

void Scanner::white() {
  while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
}

// At an opening quote: moves past the closing one. raw is the body; escaped tells
// whether it holds escapes, ascii whether all its bytes are below 0x80.
[[gnu::always_inline]] inline bool Scanner::scanString(std::string_view& raw, bool& escaped, bool& ascii) {
  const char* start = ++p_;
  const char* p = start;
  escaped = false;
  // high collects the top bits of the body's bytes: it is non-zero when any byte is 0x80 or above.
  unsigned high = 0;
  for (;;) {
#if defined(__SSE2__)
    while (end_ - p >= 16) {
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i quote = _mm_cmpeq_epi8(x, _mm_set1_epi8('"'));
      __m128i slash = _mm_cmpeq_epi8(x, _mm_set1_epi8('\\'));
      // The maximum of a byte and 0x1F equals 0x1F just when the unsigned byte is at most 0x1F, so
      // control bytes stop the scan as quotes and backslashes do.
      __m128i control = _mm_cmpeq_epi8(_mm_max_epu8(x, _mm_set1_epi8(0x1F)), _mm_set1_epi8(0x1F));
      unsigned stop = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(quote, slash), control)));
      unsigned top = static_cast<unsigned>(_mm_movemask_epi8(x));
      if (stop == 0) {
        high |= top;
        p += 16;
        continue;
      }
      // Only the bytes before the first stop count toward high: a stop at bit 3 keeps the mask
      // 0b111.
      unsigned at = static_cast<unsigned>(__builtin_ctz(stop));
      high |= top & ((1u << at) - 1);
      p += at;
      break;
    }
#endif
    // Covers the last bytes under 16 and builds without SSE2; after the vector loop breaks, this
    // loop stops at the same byte.
    while (p != end_ && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20) {
      high |= static_cast<unsigned char>(*p) & 0x80;
      ++p;
    }
    // A raw control byte, or the end without a closing quote, is a syntax error.
    if (p == end_ || static_cast<unsigned char>(*p) < 0x20) return fail();
    if (*p == '"') break;
    // An escape.
    escaped = true;
    if (end_ - p < 2) return fail();
    char c = p[1];
    if (c == 'u') {
      // Checking all four hex digits here lets unescape's unitAt read them unchecked.
      if (end_ - p < 6) return fail();
      for (int k = 2; k < 6; ++k)
        if (HexDigitValue(p[k]) < 0) return fail();
      p += 6;
    } else if (c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' ||
               c == 't') {
      p += 2;
    } else {
      return fail();
    }
  }
  raw = std::string_view(start, static_cast<std::size_t>(p - start));
  ascii = high == 0;
  p_ = p + 1;
  return true;
}

namespace {

// The number of the literal's integer digits that do not fit in 64 bits and of the
// fraction digits that its parser keeps in the mantissa: the power of ten it is off by.
std::int64_t exponentBias(const char* digits, const char* intEnd, const char* fracEnd) {
  // Example: with 24 integer digits, the first 20 fit in 64 bits and the 21st does not, so the
  // bias is 4. "1.5" keeps its fraction digit, 15, and gives -1.
  std::uint64_t mantissa = 0;
  std::int64_t bias = 0;
  const char* p = digits;
  for (; p != intEnd; ++p) {
    unsigned digit = static_cast<unsigned>(*p - '0');
    if (mantissa > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) break;
    mantissa = mantissa * 10 + digit;
  }
  if (p != intEnd) return intEnd - p;  // the fraction is not kept then
  for (p = intEnd + 1; p < fracEnd && mantissa <= (std::uint64_t{1} << 53) - 1; ++p) {
    mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    --bias;
  }
  return bias;
}

}  // namespace

// At a minus sign or a digit: moves past the number; out (when given) receives it.
[[gnu::always_inline]] inline bool Scanner::scanNumber(Number* out) {
  const char* start = p_;
  const char* p = p_;
  bool negative = *p == '-';
  if (negative) ++p;
  if (p == end_ || !isDigit(*p)) return fail();
  const char* digits = p;
  // A leading zero is a number of its own; any digits after it are left unread, where a comma, a
  // bracket or the end was expected.
  if (*p == '0') ++p;
  else
    while (p != end_ && isDigit(*p)) ++p;
  const char* intEnd = p;
  const char* fracEnd = p;
  bool integer = true;
  if (p != end_ && *p == '.') {
    integer = false;
    ++p;
    if (p == end_ || !isDigit(*p)) return fail();
    while (p != end_ && isDigit(*p)) ++p;
    fracEnd = p;
  }
  if (p != end_ && (*p == 'e' || *p == 'E')) {
    integer = false;
    ++p;
    bool minus = p != end_ && *p == '-';
    if (p != end_ && (*p == '+' || *p == '-')) ++p;
    if (p == end_ || !isDigit(*p)) return fail();
    // An exponent beyond the 32-bit range, or one that the digits push beyond it, is an
    // error to Parse (its parser keeps the exponent in an int).
    std::int64_t exponent = 0;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    for (; p != end_ && isDigit(*p); ++p) {
      exponent = exponent * 10 + (*p - '0');
      if (exponent > kMax) return fail();
    }
    std::int64_t bias = exponentBias(digits, intEnd, fracEnd);
    // The exponent plus the bias must stay in 32 bits: "1.25e-2147483647" gives -2 - 2147483647,
    // below the minimum, and fails.
    if (minus ? bias - exponent < std::numeric_limits<std::int32_t>::min() : bias + exponent > kMax)
      return fail();
  }
  p_ = p;
  // Skip passes no out: the number is checked but not stored.
  if (out == nullptr) return true;
  *out = Number{};
  // Integers of up to 20 digits are tried as exact 64-bit values; longer ones, and those that
  // overflow, are read as doubles.
  if (integer && intEnd - digits <= 20) {
    std::uint64_t mantissa = 0;
    bool overflow = false;
    for (const char* d = digits; d != intEnd; ++d) {
      unsigned digit = static_cast<unsigned>(*d - '0');
      if (mantissa > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) overflow = true;
      mantissa = mantissa * 10 + digit;
    }
    constexpr std::uint64_t kNegativeLimit = std::uint64_t{1} << 63;
    // Down to -2^63: "-9223372036854775808" has mantissa 1 << 63, which becomes the int64 minimum
    // directly, since negating it as a signed value would overflow.
    if (!overflow && negative && mantissa <= kNegativeLimit) {
      out->i = mantissa == kNegativeLimit ? std::numeric_limits<std::int64_t>::min()
                                          : -static_cast<std::int64_t>(mantissa);
      out->negativeZero = mantissa == 0;
      return true;
    }
    if (!overflow && !negative) {
      if (mantissa <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        out->i = static_cast<std::int64_t>(mantissa);
      } else {
        // A value above the int64 maximum is kept in u.
        out->isUnsigned = true;
        out->u = mantissa;
      }
      return true;
    }
  }
  out->kind = Kind::Double;
  // from_chars reads the literal with its sign; a result out of range, or a read that stops short,
  // goes to outOfRange.
  auto [end, ec] = std::from_chars(start, p, out->d);
  if (ec == std::errc::result_out_of_range || end != p) {
    out->d = outOfRange(std::string_view(start, static_cast<std::size_t>(p - start)));
  }
  return true;
}

bool Scanner::literal(std::string_view word) {
  // Only the word's own bytes are compared: "nullx" reads "null" and leaves the cursor at the x.
  if (static_cast<std::size_t>(end_ - p_) < word.size() ||
      std::memcmp(p_, word.data(), word.size()) != 0)
    return fail();
  p_ += word.size();
  return true;
}

bool Scanner::enter() {
  // The same depth limit as Parse. The cursor moves past the bracket.
  if (depth_ >= kMaxDepth) return fail();
  ++depth_;
  ++p_;
  return true;
}

// Consumes a value that is not of the kind asked for: null, or another kind.
Got Scanner::notThis() {
  // A null is consumed and reported as Null, which leaves the target untouched. Any other value is
  // skipped whole and reported as Other. A syntax error inside reports Null, with failed_ set.
  if (p_ != end_ && *p_ == 'n') {
    literal("null");
    return Got::Null;
  }
  Skip();
  return failed_ ? Got::Null : Got::Other;
}

Kind Scanner::Peek() {
  white();
  // Does not consume. Every number reports Integer, even 1.5; the end, null and an unknown byte
  // report Null.
  if (p_ == end_) return Kind::Null;
  switch (*p_) {
    case '{': return Kind::Object;
    case '[': return Kind::Array;
    case '"': return Kind::String;
    case 't':
    case 'f': return Kind::Bool;
    case '-': return Kind::Integer;
    default: return isDigit(*p_) ? Kind::Integer : Kind::Null;
  }
}

bool Scanner::Skip() {
  white();
  if (p_ == end_) return fail();
  const std::size_t base = depth_;
  // The bits are set as each level opens, before any is read. enter caps the depth at kMaxDepth,
  // so the words cover every level.
  std::uint64_t objects[kMaxDepth / 64 + 1];  // one bit per open level: an object
  for (;;) {
    // At a value.
    white();
    if (p_ == end_) return fail();
    char c = *p_;
    if (c == '{' || c == '[') {
      if (!enter()) return false;
      // Levels count from the depth at the call, so Skip works from inside an open container.
      std::size_t level = depth_ - base - 1;
      std::uint64_t bit = std::uint64_t{1} << (level % 64);
      if (c == '{') objects[level / 64] |= bit;
      else objects[level / 64] &= ~bit;
      white();
      if (p_ == end_) return fail();
      // An empty container closes at once and counts as a finished value.
      if (*p_ == (c == '{' ? '}' : ']')) {
        ++p_;
        --depth_;
      } else {
        // The first member's key and colon are consumed here, so the next round starts at its
        // value.
        if (c == '{') {
          std::string_view raw;
          bool escaped, ascii;
          if (*p_ != '"' || !scanString(raw, escaped, ascii)) return fail();
          white();
          if (p_ == end_ || *p_ != ':') return fail();
          ++p_;
        }
        continue;
      }
    } else if (c == '"') {
      std::string_view raw;
      bool escaped, ascii;
      if (!scanString(raw, escaped, ascii)) return false;
    } else if (c == '-' || isDigit(c)) {
      if (!scanNumber(nullptr)) return false;
    } else if (c == 't') {
      if (!literal("true")) return false;
    } else if (c == 'f') {
      if (!literal("false")) return false;
    } else if (c == 'n') {
      if (!literal("null")) return false;
    } else {
      return fail();
    }
    // After a value: close containers until another value follows.
    for (;;) {
      // Back at the starting depth: the value Skip began at is finished.
      if (depth_ == base) return true;
      white();
      if (p_ == end_) return fail();
      std::size_t level = depth_ - base - 1;
      bool inObject = (objects[level / 64] >> (level % 64)) & 1;
      if (*p_ == (inObject ? '}' : ']')) {
        ++p_;
        --depth_;
        continue;
      }
      if (*p_ != ',') return fail();
      ++p_;
      // After a comma in an object, the next key and its colon come before the value.
      if (inObject) {
        white();
        std::string_view raw;
        bool escaped, ascii;
        if (p_ == end_ || *p_ != '"' || !scanString(raw, escaped, ascii)) return fail();
        white();
        if (p_ == end_ || *p_ != ':') return fail();
        ++p_;
      }
      break;
    }
  }
}

Got Scanner::String(std::string& out) {
  white();
  if (p_ != end_ && *p_ == '"') {
    std::string_view raw;
    bool escaped, ascii;
    // A syntax error reports Null, with failed_ set, as notThis does.
    if (!scanString(raw, escaped, ascii)) return Got::Null;
    decodeString(raw, escaped, ascii, out);
    return Got::Value;
  }
  return notThis();
}

Got Scanner::Num(Number& out) {
  white();
  if (p_ != end_ && (*p_ == '-' || isDigit(*p_))) return scanNumber(&out) ? Got::Value : Got::Null;
  return notThis();
}

Got Scanner::Bool(bool& out) {
  white();
  if (p_ != end_ && (*p_ == 't' || *p_ == 'f')) {
    bool value = *p_ == 't';
    if (!literal(value ? "true" : "false")) return Got::Null;
    out = value;
    return Got::Value;
  }
  return notThis();
}

// At a value that should open with bracket: enters it.
Got Scanner::open(char bracket) {
  white();
  if (p_ != end_ && *p_ == bracket) {
    if (!enter()) return Got::Null;
    // One flag is enough: it is true only between entering a container and that container's first
    // nextItem, and a nested container can be entered only after that call.
    first_ = true;
    return Got::Value;
  }
  return notThis();
}

Got Scanner::EnterObject() { return open('{'); }
Got Scanner::EnterArray() { return open('['); }

// In a container: true before its next item (the comma before it consumed), false at
// its end (the closing bracket consumed) or at a syntax error.
bool Scanner::nextItem(char close) {
  white();
  if (p_ == end_) return fail();
  bool first = first_;
  first_ = false;
  if (*p_ == close) {
    ++p_;
    --depth_;
    return false;
  }
  if (!first) {
    if (*p_ != ',') return fail();
    ++p_;
  }
  return true;
}

bool Scanner::NextKey(std::string_view& key) {
  if (!nextItem('}')) return false;
  white();
  std::string_view raw;
  bool escaped, ascii;
  if (p_ == end_ || *p_ != '"' || !scanString(raw, escaped, ascii)) return fail();
  // Plain ASCII keys without escapes borrow the text's bytes; others are decoded into key_, which
  // the next such key overwrites.
  if (escaped || !ascii) {
    decodeString(raw, escaped, ascii, key_);
    key = key_;
  } else {
    key = raw;
  }
  white();
  if (p_ == end_ || *p_ != ':') return fail();
  ++p_;
  return true;
}

bool Scanner::NextElement() { return nextItem(']'); }

bool Scanner::Done() {
  white();
  // True only when there was no error, only white space is left, and every container was closed.
  return !failed_ && p_ == end_ && depth_ == 0;
}

// Null covers both JSON null and a syntax error; only a value of another kind gives false.
bool Read(Scanner& s, bool& out) { return s.Bool(out) != Got::Other; }

bool Read(Scanner& s, double& out) {
  Number n;
  Got got = s.Num(n);
  if (got != Got::Value) return got == Got::Null;
  std::optional<double> d = n.AsDouble();
  // A number that was consumed but is not finite fails without touching out.
  if (!d) return false;
  out = *d;
  return true;
}

bool Read(Scanner& s, std::string& out) { return s.String(out) != Got::Other; }

}  // namespace ostrevane::base::json
