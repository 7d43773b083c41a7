/*
 * Checks the address helpers. ParseUrl splits an absolute http or https address into a lower-cased
 * scheme and host, a port defaulted from the scheme and a request target, and refuses what cannot
 * be sent. HostPort rebuilds host and port, and ResolveReference resolves a reference against an
 * absolute base. IsLoopbackHost recognises loopback names, and two escapers encode text for a path
 * segment or for a query value.
 */
#include "net/url.h"

#include <gtest/gtest.h>

namespace ostrevane::net {
namespace {

TEST(ParseUrl, SplitsAddresses) {
  struct Row {
    const char* name;
    const char* address;
    const char* scheme;
    const char* host;
    int port;
    const char* target;
  };
  const Row rows[] = {
      {"https default port", "https://www.spansh.co.uk/api/dump/1", "https", "www.spansh.co.uk", 443, "/api/dump/1"},
      {"http default port", "http://example.com", "http", "example.com", 80, "/"},
      {"explicit port and query", "http://127.0.0.1:8080/a/b?x=1&y=2", "http", "127.0.0.1", 8080, "/a/b?x=1&y=2"},
      {"fragment dropped", "https://h/p?q#frag", "https", "h", 443, "/p?q"},
      {"upper-case scheme and host", "HTTPS://Example.COM/Path", "https", "example.com", 443, "/Path"},
      {"IPv6 literal", "http://[::1]:81/x", "http", "::1", 81, "/x"},
      {"user info skipped", "http://u:p@h:3128", "http", "h", 3128, "/"},
      {"query without path", "http://h?a=1", "http", "h", 80, "/?a=1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto url = ParseUrl(row.address);
    ASSERT_TRUE(url) << url.error();
    EXPECT_EQ(url->scheme, row.scheme);
    EXPECT_EQ(url->host, row.host);
    EXPECT_EQ(url->port, row.port);
    EXPECT_EQ(url->target, row.target);
  }
}

TEST(ParseUrl, RefusesWhatItCannotSend) {
  // Refused: other schemes, addresses without a scheme, an empty host, ports outside 1 to 65535 or
  // holding non-digits, an unclosed IPv6 bracket, and a space or line break in the target.
  for (const char* address : {"ftp://h/x", "/relative/path", "h:80/x", "http://", "http://h:0/", "http://h:65536/",
                              "http://h:8x/", "http://[::1/", "http://h/a b", "http://h/\n"}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(ParseUrl(address));
  }
}

TEST(Url, HostPortBracketsIPv6) {
  // The host is stored without brackets, as the IPv6 row above shows, and HostPort puts them back
  // so the port's colon stays apart from the address's own.
  EXPECT_EQ(ParseUrl("http://[::1]/")->HostPort(), "[::1]:80");
  EXPECT_EQ(ParseUrl("https://h/")->HostPort(), "h:443");
}

// The examples of RFC 3986 section 5.4 and a few Location forms seen in practice.
TEST(ResolveReference, FollowsTheRfcExamples) {
  const char* base = "http://a/b/c/d;p?q";
  struct Row {
    const char* reference;
    const char* expected;
  };
  const Row rows[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {";x", "http://a/b/c/;x"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"./", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../g", "http://a/g"},
      {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {"..g", "http://a/b/c/..g"},
      {"./../g", "http://a/b/g"},
      {"g/./h", "http://a/b/c/g/h"},
      {"g/../h", "http://a/b/c/h"},
      {"https://other.example/x?y", "https://other.example/x?y"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reference);
    auto resolved = ResolveReference(base, row.reference);
    ASSERT_TRUE(resolved) << resolved.error();
    EXPECT_EQ(*resolved, row.expected);
  }
  // A base with no path resolves as if its path were "/", and its port is kept.
  EXPECT_EQ(*ResolveReference("http://h:81", "next"), "http://h:81/next");
  EXPECT_FALSE(ResolveReference("/not/absolute", "x"));
}

TEST(IsLoopbackHost, KnowsTheLoopbackNames) {
  for (const char* host : {"localhost", "LocalHost", "127.0.0.1", "127.1.2.3", "::1"}) {
    SCOPED_TRACE(host);
    EXPECT_TRUE(IsLoopbackHost(host));
  }
  for (const char* host : {"127.0.0.1.example.com", "128.0.0.1", "127.0.0", "127.0.0.256", "localhost.example", ""}) {
    SCOPED_TRACE(host);
    EXPECT_FALSE(IsLoopbackHost(host));
  }
}

TEST(Escape, PathSegmentAndQueryValue) {
  struct Row {
    const char* input;
    const char* segment;
    const char* query;
  };
  // Segment escaping keeps & = + : @ $ and turns a space into %20. Query escaping encodes those
  // same characters and writes a space as +, so none of them can split or change a query. Both
  // escape / ? # ; , and %, keep - _ . ~, and escape each byte above ASCII on its own.
  const Row rows[] = {
      {"Sol", "Sol", "Sol"},
      {"Col 285 Sector AB-C d1/2", "Col%20285%20Sector%20AB-C%20d1%2F2", "Col+285+Sector+AB-C+d1%2F2"},
      {"a&b=c+d:e@f$", "a&b=c+d:e@f$", "a%26b%3Dc%2Bd%3Ae%40f%24"},
      {"x?y#z;w,v", "x%3Fy%23z%3Bw%2Cv", "x%3Fy%23z%3Bw%2Cv"},
      {"-_.~", "-_.~", "-_.~"},
      {"100%", "100%25", "100%25"},
      {"\xC3\xA9", "%C3%A9", "%C3%A9"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(PathSegmentEscape(row.input), row.segment);
    EXPECT_EQ(QueryEscape(row.input), row.query);
  }
}

}  // namespace
}  // namespace ostrevane::net
