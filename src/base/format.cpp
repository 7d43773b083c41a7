#include "base/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/utf.h"

namespace ostrevane::base {
namespace {

// Decimal digits of a float: the value is 0.digits * 10^point (Go's decimalSlice).
// Zero has no digits.
struct Decimal {
  std::string digits;
  int point = 0;
};

// Parses to_chars' scientific form "d.ddde+XX" into digits without trailing zeros.
Decimal FromScientific(std::string_view text) {
  Decimal d;
  const std::size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') d.digits += c;
  }
  int exponent = 0;
  std::string_view exp = text.substr(e + 1);
  if (exp.front() == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  d.point = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
  return d;
}

// |v|'s digits: the shortest that read back (precision < 0, in float32 when bits is 32)
// or `precision` significant digits of the exact value, rounded half to even.
Decimal DecimalOf(double v, int bits, int precision) {
  char buf[64];
  std::to_chars_result r;
  if (precision < 0) {
    r = bits == 32 ? std::to_chars(buf, buf + sizeof buf, std::fabs(static_cast<float>(v)),
                                   std::chars_format::scientific)
                   : std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  } else {
    // Beyond 17 significant digits a double's exact expansion may run long; Go keeps them all.
    std::string big(static_cast<std::size_t>(precision) + 32, '\0');
    auto rb = std::to_chars(big.data(), big.data() + big.size(), std::fabs(v), std::chars_format::scientific,
                            std::max(precision - 1, 0));
    return FromScientific(std::string_view(big.data(), rb.ptr));
  }
  return FromScientific(std::string_view(buf, r.ptr));
}

void AppendExponent(std::string& out, char e, int exponent) {
  out += e;
  out += exponent < 0 ? '-' : '+';
  exponent = std::abs(exponent);
  if (exponent < 10) out += '0';
  out += std::to_string(exponent);
}

// Go's fmtE over digits: d.ddd (prec digits after the point) and e+XX.
void AppendE(std::string& out, const Decimal& d, int prec, char e) {
  out += d.digits.empty() ? '0' : d.digits[0];
  if (prec > 0) {
    out += '.';
    for (int i = 1; i <= prec; ++i) out += i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0';
  }
  AppendExponent(out, e, d.digits.empty() ? 0 : d.point - 1);
}

// Go's fmtF over digits: the integer part and prec digits after the point.
void AppendF(std::string& out, const Decimal& d, int prec) {
  const int nd = static_cast<int>(d.digits.size());
  if (d.point > 0) {
    for (int i = 0; i < d.point; ++i) out += i < nd ? d.digits[i] : '0';
  } else {
    out += '0';
  }
  if (prec > 0) {
    out += '.';
    for (int i = 0; i < prec; ++i) {
      const int j = d.point + i;
      out += j >= 0 && j < nd ? d.digits[j] : '0';
    }
  }
}

// Go's strconv.FormatFloat(v, fmt, prec, bits) for fmt 'e', 'E', 'f', 'g', 'G'.
std::string StrconvFloat(double v, char fmt, int prec, int bits) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  std::string out;
  if (std::signbit(v)) out += '-';
  if (fmt == 'f' && prec >= 0) {
    // The exact binary value rounded half to even; a double has at most 309 integer digits.
    std::string buf(static_cast<std::size_t>(prec) + 320, '\0');
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(v), std::chars_format::fixed, prec);
    out.append(buf.data(), r.ptr);
    return out;
  }
  const bool shortest = prec < 0;
  if (fmt == 'e' || fmt == 'E') {
    const Decimal d = DecimalOf(v, bits, shortest ? -1 : prec + 1);
    AppendE(out, d, shortest ? static_cast<int>(d.digits.size()) - 1 : prec, fmt);
    return out;
  }
  if (fmt == 'f') {
    const Decimal d = DecimalOf(v, bits, -1);
    AppendF(out, d, std::max(static_cast<int>(d.digits.size()) - d.point, 0));
    return out;
  }
  // 'g' / 'G'
  if (prec == 0) prec = 1;
  const Decimal d = DecimalOf(v, bits, shortest ? -1 : prec);
  const int nd = static_cast<int>(d.digits.size());
  if (shortest) prec = nd;
  int eprec = prec;
  if (eprec > nd && nd >= d.point) eprec = nd;
  if (shortest) eprec = 6;
  const int exponent = d.point - 1;
  if (exponent < -4 || exponent >= eprec) {
    AppendE(out, d, std::min(prec, nd) - 1, fmt == 'g' ? 'e' : 'E');
    return out;
  }
  if (prec > d.point) prec = nd;
  AppendF(out, d, std::max(prec - d.point, 0));
  return out;
}

struct Flags {
  bool plus = false;
  bool minus = false;
  bool space = false;
  bool zero = false;
  bool sharp = false;
  bool widthPresent = false;
  bool precisionPresent = false;
  int width = 0;
  int precision = 0;
};

