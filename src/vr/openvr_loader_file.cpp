/*
 * Writes the loader library that is linked into the program to a file so that it can be loaded
 * from disk. loaderFile derives the path from the library's SHA-256; unpackLoader first compares
 * the existing file's bytes and rewrites the file only when they differ, reporting open, write or
 * close failures with errno's text.
 */
#include "vr/openvr_loader_file.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "base/files.h"
#include "base/sha256.h"

extern const unsigned char ostrevane_openvr_loader[];
extern const std::size_t ostrevane_openvr_loader_size;

namespace ostrevane::vr {
namespace {

std::string_view asText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool holds(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  auto content = base::ReadFile(file);
  // A read failure counts as a mismatch, so a missing file gets written.
  return content && *content == asText(bytes);
}

std::FILE* openForWriting(const std::filesystem::path& file) {
#ifdef _WIN32
  return _wfopen(file.c_str(), L"wb");
#else
  return std::fopen(file.c_str(), "wb");
#endif
}

std::string failure(const std::filesystem::path& file, int error) {
  return std::string("couldn't unpack ") + kLoaderFileName + ": " + base::PathToUtf8(file) + ": " +
         std::generic_category().message(error);
}

}  // namespace

std::span<const std::uint8_t> embeddedLoader() {
  return {ostrevane_openvr_loader, ostrevane_openvr_loader_size};
}

std::filesystem::path loaderFile(std::span<const std::uint8_t> library, const std::filesystem::path& baseFolder) {
  std::string folder = "openvr-" + base::HexDigest(base::Sha256(asText(library))).substr(0, 8);
  return baseFolder / "Ostrevane" / folder / kLoaderFileName;
}

std::expected<void, std::string> unpackLoader(std::span<const std::uint8_t> library,
                                              const std::filesystem::path& file) {
  if (holds(file, library)) return {};
  std::error_code ignored;
  // A failure to create the folder is ignored here; the open then fails and reports errno.
  std::filesystem::create_directories(file.parent_path(), ignored);
  std::FILE* out = openForWriting(file);
  if (out == nullptr) return std::unexpected(failure(file, errno));
  bool written = std::fwrite(library.data(), 1, library.size(), out) == library.size();
  // errno is saved right after fwrite, before fclose can change it.
  int error = errno;
  // A close error replaces the outcome only when the write itself succeeded, so the first failure
  // is the one reported.
  if (std::fclose(out) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) return std::unexpected(failure(file, error));
  return {};
}

}  // namespace ostrevane::vr
