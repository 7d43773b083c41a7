/*
 * Checks ProxyFor, which takes a parsed address and a ProxyEnv and returns a proxy address, or
 * none for a direct connection. That answer comes wrapped in a result that fails when the
 * configured proxy cannot be used. The rows show that a ProxyEnv holds an HTTP proxy, an HTTPS
 * proxy and an exclusion list, in that order. The table covers which proxy each scheme takes, how
 * a proxy written without scheme or port is read, how the exclusion list matches, and loopback
 * hosts, which stay direct.
 */
#include "net/proxy.h"

#include <gtest/gtest.h>

namespace ostrevane::net {
namespace {

TEST(ProxyFor, ChoosesFromTheEnvironment) {
  struct Row {
    const char* name;
    const char* address;
    ProxyEnv env;
    const char* proxy;  // host:port, or nullptr for a direct connection
  };
  // Both proxies are set and nothing is excluded, so the loopback rows show that loopback hosts
  // are left direct even then.
  const ProxyEnv both{"http://plain:3128", "http://secure:3129", ""};
  const Row rows[] = {
      {"nothing set", "https://example.com/", {}, nullptr},
      {"https uses HTTPS_PROXY", "https://example.com/", both, "secure:3129"},
      {"http uses HTTP_PROXY", "http://example.com/", both, "plain:3128"},
      {"https never falls back to HTTP_PROXY", "https://example.com/", {"http://plain:3128", "", ""}, nullptr},
      {"no scheme means http", "https://example.com/", {"", "secure:8080", ""}, "secure:8080"},
      {"default proxy port", "https://example.com/", {"", "http://secure", ""}, "secure:80"},
      {"star excludes all", "https://example.com/", {"", "secure:1", "*"}, nullptr},
      {"exact host", "https://example.com/", {"", "secure:1", "other.org, example.com"}, nullptr},
      {"host covers subdomains", "https://www.example.com/", {"", "secure:1", "example.com"}, nullptr},
      {"no partial label match", "https://notexample.com/", {"", "secure:1", "example.com"}, "secure:1"},
      {"leading dot: subdomains only", "https://example.com/", {"", "secure:1", ".example.com"}, "secure:1"},
      {"leading dot matches subdomain", "https://a.example.com/", {"", "secure:1", ".example.com"}, nullptr},
      {"star-dot form", "https://a.example.com/", {"", "secure:1", "*.example.com"}, nullptr},
      {"case ignored", "https://WWW.Example.com/", {"", "secure:1", "EXAMPLE.COM"}, nullptr},
      {"matching port", "https://example.com/", {"", "secure:1", "example.com:443"}, nullptr},
      {"other port", "https://example.com/", {"", "secure:1", "example.com:8443"}, "secure:1"},
      {"IP address", "http://10.1.2.3:8000/", {"plain:1", "", "10.1.2.3"}, nullptr},
      {"loopback never proxied", "http://127.0.0.1:5000/", both, nullptr},
      {"localhost never proxied", "https://localhost/", both, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every address in the table must parse, since the parse result is dereferenced unchecked; a
    // failed outer result means an unusable setting, an empty inner value a direct connection.
    auto proxy = ProxyFor(*ParseUrl(row.address), row.env);
    ASSERT_TRUE(proxy) << proxy.error();
    if (row.proxy == nullptr) {
      EXPECT_FALSE(*proxy);
    } else {
      ASSERT_TRUE(*proxy);
      EXPECT_EQ((*proxy)->HostPort(), row.proxy);
    }
  }
}

TEST(ProxyFor, AnUnusableProxyIsAnErrorNotADirectConnection) {
  auto proxy = ProxyFor(*ParseUrl("https://example.com/"), {"", "socks5://proxy:1080", ""});
  EXPECT_FALSE(proxy);
}

}  // namespace
}  // namespace ostrevane::net
