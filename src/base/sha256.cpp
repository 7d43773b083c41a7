/*
 * Builds one-shot hashing, file hashing and lower-case hex text on top of the incremental
 * Sha256Hasher.
 */
#include "base/sha256.h"

#include <fstream>

#include "base/files.h"

namespace ostrevane::base {

Sha256Digest Sha256(std::string_view bytes) {
  Sha256Hasher h;
  h.Update(bytes);
  return h.Finish();
}

std::expected<Sha256Digest, std::string> Sha256File(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("couldn't open " + PathToUtf8(path));
  Sha256Hasher h;
  char buf[65536];
  // Each read fills up to 64 KiB. The last, short read sets eof and fail but still hashes its
  // gcount() bytes before the loop ends.
  while (in) {
    in.read(buf, sizeof buf);
    h.Update(std::string_view(buf, static_cast<std::size_t>(in.gcount())));
  }
  // bad() separates a real read error from the normal end of file.
  if (in.bad()) return std::unexpected("couldn't read " + PathToUtf8(path));
  return h.Finish();
}

std::string HexDigest(const Sha256Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(64);
  for (std::uint8_t b : digest) {
    // Each byte gives two characters, high nibble first.
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

}  // namespace ostrevane::base
