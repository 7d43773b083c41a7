#pragma once
// Interface identifiers in the published GUID layout, read from their registry
// text form ("{3628E81B-3CAC-4C60-B7F4-23CE0E0C3356}"). The identifiers of the
// interfaces asked for, written beside each interface, are checked when the
// program is compiled.

#include <algorithm>
#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/hex.h"

namespace ostrevane::vr {

struct guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  bool operator==(const guid&) const = default;
};
static_assert(sizeof(guid) == 16);

namespace detail {

// The identifier, or the position of the first character that does not fit.
struct guidParse {
  guid value;
  int badAt = -1;
};

constexpr guidParse parseGUIDText(std::string_view s) {
  constexpr std::string_view shape = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  guidParse r;
  if (s.size() != shape.size()) {
    r.badAt = static_cast<int>(std::min(s.size(), shape.size()));
    return r;
  }
  std::array<std::uint8_t, 16> bytes{};
  int nibble = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (shape[i] != 'X') {
      if (s[i] != shape[i]) {
        r.badAt = static_cast<int>(i);
        return r;
      }
      continue;
    }
    int d = base::HexDigitValue(s[i]);
    if (d < 0) {
      r.badAt = static_cast<int>(i);
      return r;
    }
    bytes[nibble / 2] = static_cast<std::uint8_t>(bytes[nibble / 2] * 16 + d);
    ++nibble;
  }
  r.value.data1 = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8) |
                  bytes[3];
  r.value.data2 = static_cast<std::uint16_t>((bytes[4] << 8) | bytes[5]);
  r.value.data3 = static_cast<std::uint16_t>((bytes[6] << 8) | bytes[7]);
  for (int i = 0; i < 8; ++i) r.value.data4[i] = bytes[8 + i];
  return r;
}

}  // namespace detail

// The identifier of a registry-form text, or an error naming the bad character.
std::expected<guid, std::string> parseGUID(std::string_view text);

// A registry-form text known when compiling; a malformed one does not compile.
consteval guid mustGUID(std::string_view text) {
  detail::guidParse r = detail::parseGUIDText(text);
  if (r.badAt >= 0) throw "malformed interface identifier";
  return r.value;
}

}  // namespace ostrevane::vr
