/*
 * Reads the proxy variables from the environment and picks one for a URL. ProxyFor skips loopback
 * hosts, chooses the variable by scheme, tests the host against the NO_PROXY list through
 * excluded, and parses the chosen value as a URL. excluded walks the comma-separated list,
 * lower-cases each entry, splits off an optional port with splitEntry and compares host suffixes.
 */
#include "net/proxy.h"

#include <cstdlib>
#include <string_view>

#include "net/ascii.h"

namespace ostrevane::net {
namespace {

std::string variable(const char* upper, const char* lowerName) {
  for (const char* name : {upper, lowerName}) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset, so the lower-case name is tried next.
    if (value != nullptr && *value != '\0') return value;
  }
  return {};
}

// One NO_PROXY entry split into host and port ("" for any port).
struct Entry {
  std::string host;
  std::string port;
};

Entry splitEntry(std::string_view entry) {
  if (entry.starts_with('[')) {
    std::size_t close = entry.find(']');
    if (close != std::string_view::npos) {
      std::string_view rest = entry.substr(close + 1);
      return {std::string(entry.substr(1, close - 1)),
              rest.starts_with(':') ? std::string(rest.substr(1)) : std::string()};
    }
  }
  std::size_t colon = entry.rfind(':');
  // More than one colon without brackets is a bare IPv6 address.
  if (colon != std::string_view::npos && entry.find(':') == colon) {
    return {std::string(entry.substr(0, colon)), std::string(entry.substr(colon + 1))};
  }
  return {std::string(entry), {}};
}

bool excluded(const Url& url, std::string_view noProxy) {
  if (TrimBlanks(noProxy) == "*") return true;
  const std::string port = std::to_string(url.port);
  while (!noProxy.empty()) {
    std::size_t comma = noProxy.find(',');
    std::string_view item = TrimBlanks(noProxy.substr(0, comma));
    noProxy.remove_prefix(comma == std::string_view::npos ? noProxy.size() : comma + 1);
    if (item.empty()) continue;
    Entry e = splitEntry(AsciiLower(item));
    if (!e.port.empty() && e.port != port) continue;
    // Dropping the star turns "*.corp" into ".corp", which matches subdomains only.
    if (e.host.starts_with("*.")) e.host.erase(0, 1);
    if (e.host.starts_with('.')) {
      if (url.host.ends_with(e.host)) return true;
    } else if (url.host == e.host || url.host.ends_with("." + e.host)) {
      return true;
    }
  }
  return false;
}

}  // namespace

ProxyEnv ProxyEnvFromProcess() {
  return {variable("HTTP_PROXY", "http_proxy"), variable("HTTPS_PROXY", "https_proxy"),
          variable("NO_PROXY", "no_proxy")};
}

std::expected<std::optional<Url>, std::string> ProxyFor(const Url& url, const ProxyEnv& env) {
  if (IsLoopbackHost(url.host)) return std::nullopt;
  const std::string& chosen = url.Secure() ? env.httpsProxy : env.httpProxy;
  if (chosen.empty() || excluded(url, env.noProxy)) return std::nullopt;
  auto proxy = ParseUrl(chosen);
  if (!proxy && chosen.find("://") == std::string::npos) proxy = ParseUrl("http://" + chosen);
  if (!proxy) return std::unexpected("bad proxy address \"" + chosen + "\": " + proxy.error());
  return std::optional<Url>(*proxy);
}

}  // namespace ostrevane::net
