/*
 * Parses and builds addresses by cutting a string into its URI parts with split and gluing them
 * back with join. ParseUrl checks the parts of an absolute http or https address and fills a Url.
 * ResolveReference combines a reference with a base through merge and removeDotSegments. The
 * escape functions percent-encode byte by byte through isUnreserved and appendEscaped.
 */
#include "net/url.h"

#include <charconv>
#include <optional>

#include "net/ascii.h"

namespace ostrevane::net {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The five parts of a URI reference (RFC 3986 appendix B); absent parts are nullopt.
struct Parts {
  std::optional<std::string> scheme;
  std::optional<std::string> authority;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

Parts split(std::string_view s) {
  Parts p;
  std::size_t colon = s.find_first_of(":/?#");
  // A colon ends a scheme only when it comes before any / ? # and the text starts with a letter,
  // so "/a:b" and "?x:y" have no scheme.
  if (colon != std::string_view::npos && colon > 0 && s[colon] == ':' && isAlpha(s[0])) {
    p.scheme = std::string(s.substr(0, colon));
    s.remove_prefix(colon + 1);
  }
  if (s.starts_with("//")) {
    s.remove_prefix(2);
    std::size_t end = s.find_first_of("/?#");
    p.authority = std::string(s.substr(0, end));
    s.remove_prefix(end == std::string_view::npos ? s.size() : end);
  }
  // The fragment is cut off before the query is looked for, so a '?' after '#' stays in the
  // fragment.
  std::size_t hash = s.find('#');
  if (hash != std::string_view::npos) {
    p.fragment = std::string(s.substr(hash + 1));
    s = s.substr(0, hash);
  }
  std::size_t question = s.find('?');
  if (question != std::string_view::npos) {
    p.query = std::string(s.substr(question + 1));
    s = s.substr(0, question);
  }
  p.path = std::string(s);
  return p;
}

std::string join(const Parts& p) {
  std::string out;
  if (p.scheme) out += *p.scheme + ":";
  if (p.authority) out += "//" + *p.authority;
  out += p.path;
  if (p.query) out += "?" + *p.query;
  if (p.fragment) out += "#" + *p.fragment;
  return out;
}

// RFC 3986 section 5.2.4.
std::string removeDotSegments(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.remove_prefix(3);
    } else if (in.starts_with("./")) {
      in.remove_prefix(2);
    } else if (in.starts_with("/./")) {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../") || in == "/..") {
      in = in.size() == 3 ? std::string_view("/") : in.substr(3);
      // A "/.." drops the last segment already in out: with out "/a/b" and in "/../c", out becomes
      // "/a" and in becomes "/c", which gives "/a/c".
      std::size_t last = out.rfind('/');
      out.erase(last == std::string::npos ? 0 : last);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      // Moves one segment, with its leading slash, from in to out, stopping before the next slash.
      std::size_t next = in.find('/', in[0] == '/' ? 1 : 0);
      std::size_t take = next == std::string_view::npos ? in.size() : next;
      out += in.substr(0, take);
      in.remove_prefix(take);
    }
  }
  return out;
}

std::string merge(const Parts& base, std::string_view path) {
  std::string merged;
  if (base.authority && base.path.empty()) {
    merged = "/";
  } else if (std::size_t slash = base.path.rfind('/'); slash != std::string::npos) {
    merged = base.path.substr(0, slash + 1);
  }
  merged.append(path);
  return merged;
}