class Printer {
 public:
  std::string out;
  Flags f;

  void PrintArg(const FormatArg& a, char32_t verb) {
    switch (a.kind()) {
      case FormatArg::Kind::Signed: {
        const std::int64_t v = a.signedValue();
        return PrintInteger(static_cast<std::uint64_t>(v), v < 0, a, verb);
      }
      case FormatArg::Kind::Unsigned:
        return PrintInteger(a.unsignedValue(), false, a, verb);
      case FormatArg::Kind::Float:
        return PrintFloat(a, verb);
      case FormatArg::Kind::Bool:
        if (verb == 't' || verb == 'v') return PadString(a.boolValue() ? "true" : "false");
        return BadVerb(a, verb);
      case FormatArg::Kind::String:
        return PrintString(a, verb);
    }
  }

  void Missing(char32_t verb) {
    out += "%!";
    AppendRune(out, verb);
    out += "(MISSING)";
  }

  // "type=value" as Go writes an argument inside its error texts.
  void PrintTyped(const FormatArg& a) {
    out += a.typeName();
    out += '=';
    PrintArg(a, 'v');
  }

 private:
  void WritePadding(int n) {
    if (n > 0) out.append(static_cast<std::size_t>(n), f.zero ? '0' : ' ');
  }

  // Appends s padded to the width, counted in code points.
  void Pad(std::string_view s) {
    if (!f.widthPresent || f.width == 0) {
      out += s;
      return;
    }
    const int fill = f.width - static_cast<int>(RuneCount(s));
    if (!f.minus) WritePadding(fill);
    out += s;
    if (f.minus) WritePadding(fill);
  }

  void PadString(std::string_view s) { Pad(s); }

  void PadSpaces(std::string_view s) {
    const bool zero = f.zero;
    f.zero = false;
    Pad(s);
    f.zero = zero;
  }

  void BadVerb(const FormatArg& a, char32_t verb) {
    out += "%!";
    AppendRune(out, verb);
    out += '(';
    PrintTyped(a);
    out += ')';
  }

  void PrintInteger(std::uint64_t u, bool negative, const FormatArg& a, char32_t verb) {
    switch (verb) {
      case 'v':
      case 'd':
        return FormatInteger(u, negative, 10, false);
      case 'b':
        return FormatInteger(u, negative, 2, false);
      case 'o':
        return FormatInteger(u, negative, 8, false);
      case 'x':
        return FormatInteger(u, negative, 16, false);
      case 'X':
        return FormatInteger(u, negative, 16, true);
      case 'c': {
        // Values beyond Unicode (and negative ones) print as U+FFFD.
        const char32_t r = negative || u > 0x10FFFF ? kReplacementChar : static_cast<char32_t>(u);
        std::string s;
        AppendRune(s, r);
        return Pad(s);
      }
      default:
        return BadVerb(a, verb);
    }
  }

  // Go's fmt.fmtInteger without the '#' prefixes other than 0x.
  void FormatInteger(std::uint64_t u, bool negative, int base, bool upper) {
    if (negative) u = 0 - u;  // the magnitude, INT64_MIN included
    int prec = 0;
    if (f.precisionPresent) {
      prec = f.precision;
      if (prec == 0 && u == 0) {
        // An explicit zero precision prints nothing for zero, only padding.
        const bool zero = f.zero;
        f.zero = false;
        WritePadding(f.width);
        f.zero = zero;
        return;
      }
    } else if (f.zero && f.widthPresent) {
      prec = f.width;
      if (negative || f.plus || f.space) --prec;  // room for the sign
    }
    char digits[70];
    auto r = std::to_chars(digits, digits + sizeof digits, u, base);
    std::string_view magnitude(digits, r.ptr);
    std::string s;
    if (negative) {
      s += '-';
    } else if (f.plus) {
      s += '+';
    } else if (f.space) {
      s += ' ';
    }
    if (f.sharp && base == 16) s += upper ? "0X" : "0x";
    if (static_cast<int>(magnitude.size()) < prec) s.append(prec - magnitude.size(), '0');
    for (char c : magnitude) s += upper && c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c;
    PadSpaces(s);
  }

  void PrintFloat(const FormatArg& a, char32_t verb) {
    switch (verb) {
      case 'v':
        return FormatFloat(a, 'g', -1);
      case 'g':
      case 'G':
        return FormatFloat(a, static_cast<char>(verb), -1);
      case 'e':
      case 'E':
      case 'f':
        return FormatFloat(a, static_cast<char>(verb), 6);
      case 'F':
        return FormatFloat(a, 'f', 6);
      default:
        return BadVerb(a, verb);
    }
  }

