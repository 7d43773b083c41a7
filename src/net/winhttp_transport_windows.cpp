// The Windows backend: synchronous WinHTTP, one session per exchange (the proxy is
// chosen per address). WinHTTP's own timeouts count per step, so each blocking step
// gets only what is left of the deadline. gzip is asked for and decoded by BodyStream,
// since WinHTTP's own decompression is not everywhere (Wine lacks it).

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "base/utf.h"
#include "net/body.h"
#include "net/proxy.h"
#include "net/transport.h"
#include "net/wire.h"

namespace ostrevane::net {
namespace {

class Handle {
 public:
  explicit Handle(HINTERNET h) : h_(h) {}
  ~Handle() {
    if (h_ != nullptr) WinHttpCloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HINTERNET h_;
};

// "%s failed (0x%08x)" with the step and the last error. A step that fails once the
// deadline is up failed for the deadline, whatever the error (Wine reports a socket
// time-out where Windows reports its own).
Error failure(FailedAt at, const char* step, Deadline deadline) {
  DWORD code = GetLastError();
  if (code == ERROR_WINHTTP_TIMEOUT || code == WSAETIMEDOUT || MillisecondsLeft(deadline) == 0) {
    return DeadlineError(at);
  }
  char text[96];
  std::snprintf(text, sizeof text, "%s failed (0x%08lx)", step, static_cast<unsigned long>(code));
  return {at, false, text};
}

int stepTimeout(Deadline deadline) {
  // WinHTTP reads 0 as "no time-out", so what is left is at least 1 ms.
  return static_cast<int>(std::clamp<long long>(MillisecondsLeft(deadline), 1, INT_MAX));
}

bool limitSteps(HINTERNET request, Deadline deadline) {
  int ms = stepTimeout(deadline);
  DWORD value = static_cast<DWORD>(ms);
  return WinHttpSetTimeouts(request, ms, ms, ms, ms) != FALSE &&
         WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &value, sizeof value) != FALSE;
}

// A session going through the proxy chosen from the environment, straight to the
// host when the environment says so, else through the system's proxy setting.
HINTERNET openSession(const Url& url, const std::wstring& agent, const ProxyEnv& env,
                      const std::optional<Url>& proxy) {
  const wchar_t* name = agent.empty() ? nullptr : agent.c_str();
  if (proxy) {
    std::wstring server = base::Widen(proxy->HostPort());
    return WinHttpOpen(name, WINHTTP_ACCESS_TYPE_NAMED_PROXY, server.c_str(), WINHTTP_NO_PROXY_BYPASS, 0);
  }
  if (env.Any() || IsLoopbackHost(url.host)) {
    return WinHttpOpen(name, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  }
  // The system's proxy setting; older systems only know the WinHTTP-wide one.
  HINTERNET session =
      WinHttpOpen(name, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
  if (session != nullptr) return session;
  return WinHttpOpen(name, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
}

// The whole head as WinHTTP keeps it: the status line, then one header per line.
std::optional<std::wstring> rawHead(HINTERNET request) {
  DWORD bytes = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &bytes,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, text.data(),
                           &bytes, WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  text.resize(bytes / sizeof(wchar_t));
  return text;
}

std::optional<Response> readHead(HINTERNET request) {
  auto raw = rawHead(request);
  if (!raw) return std::nullopt;
  std::string head = base::Narrow(*raw);
  Response response;
  bool first = true;
  for (std::size_t start = 0; start < head.size();) {
    std::size_t end = head.find("\r\n", start);
    if (end == std::string::npos) end = head.size();
    std::string_view line(head.data() + start, end - start);
    start = end + 2;
    if (first) {
      auto status = ParseStatusLine(line);
      if (!status) return std::nullopt;
      response.status = *status;
      first = false;
    } else if (auto header = ParseHeaderLine(line)) {
      response.headers.push_back(std::move(*header));
    }
  }
  if (first) return std::nullopt;
  return response;
}

std::optional<unsigned long long> contentLength(const Response& response) {
  auto value = response.Find("Content-Length");
  if (!value || value->empty()) return std::nullopt;
  unsigned long long n = 0;
  for (char c : *value) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned long long>(c - '0');
  }
  return n;
}

// Reads the body to its end, or until the receiver stops, the deadline passes or it breaks.
std::expected<void, Error> readBody(HINTERNET request, const Response& response, Deadline deadline,
                                    const Receiver& receiver) {
  const auto expected = contentLength(response);
  BodyStream body(response, receiver);
  std::vector<char> buffer(64 * 1024);
  unsigned long long received = 0;
  for (;;) {
    if (MillisecondsLeft(deadline) == 0) return std::unexpected(DeadlineError(FailedAt::Body));
    if (!limitSteps(request, deadline)) return std::unexpected(failure(FailedAt::Body, "WinHttpSetTimeouts", deadline));
    // Asking first what is there keeps a read from waiting to fill the whole buffer.
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available)) {
      return std::unexpected(failure(FailedAt::Body, "WinHttpQueryDataAvailable", deadline));
    }
    if (available == 0) break;
    DWORD read = 0;
    DWORD wanted = std::min<DWORD>(available, static_cast<DWORD>(buffer.size()));
    if (!WinHttpReadData(request, buffer.data(), wanted, &read)) {
      return std::unexpected(failure(FailedAt::Body, "WinHttpReadData", deadline));
    }
    if (read == 0) break;
    received += read;
    auto more = body.Write(std::string_view(buffer.data(), read));
    if (!more) return std::unexpected(more.error());
    if (!*more) return {};
  }
  if (expected && received < *expected) {
    return std::unexpected(Error{FailedAt::Body, false, "the connection closed before the body ended"});
  }
  return body.Finish();
}

}  // namespace

std::expected<Response, Error> RoundTrip(const Url& url, const Request& request, Deadline deadline,
                                         const Receiver& receiver) {
  const ProxyEnv env = ProxyEnvFromProcess();
  auto proxy = ProxyFor(url, env);
  if (!proxy) return std::unexpected(Error{FailedAt::Request, false, proxy.error()});
  if (MillisecondsLeft(deadline) == 0) return std::unexpected(DeadlineError(FailedAt::Request));

  Handle session(openSession(url, base::Widen(request.userAgent), env, *proxy));
  if (!session) return std::unexpected(failure(FailedAt::Request, "WinHttpOpen", deadline));
  Handle connection(WinHttpConnect(session.get(), base::Widen(url.host).c_str(), url.port, 0));
  if (!connection) return std::unexpected(failure(FailedAt::Request, "WinHttpConnect", deadline));
  const DWORD flags =
      (url.Secure() ? WINHTTP_FLAG_SECURE : 0) | WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
  Handle exchange(WinHttpOpenRequest(connection.get(), L"GET", base::Widen(url.target).c_str(), nullptr,
                                     WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, flags));
  if (!exchange) return std::unexpected(failure(FailedAt::Request, "WinHttpOpenRequest", deadline));
  HINTERNET h = exchange.get();

  DWORD disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
  if (!WinHttpSetOption(h, WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled)) {
    return std::unexpected(failure(FailedAt::Request, "WinHttpSetOption(features)", deadline));
  }
  std::wstring lines = L"Accept-Encoding: gzip\r\n";
  for (const Header& header : request.headers) lines += base::Widen(header.name + ": " + header.value) + L"\r\n";
  if (!WinHttpAddRequestHeaders(h, lines.c_str(), static_cast<DWORD>(-1),
                                WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
    return std::unexpected(failure(FailedAt::Request, "WinHttpAddRequestHeaders", deadline));
  }

  if (!limitSteps(h, deadline)) return std::unexpected(failure(FailedAt::Request, "WinHttpSetTimeouts", deadline));
  if (!WinHttpSendRequest(h, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
    return std::unexpected(failure(FailedAt::Request, "WinHttpSendRequest", deadline));
  }
  if (!limitSteps(h, deadline)) return std::unexpected(failure(FailedAt::Request, "WinHttpSetTimeouts", deadline));
  if (!WinHttpReceiveResponse(h, nullptr)) return std::unexpected(failure(FailedAt::Request, "WinHttpReceiveResponse", deadline));

  auto response = readHead(h);
  if (!response) return std::unexpected(Error{FailedAt::Request, false, "unreadable reply head"});
  if (receiver.onResponse && !receiver.onResponse(*response)) return std::move(*response);
  auto body = readBody(h, *response, deadline, receiver);
  if (!body) return std::unexpected(body.error());
  return std::move(*response);
}

}  // namespace ostrevane::net
