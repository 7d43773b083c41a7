/*
 * Holds one process-wide PEM string under a mutex; the setter replaces it and the getter returns a
 * copy taken while locked.
 */
#include "net/trust.h"

#include <mutex>
#include <utility>

namespace ostrevane::net {
namespace {

std::mutex trustMu;
std::string testPem;  // guarded by trustMu

}  // namespace

void TrustOnlyForTests(std::string pem) {
  std::lock_guard lock(trustMu);
  testPem = std::move(pem);
}

std::string TestAuthorities() {
  std::lock_guard lock(trustMu);
  return testPem;
}

}  // namespace ostrevane::net
