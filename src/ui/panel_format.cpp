/*
 * Shared text formats for counts, percentages and rounded numbers with thousands separators, built
 * on the base and ed formatters.
 */
#include "ui/panel_format.h"

#include "base/format.h"
#include "ed/numbers.h"

namespace ostrevane::ui {

std::string plural(std::int64_t n, std::string_view noun) {
  std::string out = base::FormatInt(n) + " ";
  // Only exactly 1 keeps the noun singular; 0 and negative counts take the plural.
  if (n == 1) return out.append(noun);
  if (noun.ends_with('Y')) return out.append(noun.substr(0, noun.size() - 1)).append("IES");
  return out.append(noun).append("S");
}

std::string plusMore(std::int64_t n) { return "+ " + base::FormatInt(n) + " MORE"; }

std::string percentText(double v, int decimals) {
  return base::FormatFixed(v, decimals) + "%";
}

std::string groupRounded(double v) {
  return ed::Group(base::TruncateToInt64(base::RoundHalfAwayFromZero(v)));
}

}  // namespace ostrevane::ui
