#pragma once
// Reading a Direct3D 11 texture handed to the stand-in back into RGBA rows, as the
// runtime's compositor would sample it. Windows only; elsewhere it gives an error.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace ostrevane::fakes {

struct TexturePicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t format = 0;     // DXGI format of the texture
  std::uint32_t miscFlags = 0;  // of its description
  std::vector<std::uint8_t> rgba;  // width·height·4 bytes, rows without padding
};

// Copies the texture through a staging texture of its own device and maps it. The
// texture's immediate context is used, so the call belongs on the thread that owns
// that device; the caller handing the texture over is that thread.
std::expected<TexturePicture, std::string> readBackTexture(void* texture);

}  // namespace ostrevane::fakes
