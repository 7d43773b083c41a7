/*
 * Builds the public calls on top of RoundTrip. Fetch fixes one deadline and then loops over hops,
 * wrapping the caller's Receiver so that a redirect with a Location is caught instead of shown to
 * the caller. Each caught location is resolved against the current address, checked against
 * kMaxRedirects and the caller's policy, and fetched next. Get puts a size-capped body buffer on
 * top of Fetch.
 */
#include "net/http.h"

#include <algorithm>
#include <utility>

#include "net/transport.h"
#include "net/wire.h"

namespace ostrevane::net {

Request JsonRequest(std::string url, std::string userAgent, std::chrono::milliseconds timeout) {
  Request request;
  request.url = std::move(url);
  request.userAgent = std::move(userAgent);
  request.headers = {{"Accept", "application/json"}};
  request.timeout = timeout;
  return request;
}

std::string Status::Line() const { return reason.empty() ? std::to_string(code) : std::to_string(code) + " " + reason; }

std::optional<std::string_view> Response::Find(std::string_view name) const {
  for (const Header& h : headers) {
    if (SameHeaderName(h.name, name)) return h.value;
  }
  return std::nullopt;
}

long long MillisecondsLeft(Deadline deadline) {
  // Rounding up turns 0.2 ms left into 1 ms, so the result is 0 only once the deadline has passed;
  // max clamps a passed deadline to 0.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return std::max<long long>(0, left.count());
}

Error DeadlineError(FailedAt at) {
  return {at, true, at == FailedAt::Request ? "no reply before the deadline" : "the body did not arrive before the deadline"};
}

std::expected<Response, Error> Fetch(const Request& request, const Receiver& receiver) {
  const Deadline deadline = std::chrono::steady_clock::now() + request.timeout;
  std::string address = request.url;
  for (int redirects = 0;; ++redirects) {
    auto url = ParseUrl(address);
    if (!url) return std::unexpected(Error{FailedAt::Request, false, url.error()});

    std::optional<std::string> location;
    Receiver hop{
        [&](const Response& response) {
          if (IsRedirect(response.status.code)) {
            if (auto where = response.Find("Location"); where && !where->empty()) {
              location = std::string(*where);
              // Returning false makes RoundTrip skip the redirect's body; the location being set
              // then tells the loop to follow it.
              return false;
            }
          }
          return receiver.onResponse ? receiver.onResponse(response) : true;
        },
        receiver.onBody,
    };
    auto response = RoundTrip(*url, request, deadline, hop);
    if (!response || !location) return response;

    // redirects runs 0..10 over eleven hops, so ten redirects are followed and the eleventh fails.
    if (redirects == kMaxRedirects) {
      return std::unexpected(Error{FailedAt::Request, false, "stopped after " + std::to_string(kMaxRedirects) + " redirects"});
    }
    auto next = ResolveReference(address, *location);
    if (!next) return std::unexpected(Error{FailedAt::Request, false, "bad redirect: " + next.error()});
    if (request.allowRedirect && !request.allowRedirect(*next)) {
      return std::unexpected(Error{FailedAt::Request, false, "redirect to " + *next + " refused"});
    }
    address = std::move(*next);
  }
}

std::expected<Reply, Error> Get(const Request& request, std::size_t limit) {
  Reply reply;
  Receiver receiver{
      [](const Response& response) { return response.status.code == 200; },
      [&](std::string_view piece) {
        // This never underflows, because any piece past the limit is trimmed and stops the
        // transfer. With limit 100, a body of 90 and a 30-byte piece, 10 bytes are kept and cut is
        // set.
        std::size_t room = limit - reply.body.size();
        if (piece.size() > room) {
          reply.body.append(piece.substr(0, room));
          reply.cut = true;
          return false;
        }
        reply.body.append(piece);
        return true;
      },
  };
  auto response = Fetch(request, receiver);
  if (!response) return std::unexpected(response.error());
  reply.response = std::move(*response);
  return reply;
}

}  // namespace ostrevane::net
