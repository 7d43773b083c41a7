/*
 * Builds a Query's cache key from all its fields, with the system name lower-cased.
 */
#include "trade/query.h"

#include "base/format.h"
#include "base/unicase.h"

namespace ostrevane::trade {

std::string Query::Key() const {
  return base::Sprintf("%d|%s|%s|%d|%d|%v", SystemAddr, base::ToLower(System), Commodity, MaxLY, MaxDays, Carriers);
}

}  // namespace ostrevane::trade
