/*
 * Builds the texts a pinned blueprint shows: who can make it, a need's grade tag and where an
 * ingredient is found. pinEngineerLine asks ed::PinEngineers for the engineers that can make a pin
 * and hands them to engineerLine. engineerLine describes only the first engineer and counts the
 * others. appendStanding adds that first engineer's rank or progress, location and distance,
 * unless the engineer is a broker.
 */
#include "ui/pin_text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/format.h"
#include "base/unicase.h"
#include "ed/engineers.h"
#include "ed/pins.h"
#include "ed/shopping.h"
#include "gfx/palette.h"
#include "ui/panel_format.h"

namespace ostrevane::ui {
namespace {

// An engineer's progress, home and distance after the name; brokers have none of them. An
// unlocked engineer shows the rank reached, when they have ranks; suit and weapon engineers
// have none.
void appendStanding(std::string& line, const ed::EngineerInfo& e) {
  // A rank is shown only for an unlocked engineer with rank 1 or more. Otherwise an engineer that
  // isn't usable shows its progress in upper case, or LOCKED when progress is empty. A usable
  // engineer without a rank gets no standing text.
  if (ed::Unlocked(e.Status) && e.Status.Rank >= 1) {
    line += "  R" + base::FormatInt(e.Status.Rank);
  } else if (!e.Usable) {
    line += "  ";
    line += e.Status.Progress.empty() ? "LOCKED" : base::ToUpper(e.Status.Progress);
  }
  if (!e.System.empty()) {
    line += "  ·  " + base::ToUpper(e.System);
    if (!e.Base.empty()) line += ", " + base::ToUpper(e.Base);
  }
  // A negative distance leaves the distance out.
  if (e.Dist >= 0) line += "  ·  " + groupRounded(e.Dist) + " LY";
}

}  // namespace

InkedText pinEngineerLine(const ed::State& s, const ed::Pin& pin) {
  const std::vector<ed::EngineerInfo> engineers =
      ed::PinEngineers(s, pin.Type, pin.Name, pin.Grade, pin.Rolls);
  return engineerLine(engineers);
}

InkedText engineerLine(std::span<const ed::EngineerInfo> engineers) {
  if (engineers.empty()) return {"NO ENGINEER NEEDED", gfx::ColorAccentDim};
  const ed::EngineerInfo& first = engineers.front();
  InkedText out{base::ToUpper(first.Display),
                first.Usable ? gfx::ColorBlue : gfx::ColorAccentDim};
  if (!first.Broker) appendStanding(out.Text, first);
  // Three engineers add "(+2 MORE)" after the first one's text.
  if (engineers.size() > 1)
    out.Text += "  (+" + base::FormatInt(std::int64_t(engineers.size()) - 1) + " MORE)";
  return out;
}

std::string gradeTag(const ed::Need& need) {
  // A graded Material or Data gets G and its grade, so grade 3 gives G3. Ungraded Data falls back
  // to DATA, and an ungraded Material gives an empty tag.
  if (need.Kind == "Material" || need.Kind == "Data") {
    if (need.Grade >= 1) {
      std::string tag = "G";
      return tag.append(base::FormatInt(need.Grade));
    }
    if (need.Kind == "Data") return "DATA";
    return {};
  }
  if (need.Kind == "Commodity") return "CARGO";
  if (need.Kind == "OdysseyIngredient") return "SUIT";
  return {};
}

std::string shortOrigin(std::span<const std::string> origins) {
  std::string out;
  // Only the first two origins are kept: origins a, b, c give "A · B".
  for (std::size_t i = 0; i < std::min<std::size_t>(origins.size(), 2); ++i) {
    if (i > 0) out += " · ";
    out += origins[i];
  }
  return base::ToUpper(out);
}

}  // namespace ostrevane::ui
