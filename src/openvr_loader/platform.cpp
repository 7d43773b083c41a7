/*
 * Reads an open file into a string, at most one mebibyte, and closes it; a read error gives
 * nothing, even after partial data.
 */
#include "openvr_loader/platform.h"

namespace ostrevane::openvr_loader {

std::optional<std::string> readAndClose(std::FILE* file) {
  constexpr std::size_t kMaxFileSize = 1 << 20;
  std::string text(kMaxFileSize, '\0');
  std::size_t n = std::fread(text.data(), 1, text.size(), file);
  bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  text.resize(n);
  return text;
}

}  // namespace ostrevane::openvr_loader
