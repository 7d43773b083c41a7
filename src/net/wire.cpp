/*
 * Turns the text lines of an HTTP reply head into Status and Header values, with the small helpers
 * callers need around them. ParseStatusLine reads the code and reason, and when the line carries
 * no reason it takes one from StandardReason, which scans the kReasons table. Header names are
 * kept as sent, so comparisons go through SameHeaderName.
 */
#include "net/wire.h"

#include <charconv>
#include <utility>

#include "net/ascii.h"

namespace ostrevane::net {
namespace {

// Status codes paired with their reason phrases, searched in order by StandardReason; a code
// missing here gets an empty phrase.
constexpr std::pair<int, std::string_view> kReasons[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {102, "Processing"},
    {103, "Early Hints"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {207, "Multi-Status"},
    {208, "Already Reported"},
    {226, "IM Used"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {308, "Permanent Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Timeout"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Request Entity Too Large"},
    {414, "Request URI Too Long"},
    {415, "Unsupported Media Type"},
    {416, "Requested Range Not Satisfiable"},
    {417, "Expectation Failed"},
    {418, "I'm a teapot"},
    {421, "Misdirected Request"},
    {422, "Unprocessable Entity"},
    {423, "Locked"},
    {424, "Failed Dependency"},
    {425, "Too Early"},
    {426, "Upgrade Required"},
    {428, "Precondition Required"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Timeout"},
    {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"},
    {507, "Insufficient Storage"},
    {508, "Loop Detected"},
    {510, "Not Extended"},
    {511, "Network Authentication Required"},
};

}  // namespace

std::string_view StandardReason(int code) {
  for (const auto& [value, text] : kReasons) {
    if (value == code) return text;
  }
  return {};
}

std::optional<Status> ParseStatusLine(std::string_view line) {
  line = TrimBlanks(line);
  // Any version after the prefix is accepted, so both "HTTP/1.1" and "HTTP/2" pass.
  if (!line.starts_with("HTTP/")) return std::nullopt;
  std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  std::string_view rest = line.substr(blank + 1);
  int code = 0;
  auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
  // Exactly three digits are required: in "HTTP/1.1 2000" parsing stops after four characters and
  // the line is refused, and "-99" fails the lower bound.
  if (ec != std::errc() || end != rest.data() + 3 || code < 100) return std::nullopt;
  rest.remove_prefix(3);
  // The digits must end the line or be followed by a blank, so "200x" fails.
  if (!rest.empty() && rest[0] != ' ') return std::nullopt;
  Status status{code, std::string(TrimBlanks(rest))};
  // "HTTP/2 200" leaves rest empty, so the reason becomes "OK"; an unknown code such as 299 keeps
  // an empty reason.
  if (status.reason.empty()) status.reason = std::string(StandardReason(code));
  return status;
}

std::optional<Header> ParseHeaderLine(std::string_view line) {
  std::size_t colon = line.find(':');
  // A missing colon or an empty name (": value") gives no header; the value may be empty.
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string_view name = line.substr(0, colon);
  // A blank or tab in the name, as in "Host : x", makes the line invalid rather than being
  // trimmed.
  if (name.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
  return Header{std::string(name), std::string(TrimBlanks(line.substr(colon + 1)))};
}

bool SameHeaderName(std::string_view a, std::string_view b) {
  // Different lengths settle it early and keep the index loop within both views.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// 300, 304 and 305 are not counted as redirects.
bool IsRedirect(int code) { return code == 301 || code == 302 || code == 303 || code == 307 || code == 308; }

}  // namespace ostrevane::net