  // Go's fmt.fmtFloat without the '#' flag.
  void FormatFloat(const FormatArg& a, char fmt, int prec) {
    if (f.precisionPresent) prec = f.precision;
    std::string num = StrconvFloat(a.floatValue(), fmt, prec, a.floatBits());
    if (num[0] != '-' && num[0] != '+') num.insert(num.begin(), '+');
    if (f.space && num[0] == '+' && !f.plus) num[0] = ' ';
    if (num[1] == 'I' || num[1] == 'N') {
      // Infinities and NaN are padded with spaces; NaN shows a sign only when asked.
      if (num[1] == 'N' && !f.space && !f.plus) num.erase(0, 1);
      return PadSpaces(num);
    }
    if (f.plus || num[0] != '+') {
      if (f.zero && f.widthPresent && f.width > static_cast<int>(num.size())) {
        // Zero padding goes between the sign and the digits.
        out += num[0];
        WritePadding(f.width - static_cast<int>(num.size()));
        out.append(num, 1);
        return;
      }
      return Pad(num);
    }
    Pad(std::string_view(num).substr(1));
  }

  void PrintString(const FormatArg& a, char32_t verb) {
    std::string_view s = a.stringValue();
    switch (verb) {
      case 'v':
      case 's':
        if (f.precisionPresent) {
          // The precision counts code points.
          std::size_t end = 0;
          for (int n = 0; n < f.precision && end < s.size(); ++n) end += DecodeRune(s.substr(end)).size;
          s = s.substr(0, end);
        }
        return PadString(s);
      case 'x':
      case 'X': {
        std::size_t length = s.size();
        if (f.precisionPresent && static_cast<std::size_t>(f.precision) < length) length = f.precision;
        const char* hex = verb == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
        std::string encoded;
        for (unsigned char c : s.substr(0, length)) {
          encoded += hex[c >> 4];
          encoded += hex[c & 0xF];
        }
        return PadString(encoded);
      }
      default:
        return BadVerb(a, verb);
    }
  }
};

// Reads a decimal number at format[i]; Go gives up on widths above a million.
bool ParseNumber(std::string_view format, std::size_t& i, int& value) {
  bool any = false;
  value = 0;
  while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
    if (value > 1'000'000) {
      i = format.size();
      return false;
    }
    value = value * 10 + (format[i] - '0');
    any = true;
    ++i;
  }
  return any;
}

}  // namespace

std::string SprintfArgs(std::string_view format, std::span<const FormatArg> args) {
  Printer p;
  std::size_t argIndex = 0;
  std::size_t i = 0;
  const std::size_t end = format.size();
  while (i < end) {
    const std::size_t literal = format.find('%', i);
    if (literal == std::string_view::npos) {
      p.out += format.substr(i);
      break;
    }
    p.out += format.substr(i, literal - i);
    i = literal + 1;

    p.f = Flags{};
    for (; i < end; ++i) {
      const char c = format[i];
      if (c == '#') {
        p.f.sharp = true;
      } else if (c == '0') {
        p.f.zero = !p.f.minus;  // zero padding only on the left
      } else if (c == '+') {
        p.f.plus = true;
      } else if (c == '-') {
        p.f.minus = true;
        p.f.zero = false;
      } else if (c == ' ') {
        p.f.space = true;
      } else {
        break;
      }
    }
    p.f.widthPresent = ParseNumber(format, i, p.f.width);
    if (i + 1 < end && format[i] == '.') {
      ++i;
      p.f.precisionPresent = true;
      if (!ParseNumber(format, i, p.f.precision)) p.f.precision = 0;
    }
    if (i >= end) {
      p.out += "%!(NOVERB)";
      break;
    }
    const Rune verb = DecodeRune(format.substr(i));
    i += verb.size;

    if (verb.value == '%') {
      p.out += '%';  // takes no argument and ignores width and precision
    } else if (argIndex >= args.size()) {
      p.Missing(verb.value);
    } else {
      if (verb.value == 'v') {
        p.f.plus = false;  // "%+v" means field names in Go, not a sign
        p.f.sharp = false;
      }
      p.PrintArg(args[argIndex++], verb.value);
    }
  }
  if (argIndex < args.size()) {
    p.f = Flags{};
    p.out += "%!(EXTRA ";
    for (std::size_t k = argIndex; k < args.size(); ++k) {
      if (k > argIndex) p.out += ", ";
      p.PrintTyped(args[k]);
    }
    p.out += ')';
  }
  return std::move(p.out);
}

std::string FormatInt(std::int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string FormatFixed(double v, int decimals) { return StrconvFloat(v, 'f', std::max(decimals, 0), 64); }

std::string FormatFloatShortest(double v) { return StrconvFloat(v, 'g', -1, 64); }

double RoundHalfAwayFromZero(double v) {
  // Not std::round: mingw-w64's adds 0.5 first, which turns 0.49999999999999994 into 1.
  // The fraction v - trunc(v) is exact, so comparing it with one half is too.
  const double whole = std::trunc(v);
  return std::fabs(v - whole) >= 0.5 ? whole + std::copysign(1.0, v) : whole;
}

}  // namespace ostrevane::base
