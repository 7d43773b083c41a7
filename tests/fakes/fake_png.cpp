/*
 * Saves an overlay's RGBA pixels as a PNG file in a folder, under a file name built from the
 * overlay key.
 */
#include "fakes/fake_state.h"

#ifdef _WIN32
#define STBIW_WINDOWS_UTF8
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace ostrevane::fakes {

void writePng(const std::string& folder, const std::string& key, const std::uint8_t* pixels,
              std::uint32_t width, std::uint32_t height) {
  std::string name;
  for (char c : key) {
    // Any character other than a letter, digit, '.', '-' or '_' becomes '_', so "a/b c" gives
    // "a_b_c.png". Different keys can therefore end up with the same file.
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '-' || c == '_';
    name += plain ? c : '_';
  }
  std::string path = folder + "/" + name + ".png";
  // A stride of width·4 means the pixels must be tight rows with no padding.
  stbi_write_png(path.c_str(), static_cast<int>(width), static_cast<int>(height), 4, pixels,
                 static_cast<int>(width * 4));
}

}  // namespace ostrevane::fakes
