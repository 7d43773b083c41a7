#include "vr/openvr_loader_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "vr/interim_base.h"

extern const unsigned char ostrevane_openvr_loader[];
extern const std::size_t ostrevane_openvr_loader_size;

namespace ostrevane::vr {
namespace {

bool holds(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<char> content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return !in.bad() && content.size() == bytes.size() &&
         std::memcmp(content.data(), bytes.data(), bytes.size()) == 0;
}

std::FILE* openForWriting(const std::filesystem::path& file) {
#ifdef _WIN32
  return _wfopen(file.c_str(), L"wb");
#else
  return std::fopen(file.c_str(), "wb");
#endif
}

std::string failure(const std::filesystem::path& file, int error) {
  std::u8string name = file.u8string();
  return std::string("couldn't unpack ") + kLoaderFileName + ": " + std::string(name.begin(), name.end()) + ": " +
         std::generic_category().message(error);
}

}  // namespace

std::span<const std::uint8_t> embeddedLoader() {
  return {ostrevane_openvr_loader, ostrevane_openvr_loader_size};
}

std::filesystem::path loaderFile(std::span<const std::uint8_t> library, const std::filesystem::path& base) {
  auto digest = interimSha256(library);
  char folder[] = "openvr-00000000";
  std::snprintf(folder + 7, 9, "%02x%02x%02x%02x", digest[0], digest[1], digest[2], digest[3]);
  return base / "Ostrevane" / folder / kLoaderFileName;
}

std::expected<void, std::string> unpackLoader(std::span<const std::uint8_t> library,
                                              const std::filesystem::path& file) {
  if (holds(file, library)) return {};
  std::error_code ignored;
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::FILE* out = openForWriting(file);
  if (out == nullptr) return std::unexpected(failure(file, errno));
  bool written = std::fwrite(library.data(), 1, library.size(), out) == library.size();
  int error = errno;
  if (std::fclose(out) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) return std::unexpected(failure(file, error));
  return {};
}

}  // namespace ostrevane::vr
