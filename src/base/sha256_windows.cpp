/*
 * Backs Sha256Hasher with the Windows CNG hash API. The constructor opens the SHA-256 provider and
 * a hash object, and the destructor releases whichever of them exist.
 */
#include <windows.h>
#include <bcrypt.h>

#include "base/sha256.h"

namespace ostrevane::base {

struct Sha256Hasher::Impl {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
};

Sha256Hasher::Sha256Hasher() : impl_(new Impl) {
  // A zero status means success. Otherwise hash stays null, Update does nothing and Finish leaves
  // the digest all zeros.
  if (BCryptOpenAlgorithmProvider(&impl_->alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0) {
    BCryptCreateHash(impl_->alg, &impl_->hash, nullptr, 0, nullptr, 0, 0);
  }
}

Sha256Hasher::~Sha256Hasher() {
  if (impl_->hash) BCryptDestroyHash(impl_->hash);
  if (impl_->alg) BCryptCloseAlgorithmProvider(impl_->alg, 0);
  delete impl_;
}

void Sha256Hasher::Update(std::string_view bytes) {
  if (!impl_->hash) return;
  // BCryptHashData takes at most ULONG bytes at a time.
  while (!bytes.empty()) {
    // The data goes in pieces of 0x40000000 bytes (1 GiB) each.
    ULONG n = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<ULONG>(bytes.size());
    BCryptHashData(impl_->hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), n, 0);
    bytes.remove_prefix(n);
  }
}

Sha256Digest Sha256Hasher::Finish() {
  Sha256Digest out{};
  if (impl_->hash) BCryptFinishHash(impl_->hash, out.data(), static_cast<ULONG>(out.size()), 0);
  return out;
}

}  // namespace ostrevane::base
