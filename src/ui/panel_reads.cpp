#include "ui/panel_reads.h"

namespace ostrevane::ui {

base::Time NextTurn(base::Time now, base::Time from, base::Duration unit) {
  const base::Duration since = now.Sub(from);
  // The whole units of since, rounded up whatever its sign.
  base::Duration::rep units = since / unit;
  if (since % unit > base::Duration::zero()) ++units;
  return from.Add(units * unit);
}

}  // namespace ostrevane::ui
