#include "trade/query.h"

#include "base/format.h"
#include "base/unicase.h"
#include "net/url.h"

namespace ostrevane::trade {

std::string Query::Key() const {
  return base::Sprintf("%d|%s|%s|%d|%d|%v", SystemAddr, base::ToLower(System), Commodity, MaxLY, MaxDays, Carriers);
}

std::string Query::Url(std::string_view base) const {
  std::string url(base);
  url += "/v2/system/";
  url += SystemAddr != 0 ? "address/" + std::to_string(SystemAddr) : "name/" + net::PathSegmentEscape(System);
  url += "/commodity/name/" + net::PathSegmentEscape(Commodity) + "/nearby/imports?";
  // Keys in sorted order.
  if (!Carriers) url += "fleetCarriers=false&";
  url += "maxDaysAgo=" + net::QueryEscape(std::to_string(MaxDays));
  url += "&maxDistance=" + net::QueryEscape(std::to_string(MaxLY));
  return url;
}

}  // namespace ostrevane::trade
