#include "ui/carrier.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/trim.h"
#include "base/unicase.h"
#include "ed/carrier.h"
#include "ed/materials.h"
#include "ed/numbers.h"
#include "ed/state.h"
#include "ui/panel_kit.h"

namespace ostrevane::ui {
namespace {

using gfx::Align;

constexpr std::int64_t kTankTons = 1000;
constexpr std::int64_t kLowTritium = 135;  // below this a jump may not be made
constexpr double kCellH = 28;              // a row of full materials

constexpr TextStyle kHint{Typeface::Hud, 22, gfx::ColorAccentDim, 0};
constexpr TextStyle kWhere{Typeface::Hud, 19, gfx::ColorAccentSoft, 1};
constexpr TextStyle kMaterial{Typeface::Hud, 17, gfx::ColorCream, 0.2};

// "HERE" in the current system, else the distance in whole light years when it is known.
std::string distanceText(const ed::State& s, const ed::Carrier& carrier) {
  if (s.Sys && base::EqualFold(s.Sys->Name, carrier.System)) return "HERE";
  const double ly = ed::CarrierDistance(s);
  if (ly >= 0) return groupRounded(ly) + " LY";
  return {};
}

std::string jumpText(const ed::Carrier& carrier, base::Time now) {
  std::string text = "JUMP TO " + base::ToUpper(carrier.JumpTo);
  if (!carrier.Departure.After(now)) return text + "  ·  JUMPING";
  return text + "  ·  IN " + base::FormatInt(minutesUntil(carrier.Departure, now)) + " MIN";
}

// The name, where it is and how far, a booked jump and, once reported, the tritium gauge;
// returns the top of what follows.
double drawCarrier(gfx::Canvas& c, const ed::State& s, const ed::Carrier& carrier,
                   base::Time now, double x, double y, double w) {
  std::string name = base::ToUpper(base::TrimAsciiSpace(carrier.Name));
  if (name.empty()) name = carrier.Callsign;
  drawFitted(c, kVRTitle, name, x, y + 32, w);

  RightCluster right(c, x + w, 0);
  right.Add(kVRFigure.In(gfx::ColorCream), distanceText(s, carrier), y + 72);
  drawFitted(c, kWhere, base::ToUpper(carrier.System), x, y + 68, right.Room(x, 20));

  double a = y + 86;
  if (ed::Jumping(carrier, now)) {
    vrNotice(c, {x, a, w, 34}, gfx::ColorBlue, 0.18, 18, a + 24, jumpText(carrier, now));
    a += 44;
  }
  // A carrier just bought is known by its purchase until its first status report tells
  // its tank and balance.
  if (carrier.Updated.IsZero()) return a;

  const gfx::Color gauge = carrier.Tritium < kLowTritium ? gfx::ColorRed : gfx::ColorAccent;
  drawText(c, kVRLabel, "TRITIUM " + base::FormatInt(carrier.Tritium) + " / 1,000 T", x, a + 16);
  drawText(c, kVRLabel, "BALANCE " + ed::Short(double(carrier.Balance)), x + w, a + 16,
           Align::Right);
  vrBar(c, gauge, x, a + 26, w, 16, double(carrier.Tritium) / double(kTankTons));
  return a + 58;
}

// The materials at their cap in two columns, while rows fit above the bottom.
void drawFullMaterials(gfx::Canvas& c, const ed::State& s, double x, double a, double w,
                       double bottom) {
  std::vector<ed::Material> full;
  for (ed::Material& m : ed::Materials(s)) {
    if (m.Cap > 0 && m.Count >= m.Cap) full.push_back(std::move(m));
  }
  a += 14;
  drawText(c, kVRLabel,
           "MATERIALS AT CAP  ·  " + base::FormatInt(std::int64_t(full.size())), x, a + 16);
  if (full.empty()) {
    drawText(c, kVRHint, "NOTHING FULL: PICK UP WHAT YOU LIKE", x, a + 46);
    return;
  }
  const double column = (w - 20) * 0.5;
  double g = a + 30;
  for (std::size_t i = 0; i < full.size(); ++i) {
    if (g + kCellH > bottom) break;
    const bool right = i % 2 == 1;
    drawFitted(c, kMaterial, full[i].Label, right ? x + 20 + column : x, g + 18, column);
    if (right) g += kCellH;
  }
}

}  // namespace

void vrCarrier(gfx::Canvas& c, const ed::State& s, base::Time now, gfx::Rect area) {
  const ed::Carrier* carrier = s.Carrier.get();
  const double x = area.X, w = area.W;
  const double y =
      vrTab(c, "CARRIER", carrier ? carrier->Callsign : "", gfx::ColorAccent, x, area.Y, w);
  double a = y + 60;
  if (carrier) {
    a = drawCarrier(c, s, *carrier, now, x, y, w);
  } else {
    drawText(c, kHint, "Open carrier management once", x, y + 26);
  }
  c.HLine(x, x + w, a, lerpA(gfx::ColorAccent, 0.4));
  if (ed::MaterialsKnown(s)) drawFullMaterials(c, s, x, a, w, area.Y + area.H);
}

std::int64_t minutesUntil(base::Time departure, base::Time now) {
  const base::Duration d = departure.Sub(now);  // held at the ends of its range
  if (d <= base::Duration::zero()) return 0;
  const auto whole = std::chrono::duration_cast<std::chrono::minutes>(d);
  return whole.count() + (d > whole ? 1 : 0);
}

PanelReads vrCarrierReads(const ed::State& s, base::Time now) {
  PanelReads reads{.Game = true};
  if (!s.Carrier || !ed::Jumping(*s.Carrier, now)) return reads;
  const base::Time departure = s.Carrier->Departure;
  reads.ClockChange = departure.After(now) ? NextTurn(now, departure, std::chrono::minutes(1))
                                           : departure.Add(ed::kCarrierJumpLength);
  return reads;
}

}  // namespace ostrevane::ui
