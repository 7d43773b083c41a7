#pragma once
// The request address of one nearby-imports question.

#include <string>
#include <string_view>

#include "trade/query.h"

namespace ostrevane::trade {

// base + "/v2/system/address/<addr>" (or "name/<escaped name>") +
// "/commodity/name/<escaped commodity>/nearby/imports?[fleetCarriers=false&]maxDaysAgo=..&maxDistance=..".
std::string ImportsUrl(const Query& q, std::string_view base);

}  // namespace ostrevane::trade
