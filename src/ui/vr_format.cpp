/*
 * Formats counts, percentages and rounded figures as the upper-case text the VR panels show.
 */
#include "ui/vr_format.h"

#include <cmath>

#include "base/format.h"
#include "ed/numbers.h"

namespace ostrevane::ui {

std::string plural(std::int64_t n, std::string_view noun) {
  std::string out = base::FormatInt(n) + " ";
  if (n == 1) return out.append(noun);
  // Words ending in Y take IES, so plural(2, "BODY") gives "2 BODIES", while 0 also takes the
  // plural form.
  if (noun.ends_with('Y')) return out.append(noun.substr(0, noun.size() - 1)).append("IES");
  return out.append(noun).append("S");
}

std::string plusMore(std::int64_t n) { return "+ " + base::FormatInt(n) + " MORE"; }

std::string percentText(double v, int decimals) {
  return base::FormatFixed(v, decimals) + "%";
}

std::string groupRounded(double v) {
  // 2^63 as a double: every double below it converts to a 64-bit integer.
  constexpr double kLimit = 9223372036854775808.0;
  const double whole = base::RoundHalfAwayFromZero(v);
  // NaN shows as 0, and values beyond the 64-bit range show as its ends.
  if (std::isnan(whole)) return ed::Group(0);
  if (whole >= kLimit) return ed::Group(INT64_MAX);
  // -2^63 itself converts exactly, so only values below it are clamped.
  if (whole < -kLimit) return ed::Group(INT64_MIN);
  return ed::Group(static_cast<std::int64_t>(whole));
}

}  // namespace ostrevane::ui
