// The native backend: one libcurl easy handle per exchange. gzip is asked for and
// decoded by BodyStream, as on Windows; libcurl passes the body on as it came.

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <optional>

#include "net/body.h"
#include "net/proxy.h"
#include "net/transport.h"
#include "net/trust.h"
#include "net/wire.h"

namespace ostrevane::net {
namespace {

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;

// What the callbacks of one exchange share.
struct Exchange {
  const Receiver& receiver;
  Response response;
  bool head = false;     // the final head is in and was handed over
  bool stopped = false;  // a callback ended the transfer on purpose
  std::optional<BodyStream> body;
  std::optional<Error> broken;  // the body could not be decoded
};

std::string_view withoutLineBreak(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return line;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
  auto& x = *static_cast<Exchange*>(user);
  const size_t n = size * count;
  if (x.head) return n;  // trailers after a chunked body
  std::string_view line = withoutLineBreak(std::string_view(data, n));
  if (line.starts_with("HTTP/")) {
    x.response = {};
    if (auto status = ParseStatusLine(line)) x.response.status = *status;
    return n;
  }
  if (!line.empty()) {
    if (auto header = ParseHeaderLine(line)) x.response.headers.push_back(std::move(*header));
    return n;
  }
  if (x.response.status.code < 200) {
    x.response = {};  // the end of an interim 1xx head
    return n;
  }
  x.head = true;
  if (x.receiver.onResponse && !x.receiver.onResponse(x.response)) {
    x.stopped = true;
    return 0;
  }
  x.body.emplace(x.response, x.receiver);
  return n;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto& x = *static_cast<Exchange*>(user);
  const size_t n = size * count;
  if (!x.body) return 0;
  auto more = x.body->Write(std::string_view(data, n));
  if (!more) {
    x.broken = more.error();
    return 0;
  }
  if (!*more) {
    x.stopped = true;
    return 0;
  }
  return n;
}

void appendHeader(List& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list.get(), line.c_str());
  if (grown != nullptr) {
    (void)list.release();
    list.reset(grown);
  }
}

// libcurl's sentences start with a capital; ours are lower case. A leading word in
// capitals ("SSL") is lowered whole.
std::string sentence(const char* text) {
  std::string s = text;
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  std::size_t end = 0;
  while (end < s.size() && upper(s[end])) ++end;
  if (end > 1 && end < s.size() && (s[end] >= 'a' && s[end] <= 'z')) end = 1;  // "Couldn't": one capital
  for (std::size_t i = 0; i < end; ++i) s[i] = static_cast<char>(s[i] - 'A' + 'a');
  return s;
}

}  // namespace

std::expected<Response, Error> RoundTrip(const Url& url, const Request& request, Deadline deadline,
                                         const Receiver& receiver) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  auto proxy = ProxyFor(url, ProxyEnvFromProcess());
  if (!proxy) return std::unexpected(Error{FailedAt::Request, false, proxy.error()});
  const long long left = MillisecondsLeft(deadline);
  if (left == 0) return std::unexpected(DeadlineError(FailedAt::Request));

  Easy curl(curl_easy_init());
  if (!curl) return std::unexpected(Error{FailedAt::Request, false, "couldn't start libcurl"});
  CURL* c = curl.get();

  List headers;
  bool ownAccept = false;
  bool ownEncoding = false;
  for (const Header& h : request.headers) {
    ownAccept = ownAccept || SameHeaderName(h.name, "Accept");
    ownEncoding = ownEncoding || SameHeaderName(h.name, "Accept-Encoding");
    // libcurl sends "Name;" as a header with an empty value.
    appendHeader(headers, h.value.empty() ? h.name + ";" : h.name + ": " + h.value);
  }
  if (!ownAccept) appendHeader(headers, "Accept:");  // drops libcurl's default "Accept: */*"
  if (!ownEncoding) appendHeader(headers, "Accept-Encoding: gzip");

  const std::string address = url.scheme + "://" + url.HostPort() + url.target;
  std::string proxyAddress;
  if (*proxy) {
    const Url& p = **proxy;
    proxyAddress = p.scheme + "://" + (p.userinfo.empty() ? "" : p.userinfo + "@") + p.HostPort();
  }
  char errorText[CURL_ERROR_SIZE] = {};
  Exchange x{receiver, {}};

  curl_easy_setopt(c, CURLOPT_URL, address.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(left));
  curl_easy_setopt(c, CURLOPT_PROXY, proxyAddress.c_str());  // "" means a direct connection
  curl_easy_setopt(c, CURLOPT_NOPROXY, "");                  // the choice above is final
  curl_easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  if (!request.userAgent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &x);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &x);
  // HTTPS always checks the server's certificate and name; there is no way around it.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  const std::string authorities = TestAuthorities();
  if (!authorities.empty()) {
    curl_blob blob{const_cast<char*>(authorities.data()), authorities.size(), CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
  }

  CURLcode rc = curl_easy_perform(c);
  if (x.broken) return std::unexpected(*x.broken);
  if (x.stopped && rc == CURLE_WRITE_ERROR) return std::move(x.response);
  if (rc == CURLE_OK && x.head) {
    if (auto whole = x.body->Finish(); !whole) return std::unexpected(whole.error());
    return std::move(x.response);
  }

  const FailedAt at = x.head ? FailedAt::Body : FailedAt::Request;
  if (rc == CURLE_OPERATION_TIMEDOUT) return std::unexpected(DeadlineError(at));
  if (rc == CURLE_OK) return std::unexpected(Error{at, false, "the server sent no reply"});
  std::string detail = sentence(errorText[0] != '\0' ? errorText : curl_easy_strerror(rc));
  if (rc == CURLE_PEER_FAILED_VERIFICATION) {
    return std::unexpected(Error{at, false, "the server's certificate was refused: " + detail});
  }
  if (rc == CURLE_SSL_CONNECT_ERROR) {
    return std::unexpected(Error{at, false, "the secure connection failed: " + detail});
  }
  return std::unexpected(Error{at, false, detail});
}

}  // namespace ostrevane::net
