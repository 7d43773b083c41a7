#include "fakes/fake_readback.h"

namespace ostrevane::fakes {

// Off Windows every read-back gives this error and no picture.
std::expected<TexturePicture, std::string> readBackTexture(void*) {
  return std::unexpected("textures can be read back only on Windows");
}

}  // namespace ostrevane::fakes
