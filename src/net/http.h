#pragma once
// One HTTP client for the whole program: GET requests over HTTP or HTTPS, with
// libcurl natively and WinHTTP on Windows behind the same calls.
//
// What every request gets, on both backends:
// - one deadline covering connecting, sending, every redirect and the whole body;
// - redirects (301, 302, 303, 307, 308 with a Location) followed up to kMaxRedirects,
//   each one first offered to the caller's policy when there is one;
// - gzip replies decoded; the body handed to the caller is always the decoded bytes,
//   so every size limit a caller applies counts decoded bytes;
// - the status code and reason phrase as the server sent them (the standard phrase
//   when the reply carries none);
// - only the caller's headers and the transport's own (Host, Accept-Encoding,
//   Connection): no default Accept;
// - the proxy from HTTPS_PROXY / HTTP_PROXY / NO_PROXY when one of them is set, else
//   none natively and the system's on Windows; loopback addresses never go through one.

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrevane::net {

inline constexpr int kMaxRedirects = 10;

struct Header {
  std::string name;
  std::string value;
};

struct Status {
  int code = 0;
  std::string reason;  // as sent; the standard phrase when the reply had none
  // "404 Not Found": the code, a blank and the reason (the code alone without a reason).
  std::string Line() const;
};

struct Response {
  Status status;
  std::vector<Header> headers;  // as received, in order (Content-Encoding included)
  // The first header of that name (compared without regard to ASCII case).
  std::optional<std::string_view> Find(std::string_view name) const;
};

// Asked before each redirect is followed, with the absolute address it leads to;
// false stops the request with a FailedAt::Request error.
using RedirectPolicy = std::function<bool(std::string_view url)>;

struct Request {
  std::string url;                         // absolute http:// or https:// address
  std::string userAgent;                   // sent as User-Agent when not empty
  std::vector<Header> headers;             // sent as given
  std::chrono::milliseconds timeout{20000};  // the deadline, from the call on
  RedirectPolicy allowRedirect;            // absent: every redirect is followed
};

// A request for url that asks for a JSON reply (Accept: application/json), as the
// lookup services are asked.
Request JsonRequest(std::string url, std::string userAgent, std::chrono::milliseconds timeout);

enum class FailedAt {
  Request,  // no final reply: unreachable, refused, deadline, bad address, redirect refused
  Body,     // the reply came but its body broke off (deadline, cut connection, bad gzip)
};

struct Error {
  FailedAt at = FailedAt::Request;
  bool deadline = false;  // the request's deadline passed
  std::string text;       // lower-case sentence for the log
};

// What the caller does with a reply. onResponse sees the final status and headers once
// (after redirects) and says whether to read the body; onBody then gets the decoded body
// piece by piece and returns false to stop the transfer early (no error then).
struct Receiver {
  std::function<bool(const Response&)> onResponse;
  std::function<bool(std::string_view piece)> onBody;
};

// Sends one GET and streams its reply into receiver. Gives the final response, or the
// error that ended the request. Blocks until done; safe to call from several threads.
[[nodiscard]] std::expected<Response, Error> Fetch(const Request& request, const Receiver& receiver);

struct Reply {
  Response response;
  std::string body;  // decoded, at most the limit; empty unless the status is 200
  bool cut = false;  // the body went on past the limit and was cut there
};

// Fetch that keeps the body of a 200 reply, at most limit decoded bytes.
[[nodiscard]] std::expected<Reply, Error> Get(const Request& request, std::size_t limit);

}  // namespace ostrevane::net
