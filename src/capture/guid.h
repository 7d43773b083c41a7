#pragma once
// Interface identifiers in the published GUID layout, read from their registry
// text form ("{3628E81B-3CAC-4C60-B7F4-23CE0E0C3356}"). The identifiers the window
// capture asks for are checked when the program is compiled.

#include <algorithm>
#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "base/hex.h"

namespace ostrevane::capture {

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

// The interfaces of the window capture that are asked for by identifier.
inline constexpr guid IID_IGraphicsCaptureItemInterop = mustGUID("{3628E81B-3CAC-4C60-B7F4-23CE0E0C3356}");
inline constexpr guid IID_IGraphicsCaptureItem = mustGUID("{79C3F95B-31F7-4EC2-A464-632EF5D30760}");
inline constexpr guid IID_IDirect3D11CaptureFramePoolStatics2 = mustGUID("{589B103F-6BBC-5DF5-A991-02E28B3B66D5}");
inline constexpr guid IID_IGraphicsCaptureSession2 = mustGUID("{2C39AE40-7D2E-5044-804E-8B6799D4CF9E}");
inline constexpr guid IID_IGraphicsCaptureSession3 = mustGUID("{F2CDD966-22AE-5EA1-9596-3A289344C3BE}");
inline constexpr guid IID_IDirect3DDxgiInterfaceAccess = mustGUID("{A9B3D012-3DF2-4EE3-B8D1-8695F457D3C1}");
inline constexpr guid IID_ID3D11Texture2D = mustGUID("{6F15AAF2-D208-4E89-9AB4-489535D34F9C}");
inline constexpr guid IID_IDXGIDevice = mustGUID("{54EC77FA-1377-44E6-8C32-88FD5F44C84C}");
inline constexpr guid IID_IDirect3DDevice = mustGUID("{A37624AB-8D5F-4650-9D3E-9EAE3D9BC670}");
inline constexpr guid IID_IClosable = mustGUID("{30D5A829-7FA4-4026-83BB-D75BAE4EA99E}");

}  // namespace ostrevane::capture
