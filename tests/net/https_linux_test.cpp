// HTTPS through the native backend against a loopback TLS server whose certificates are
// made for the test: a good certificate is accepted, and a certificate for another name,
// an expired one and one from an authority the client does not trust are each refused
// with an error that says so, the request never going out as plain HTTP instead.

#include <gtest/gtest.h>

#include <string>

#include "fakes/http_server.h"
#include "fakes/test_certs.h"
#include "fakes/tls_server.h"
#include "net/http.h"
#include "net/trust.h"

namespace ostrevane::net {
namespace {

using namespace std::chrono_literals;

class HttpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes::ClearProxyVariables();
    ASSERT_TRUE(authority.Ok());
    TrustOnlyForTests(authority.Pem());
  }
  void TearDown() override { TrustOnlyForTests(""); }

  static Request request(std::string url) {
    Request r;
    r.url = std::move(url);
    r.timeout = 10s;
    return r;
  }

  fakes::TestAuthority authority{"Ostrevane Test Authority"};
};

TEST_F(HttpsTest, AGoodCertificateIsAccepted) {
  fakes::TlsServer server(authority.Issue({}));
  ASSERT_TRUE(server.Listening());
  for (const char* host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    auto reply = Get(request(server.Url("/api/dump/1", host)), 1024);
    ASSERT_TRUE(reply) << reply.error().text;
    EXPECT_EQ(reply->response.status.code, 200);
    EXPECT_EQ(reply->body, "over TLS");
  }
  EXPECT_EQ(server.SecureRequests(), 2);
  EXPECT_EQ(server.PlainRequests(), 0);
}

TEST_F(HttpsTest, BadCertificatesAreRefusedWithAClearError) {
  fakes::TestAuthority stranger("Unknown Authority");
  ASSERT_TRUE(stranger.Ok());
  struct Case {
    const char* name;
    fakes::KeyPair identity;
    const char* says;  // part of the error text
  } cases[] = {
      {"a certificate for another name",
       authority.Issue({.dnsNames = {"elsewhere.example"}, .ipAddresses = {}}), "host name '127.0.0.1'"},
      {"an expired certificate", authority.Issue({.validFrom = -48h, .validUntil = -24h}), "expired"},
      {"a certificate not yet valid", authority.Issue({.validFrom = 24h, .validUntil = 48h}), "not yet valid"},
      {"a certificate from an unknown authority", stranger.Issue({}), "issuer certificate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.identity.certPem.empty());
    fakes::TlsServer server(c.identity);
    ASSERT_TRUE(server.Listening());
    auto reply = Get(request(server.Url("/api/dump/1")), 1024);
    ASSERT_FALSE(reply) << "the request succeeded";
    EXPECT_EQ(reply.error().at, FailedAt::Request);
    EXPECT_FALSE(reply.error().deadline);
    EXPECT_NE(reply.error().text.find(c.says), std::string::npos) << reply.error().text;
    EXPECT_TRUE(reply.error().text.starts_with("the server's certificate was refused: ")) << reply.error().text;
    EXPECT_EQ(server.Handshakes(), 1);
    EXPECT_EQ(server.SecureRequests(), 0);
    EXPECT_EQ(server.PlainRequests(), 0) << "fell back to plain HTTP";
  }
}

// Without the test's authority only the system's are trusted, and they do not know it.
TEST_F(HttpsTest, TheSystemAuthoritiesDoNotKnowATestCertificate) {
  fakes::TlsServer server(authority.Issue({}));
  ASSERT_TRUE(server.Listening());
  TrustOnlyForTests("");
  auto reply = Get(request(server.Url("/")), 1024);
  ASSERT_FALSE(reply);
  EXPECT_TRUE(reply.error().text.starts_with("the server's certificate was refused: ")) << reply.error().text;
  EXPECT_EQ(server.PlainRequests(), 0);
}

// A server that speaks plain HTTP on an https address is not talked to in plain HTTP.
TEST_F(HttpsTest, APlainServerOnAnHttpsAddressIsAnError) {
  fakes::HttpServer plain([](const fakes::RecordedRequest&) { return fakes::Text("HTTP/1.1 200 OK", "plain"); });
  ASSERT_TRUE(plain.Listening());
  Request r = request("https://127.0.0.1:" + std::to_string(plain.Port()) + "/");
  r.timeout = 1s;  // the plain server waits for a request head that never comes
  auto reply = Get(r, 1024);
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().at, FailedAt::Request);
  EXPECT_TRUE(plain.Requests().empty());
}

}  // namespace
}  // namespace ostrevane::net
