#pragma once
// Locale-independent number formatting on std::to_chars and a small Go-style
// Sprintf. Verbs: %v %d %s %t %x %X %f %e %c %%, with width, precision and the
// flags '0' '-' '+' ' ' '#' ("%08x", "%5.1f", "%-10s", "%+d"). Widths count
// code points. Mismatches print Go's texts: "%!d(string=x)", "%!d(MISSING)",
// "%!(EXTRA int=1)", "%!(NOVERB)". Floats print as Go does: NaN, +Inf, -Inf, -0.

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/saturate.h"

namespace ostrevane::base {

// One argument of Sprintf, holding its value and Go's name for its type.
class FormatArg {
 public:
  enum class Kind { Signed, Unsigned, Float, Bool, String };

  template <std::integral T>
    requires(!std::same_as<T, bool>)
  FormatArg(T v) : typeName_(IntegerTypeName<T>()) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Signed;
      signed_ = v;
    } else {
      kind_ = Kind::Unsigned;
      unsigned_ = v;
    }
  }
  FormatArg(bool v) : kind_(Kind::Bool), typeName_("bool"), bool_(v) {}
  FormatArg(double v) : kind_(Kind::Float), typeName_("float64"), float_(v) {}
  FormatArg(float v) : kind_(Kind::Float), typeName_("float32"), float_(v), floatBits_(32) {}
  FormatArg(std::string_view s) : kind_(Kind::String), typeName_("string"), string_(s) {}
  FormatArg(const std::string& s) : FormatArg(std::string_view(s)) {}
  FormatArg(const char* s) : FormatArg(s ? std::string_view(s) : std::string_view()) {}
  FormatArg(char* s) : FormatArg(static_cast<const char*>(s)) {}
  template <typename T>
  FormatArg(T*) = delete;  // no pointers: they would print as bools
  FormatArg(std::nullptr_t) = delete;

  Kind kind() const { return kind_; }
  const char* typeName() const { return typeName_; }
  std::int64_t signedValue() const { return signed_; }
  std::uint64_t unsignedValue() const { return unsigned_; }
  double floatValue() const { return float_; }
  int floatBits() const { return floatBits_; }
  bool boolValue() const { return bool_; }
  std::string_view stringValue() const { return string_; }

 private:
  template <typename T>
  static constexpr const char* IntegerTypeName() {
    if constexpr (std::same_as<T, int>) return "int";
    else if constexpr (std::same_as<T, unsigned>) return "uint";
    else if constexpr (std::same_as<T, char> || std::same_as<T, char8_t>) return "uint8";
    else if constexpr (std::is_signed_v<T>) {
      if constexpr (sizeof(T) == 1) return "int8";
      else if constexpr (sizeof(T) == 2) return "int16";
      else if constexpr (sizeof(T) == 4) return "int32";
      else return "int64";
    } else {
      if constexpr (sizeof(T) == 1) return "uint8";
      else if constexpr (sizeof(T) == 2) return "uint16";
      else if constexpr (sizeof(T) == 4) return "uint32";
      else return "uint64";
    }
  }

  Kind kind_ = Kind::Signed;
  const char* typeName_ = "int";
  std::int64_t signed_ = 0;
  std::uint64_t unsigned_ = 0;
  double float_ = 0;
  int floatBits_ = 64;
  bool bool_ = false;
  std::string_view string_;
};

std::string SprintfArgs(std::string_view format, std::span<const FormatArg> args);

// Sprintf("%s jumped %.1f ly", name, distance): Go's fmt.Sprintf for the verbs above.
template <typename... Args>
std::string Sprintf(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return SprintfArgs(format, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return SprintfArgs(format, list);
  }
}

std::string FormatInt(std::int64_t v);  // "-9223372036854775808"
// v with exactly `decimals` digits after the point (0..); the exact binary value
// rounded half to even: FormatFixed(0.125, 2) == "0.12", FormatFixed(2.5, 0) == "2".
std::string FormatFixed(double v, int decimals);
// Go's strconv.FormatFloat(v, 'g', -1, 64), also Sprintf's %v: the shortest
// digits that read back as v, in exponent form when the decimal exponent is
// below -4 or at least 6 ("100000", "1e+06", "0.0001", "1e-05", "NaN", "+Inf").
std::string FormatFloatShortest(double v);
// v rounded to a whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
double RoundHalfAwayFromZero(double v);

}  // namespace ostrevane::base
