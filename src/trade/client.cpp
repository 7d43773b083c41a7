#include "trade/client.h"

#include <utility>

#include "net/http.h"
#include "trade/request.h"

namespace ostrevane::trade {
namespace {

Result failure(std::string text) {
  Result r;
  r.Err = std::move(text);
  return r;
}

}  // namespace

Result FetchOffers(const Service& service, const std::string& userAgent, const Query& query) {
  auto reply = net::Get(net::JsonRequest(ImportsUrl(query, service.base), userAgent, service.timeout), kMaxReplyBytes);
  if (!reply) {
    // The reply came but its body broke off: it does not read as a list of offers.
    if (reply.error().at == net::FailedAt::Body) return failure("unexpected reply from Ardent");
    return failure("can't reach Ardent");
  }
  const int code = reply->response.status.code;
  if (code == 404) return {};
  if (code != 200) return failure("Ardent returned " + reply->response.status.Line());
  // A reply past the bound is refused whole, even when its first value ended before it.
  if (reply->cut) return failure("unexpected reply from Ardent");
  auto offers = ParseOffers(reply->body);
  if (!offers) return failure(offers.error());
  Result found;
  found.Offers = std::move(*offers);
  return found;
}

Client::Client(std::string userAgent, Service service)
    : userAgent_(std::move(userAgent)),
      service_(std::move(service)),
      lookups_(
          kImportsPolicy, [this](const KeyedQuery& q) { return FetchOffers(service_, userAgent_, q.query); },
          service_.clock) {
  lookups_.ForwardUpdates(OnUpdate);
}

Client::Answer Client::Get(const Query& query) { return lookups_.Get(KeyedQuery{query.Key(), query}); }

}  // namespace ostrevane::trade