bool isUnreserved(unsigned char c) {
  return isAlpha(static_cast<char>(c)) || isDigit(static_cast<char>(c)) || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

void appendEscaped(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

std::string Url::HostPort() const {
  std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return name + ":" + std::to_string(port);
}

std::expected<Url, std::string> ParseUrl(std::string_view address) {
  for (char c : address) {
    // The target built from these bytes goes into the request line, so blanks and control bytes
    // are refused before any splitting.
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
      return std::unexpected("the address holds a blank or a control character");
    }
  }
  Parts parts = split(address);
  if (!parts.scheme || !parts.authority) return std::unexpected("not an absolute address: " + std::string(address));
  Url url;
  url.scheme = AsciiLower(*parts.scheme);
  if (url.scheme != "http" && url.scheme != "https") {
    return std::unexpected("unsupported scheme \"" + url.scheme + "\"");
  }
  std::string_view authority = *parts.authority;
  if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
    url.userinfo = std::string(authority.substr(0, at));
    authority.remove_prefix(at + 1);
  }

  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with("[")) {
    std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::unexpected("unclosed [ in the address's host");
    host = authority.substr(1, close - 1);
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return std::unexpected("unexpected text after the address's host");
      port = rest.substr(1);
    }
  } else if (std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    port = authority.substr(colon + 1);
  }
  if (host.empty()) return std::unexpected("the address has no host");
  url.host = AsciiLower(host);
  url.port = url.Secure() ? 443 : 80;
  if (!port.empty()) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars must take the whole text, so "80x", "0" and "70000" are all refused.
    if (ec != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
      return std::unexpected("bad port \"" + std::string(port) + "\"");
    }
    url.port = static_cast<std::uint16_t>(value);
  }
  url.target = parts.path.empty() ? "/" : parts.path;
  if (parts.query) url.target += "?" + *parts.query;
  return url;
}

std::expected<std::string, std::string> ResolveReference(std::string_view base, std::string_view reference) {
  Parts b = split(base);
  if (!b.scheme) return std::unexpected("not an absolute address: " + std::string(base));
  Parts r = split(reference);
  Parts t;
  // A reference with its own scheme stands alone; one with only an authority takes just the base's
  // scheme.
  if (r.scheme) {
    t = r;
    t.path = removeDotSegments(r.path);
  } else {
    if (r.authority) {
      t.authority = r.authority;
      t.path = removeDotSegments(r.path);
      t.query = r.query;
    } else {
      // An empty path, as in "?x" or "#f", keeps the base path and, unless the reference brings
      // its own query, the base query.
      if (r.path.empty()) {
        t.path = b.path;
        t.query = r.query ? r.query : b.query;
      } else {
        t.path = removeDotSegments(r.path.starts_with('/') ? r.path : merge(b, r.path));
        t.query = r.query;
      }
      t.authority = b.authority;
    }
    t.scheme = b.scheme;
  }
  // The fragment always comes from the reference, so a base fragment is never carried over.
  t.fragment = r.fragment;
  return join(t);
}

bool IsLoopbackHost(std::string_view host) {
  std::string h = AsciiLower(host);
  if (h == "localhost" || h == "::1") return true;
  if (!h.starts_with("127.")) return false;
  // A dotted quad of four numbers 0..255.
  std::string_view rest = h;
  for (int part = 0; part < 4; ++part) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    if (ec != std::errc() || end == rest.data() || value > 255) return false;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.data()));
    if (part < 3) {
      if (!rest.starts_with('.')) return false;
      rest.remove_prefix(1);
    }
  }
  return rest.empty();
}

std::string PathSegmentEscape(std::string_view s) {
  std::string out;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    // Besides unreserved bytes, this keeps a few that may stand inside a segment. It escapes '/'
    // so the value stays one segment, and '?' and '#' so it can't end the path: "a b/c" becomes
    // "a%20b%2Fc".
    bool keep = isUnreserved(c) || c == '$' || c == '&' || c == '+' || c == ':' || c == '=' || c == '@';
    if (keep) {
      out += ch;
    } else {
      appendEscaped(out, c);
    }
  }
  return out;
}

std::string QueryEscape(std::string_view s) {
  std::string out;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (isUnreserved(c)) {
      out += ch;
    } else if (c == ' ') {
      out += '+';
    } else {
      appendEscaped(out, c);
    }
  }
  return out;
}

}  // namespace ostrevane::net
