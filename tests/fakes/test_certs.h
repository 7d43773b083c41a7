#pragma once
// Throw-away certificates for the HTTPS tests, made when a test runs (libcrypto, P-256
// keys): an authority, and server certificates it signs for chosen names and times.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace ostrevane::fakes {

// A certificate and its private key, both PEM.
struct KeyPair {
  std::string certPem;
  std::string keyPem;
};

// What a server certificate is for and when it holds, relative to now.
struct CertRequest {
  std::vector<std::string> dnsNames{"localhost"};
  std::vector<std::string> ipAddresses{"127.0.0.1"};
  std::chrono::seconds validFrom{-3600};
  std::chrono::seconds validUntil{86400};
};

class TestAuthority {
 public:
  explicit TestAuthority(const std::string& name);
  ~TestAuthority();
  TestAuthority(const TestAuthority&) = delete;
  TestAuthority& operator=(const TestAuthority&) = delete;

  bool Ok() const { return !pem_.empty(); }
  // The authority's own certificate, PEM: what a client is told to trust.
  const std::string& Pem() const { return pem_; }
  // A server certificate signed by this authority; empty on failure.
  KeyPair Issue(const CertRequest& request) const;

 private:
  struct Keys;
  std::unique_ptr<Keys> keys_;
  std::string pem_;
};

}  // namespace ostrevane::fakes
