/*
 * Fetches one system's dump from Spansh and turns the HTTP outcome into a Result. Client runs
 * FetchSystem through a cached lookup keyed by system address.
 */
#include "spansh/client.h"

#include <utility>

#include "net/http.h"

namespace ostrevane::spansh {
namespace {

constexpr char kUnreachable[] = "can't reach Spansh";

Result failure(std::int64_t address, std::string text) {
  Result r;
  // Failures keep the requested address, so the stored entry still names its system.
  r.Sys.ID64 = address;
  r.Err = std::move(text);
  return r;
}

}  // namespace

Result FetchSystem(const Service& service, const std::string& userAgent, std::int64_t address) {
  auto reply = net::Get(net::JsonRequest(service.base + "/api/dump/" + std::to_string(address), userAgent,
                                         service.timeout),
                        kMaxDumpBytes);
  if (!reply) return failure(address, kUnreachable);

  const int code = reply->response.status.code;
  // Gives a Result with no error and Known false, which is the same as a reply without "system".
  if (code == 400 || code == 404) {
    Result unknown;
    unknown.Sys.ID64 = address;
    return unknown;
  }
  if (code != 200) return failure(address, "Spansh returned " + reply->response.status.Line());

  auto sys = Decode(reply->body);
  if (!sys) return failure(address, sys.error());
  Result found;
  found.Sys = std::move(*sys);
  // A dump without "id64" leaves ID64 at 0, so the requested address fills it.
  if (found.Sys.ID64 == 0) found.Sys.ID64 = address;
  return found;
}

// The fetch lambda reads service_ and userAgent_, which are declared and initialised before
// lookups_.
Client::Client(std::string userAgent, Service service)
    : userAgent_(std::move(userAgent)),
      service_(std::move(service)),
      lookups_(
          kDumpPolicy, [this](const std::int64_t& address) { return FetchSystem(service_, userAgent_, address); },
          service_.clock, service_.pause) {
  lookups_.ForwardUpdates(OnUpdate);
}

Client::Answer Client::Get(std::int64_t address) {
  // An address of 0 or below returns an empty Answer and neither touches the cache nor starts a
  // fetch.
  if (address < 1) return {};
  return lookups_.Get(address);
}

}  // namespace ostrevane::spansh
