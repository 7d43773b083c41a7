#pragma once
// Addresses as the HTTP client needs them: split into parts, resolved against the
// address a redirect came from, and escaped piece by piece.

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace ostrevane::net {

struct Url {
  std::string scheme;  // "http" or "https", lower case
  std::string userinfo;  // "user:password" before an "@", as written; usually empty
  std::string host;    // lower case; an IPv6 literal without its brackets
  std::uint16_t port = 0;  // the scheme's default when the address names none
  std::string target;  // path and query as sent in the request line ("/" at least); no fragment

  bool Secure() const { return scheme == "https"; }
  // "host:port", with brackets around an IPv6 literal.
  std::string HostPort() const;
};

// Splits an absolute http:// or https:// address; anything else is an error.
[[nodiscard]] std::expected<Url, std::string> ParseUrl(std::string_view address);

// The absolute address that reference (a Location value) names when read against base,
// by the rules of RFC 3986 section 5.2.
[[nodiscard]] std::expected<std::string, std::string> ResolveReference(std::string_view base,
                                                                      std::string_view reference);

// localhost, 127.0.0.0/8 and ::1.
bool IsLoopbackHost(std::string_view host);

// s escaped as one path segment: every byte but letters, digits, - _ . ~ and
// $ & + : = @ becomes %XX in upper-case hexadecimal (a blank %20, a slash %2F).
std::string PathSegmentEscape(std::string_view s);
// s escaped as a query value: a blank becomes +, every byte but letters, digits
// and - _ . ~ becomes %XX.
std::string QueryEscape(std::string_view s);

}  // namespace ostrevane::net
