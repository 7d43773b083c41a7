#pragma once
// SHA-256 through the platform's own implementation (libcrypto, or BCrypt on Windows).

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace ostrevane::base {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::string_view bytes);
[[nodiscard]] std::expected<Sha256Digest, std::string> Sha256File(const std::filesystem::path& path);

// Lower-case hexadecimal text of the digest (64 characters).
std::string HexDigest(const Sha256Digest& digest);

// Incremental hashing, for data that arrives in pieces (downloads).
class Sha256Hasher {
 public:
  Sha256Hasher();
  ~Sha256Hasher();
  Sha256Hasher(const Sha256Hasher&) = delete;
  Sha256Hasher& operator=(const Sha256Hasher&) = delete;

  void Update(std::string_view bytes);
  // The digest of everything given so far; the hasher is then spent.
  Sha256Digest Finish();

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace ostrevane::base
