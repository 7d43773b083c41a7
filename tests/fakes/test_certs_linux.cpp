/*
 * Builds the test authority and its server certificates with OpenSSL's libcrypto. Each certificate
 * starts from newCert, gets its issuer name and extensions through addExtension, is signed with
 * the authority's key using SHA-256, and leaves as PEM through certPem and keyPem. The authority
 * is self-issued and self-signed, and Issue names it as the issuer of each server certificate.
 * Owning wrappers free the keys, certificates and memory buffers on every return, so a failed step
 * just gives empty text or an empty KeyPair.
 */
#include "fakes/test_certs.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <string_view>

namespace ostrevane::fakes {
namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
  void operator()(X509* c) const { X509_free(c); }
};
struct BioFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// Copies what a memory BIO holds into a string; a size of 0 or below gives an empty string.
std::string bioText(BIO* bio) {
  char* data = nullptr;
  long size = BIO_get_mem_data(bio, &data);
  return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

std::string certPem(X509* cert) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) return {};
  return bioText(bio.get());
}

// The null cipher and passphrase arguments write the key unencrypted, so a server can load it
// without a password.
std::string keyPem(EVP_PKEY* key) {
  Bio bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) return {};
  return bioText(bio.get());
}

// The value uses OpenSSL's config syntax; the context names issuer and subject so values such as
// "hash" and "keyid:always" are computed from their keys. The extension is freed once added, since
// X509_add_ext keeps its own copy.
bool addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (ext == nullptr) return false;
  bool ok = X509_add_ext(cert, ext, -1) == 1;
  X509_EXTENSION_free(ext);
  return ok;
}

// A certificate for key, named commonName, holding from..until seconds from now, not yet signed.
Cert newCert(EVP_PKEY* key, const std::string& commonName, std::chrono::seconds from, std::chrono::seconds until) {
  // Serials count up from 1 across the process, atomically, so two certificates of one run differ
  // in serial.
  static std::atomic<long> serial{1};
  Cert cert(X509_new());
  if (!cert) return nullptr;
  // Version value 2 means an X.509 v3 certificate, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
  // Offsets are from now: the default from of -3600 gives a certificate that began an hour ago.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), static_cast<long>(from.count()));
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(until.count()));
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                             -1, -1, 0);
  return cert;
}

}  // namespace

struct TestAuthority::Keys {
  Key key;
  Cert cert;
};

TestAuthority::TestAuthority(const std::string& name) : keys_(std::make_unique<Keys>()) {
  keys_->key.reset(EVP_EC_gen("P-256"));
  if (!keys_->key) return;
  // The authority holds from a day ago until ten days ahead, wider than the default server window
  // of one hour ago to one day ahead.
  keys_->cert = newCert(keys_->key.get(), name, std::chrono::seconds(-86400), std::chrono::seconds(10 * 86400));
  X509* cert = keys_->cert.get();
  // Issuer name equals subject (self-issued); CA:TRUE and keyCertSign let clients accept it as the
  // signer of the server certificates. Any failure leaves pem_ empty, which Ok reports.
  if (cert == nullptr || X509_set_issuer_name(cert, X509_get_subject_name(cert)) != 1 ||
      !addExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE") ||
      !addExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign") ||
      !addExtension(cert, cert, NID_subject_key_identifier, "hash") ||
      X509_sign(cert, keys_->key.get(), EVP_sha256()) == 0) {
    return;
  }
  pem_ = certPem(cert);
}

TestAuthority::~TestAuthority() = default;

KeyPair TestAuthority::Issue(const CertRequest& request) const {
  if (!Ok()) return {};
  Key key(EVP_EC_gen("P-256"));
  if (!key) return {};
  // The first DNS name becomes the common name; with none, "server" is used.
  std::string commonName = request.dnsNames.empty() ? "server" : request.dnsNames.front();
  Cert cert = newCert(key.get(), commonName, request.validFrom, request.validUntil);
  if (!cert) return {};
  std::string names;
  auto addName = [&names](std::string_view kind, const std::string& value) {
    if (!names.empty()) names += ',';
    names.append(kind).append(value);
  };
  for (const std::string& dns : request.dnsNames) addName("DNS:", dns);
  for (const std::string& ip : request.ipAddresses) addName("IP:", ip);
  X509* issuer = keys_->cert.get();
  // Signed with the authority's key; the new key only goes in as the public key and out as keyPem.
  if (X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer)) != 1 ||
      (!names.empty() && !addExtension(cert.get(), issuer, NID_subject_alt_name, names)) ||
      !addExtension(cert.get(), issuer, NID_basic_constraints, "critical,CA:FALSE") ||
      !addExtension(cert.get(), issuer, NID_key_usage, "critical,digitalSignature") ||
      !addExtension(cert.get(), issuer, NID_ext_key_usage, "serverAuth") ||
      !addExtension(cert.get(), issuer, NID_subject_key_identifier, "hash") ||
      !addExtension(cert.get(), issuer, NID_authority_key_identifier, "keyid:always") ||
      X509_sign(cert.get(), keys_->key.get(), EVP_sha256()) == 0) {
    return {};
  }
  return {certPem(cert.get()), keyPem(key.get())};
}

}  // namespace ostrevane::fakes
