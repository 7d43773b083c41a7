#pragma once
// Which proxy a request goes through, from the usual environment variables:
// HTTPS_PROXY for https addresses, HTTP_PROXY for http ones (each also in lower case),
// and NO_PROXY: "*", or a comma-separated list of host names (each also matching its
// subdomains; a leading "." matches subdomains only) and IP addresses, each with an
// optional ":port". Loopback hosts never use a proxy.

#include <expected>
#include <optional>
#include <string>

#include "net/url.h"

namespace ostrevane::net {

struct ProxyEnv {
  std::string httpProxy;   // HTTP_PROXY
  std::string httpsProxy;  // HTTPS_PROXY
  std::string noProxy;     // NO_PROXY

  // At least one of the three is set (then the system's own setting is not used).
  bool Any() const { return !httpProxy.empty() || !httpsProxy.empty() || !noProxy.empty(); }
};

// The three variables of this process (the upper-case name first, then the lower-case one).
ProxyEnv ProxyEnvFromProcess();

// The proxy for url ("http://" assumed when the variable has no scheme), or none for a
// direct connection. A proxy variable that names no usable address is an error, so that
// the request fails instead of leaving the proxy out.
[[nodiscard]] std::expected<std::optional<Url>, std::string> ProxyFor(const Url& url, const ProxyEnv& env);

}  // namespace ostrevane::net
