/*
 * Builds Ardent's nearby-imports URL from a Query, with the commodity and any system name escaped
 * as path segments.
 */
#include "trade/request.h"

#include "net/url.h"

namespace ostrevane::trade {

std::string ImportsUrl(const Query& q, std::string_view base) {
  std::string url(base);
  url += "/v2/system/";
  // SystemAddr 7 gives "address/7". With 0, the system's name is used instead.
  url += q.SystemAddr != 0 ? "address/" + std::to_string(q.SystemAddr) : "name/" + net::PathSegmentEscape(q.System);
  url += "/commodity/name/" + net::PathSegmentEscape(q.Commodity) + "/nearby/imports?";
  // Keys in sorted order.
  if (!q.Carriers) url += "fleetCarriers=false&";
  url += "maxDaysAgo=" + net::QueryEscape(std::to_string(q.MaxDays));
  url += "&maxDistance=" + net::QueryEscape(std::to_string(q.MaxLY));
  return url;
}

}  // namespace ostrevane::trade
