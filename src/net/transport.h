#pragma once
// What each backend provides: one exchange with one address, no redirect followed.
// Fetch (http.cpp) builds redirects and the overall deadline on top of it.

#include <chrono>
#include <expected>

#include "net/http.h"
#include "net/url.h"

namespace ostrevane::net {

using Deadline = std::chrono::steady_clock::time_point;

// Sends a GET for url with request's user agent and headers (its url and redirect
// policy are not looked at), finishing by deadline. Calls receiver.onResponse once the
// final head is in; reads the body only when it returns true, decodes gzip and passes
// the pieces to receiver.onBody until the end or until that returns false.
[[nodiscard]] std::expected<Response, Error> RoundTrip(const Url& url, const Request& request,
                                                     Deadline deadline, const Receiver& receiver);

// The milliseconds left until deadline (0 once it has passed).
long long MillisecondsLeft(Deadline deadline);

// The error for a passed deadline.
Error DeadlineError(FailedAt at);

}  // namespace ostrevane::net
