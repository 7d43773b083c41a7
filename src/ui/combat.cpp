#include "ui/combat.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/saturate.h"
#include "base/unicase.h"
#include "ed/combat.h"
#include "ed/missions.h"
#include "ed/numbers.h"
#include "ed/state.h"
#include "ui/panel_kit.h"

namespace ostrevane::ui {
namespace {

using gfx::ColorAccent, gfx::ColorAccentDim, gfx::ColorAccentSoft, gfx::ColorBlue,
    gfx::ColorCream, gfx::ColorRed;

constexpr TextStyle kShip{Typeface::CondBold, 40, gfx::ColorText, 0};
constexpr TextStyle kRankLine{Typeface::Hud, 20, ColorCream, 1};
constexpr TextStyle kHealth{Typeface::Hud, 15, ColorBlue, 1.2};
constexpr TextStyle kLadder{Typeface::Hud, 17, ColorAccentSoft, 1.4};
// The kills line and a kill's rank.
constexpr TextStyle kSmallLine{Typeface::Hud, 17, ColorAccentSoft, 1};
constexpr ChipLook kVerdictChip{18, 1.4, 11, 32};
constexpr double kKillRowH = 30;
constexpr std::size_t kKillsShown = 4;

// The commander's combat rank index, when one has been recorded.
std::optional<std::int64_t> combatRank(const ed::State& s) {
  const auto it = s.Rank.find("Combat");
  if (it == s.Rank.end()) return std::nullopt;
  return it->second;
}

std::string combatRankName(std::int64_t index) {
  return base::ToUpper(ed::RankName("Combat", index));
}

// "RANK  ·  LEGAL  ·  BOUNTY", red for a wanted ship.
void drawRankLine(gfx::Canvas& c, const ed::Target& t, gfx::Rect r, double baseline) {
  std::string line = t.Rank < 0 ? "RANK UNKNOWN · SCAN IT" : combatRankName(t.Rank);
  if (!t.Legal.empty() && !base::EqualFold(t.Legal, "None"))
    line += "  ·  " + base::ToUpper(t.Legal);
  if (t.Bounty > 0) line += "  ·  " + ed::Credits(t.Bounty);
  const bool wanted = base::ToLower(t.Legal).starts_with("wanted");
  drawText(c, kRankLine.In(wanted ? ColorRed : ColorCream), line, r.X, baseline);
}

// Shields and hull side by side, each over its gauge; returns the height taken.
double drawHealth(gfx::Canvas& c, const ed::Target& t, gfx::Rect r, double u) {
  const double half = 0.5 * (r.W - 24);
  const double hullX = r.X + half + 24;
  // A percentage fits its half; a corrupt one is cut there.
  drawBounded(c, kHealth, "SHIELDS " + percentText(t.Shield, 0), r.X, u + 14, half);
  vrBar(c, ColorBlue, r.X, u + 22, half, 14, t.Shield / 100);
  drawBounded(c, kHealth.In(ColorAccent), "HULL " + percentText(t.Hull, 0), hullX, u + 14, half);
  vrBar(c, ColorAccent, hullX, u + 22, half, 14, t.Hull / 100);
  return 46;
}

// The target block; returns the y below it.
double drawTarget(gfx::Canvas& c, const ed::State& s, gfx::Rect r, double t) {
  if (!s.Target) {
    drawText(c, kVRNothing, "No target locked", r.X, t + 28);
    return t + 56;
  }
  const ed::Target& target = *s.Target;
  drawFitted(c, kShip, base::ToUpper(target.Ship), r.X, t + 36, 0.55 * r.W);
  const XPVerdict verdict = xpVerdict(combatRank(s).value_or(0), target.Rank);
  vrChip(c, verdict.Text, verdict.Ink, kVerdictChip, r.X + r.W, t + 6, t + 29, gfx::Align::Right);
  drawRankLine(c, target, r, t + 70);
  double u = t + 86;
  if (target.ScanStage >= 3) u += drawHealth(c, target, r, u);
  return u;
}

// The estimated gain since the last checkpoint, a sliver after the progress mark; kept on
// the gauge, so that a large estimate (or a corrupt progress figure) cannot run past it.
void drawGain(gfx::Canvas& c, const ed::CombatEstimate& est, gfx::Rect r, double y) {
  double x = r.X + static_cast<double>(est.Progress) * r.W / 100;
  double w = std::max(3.0, est.Gain * r.W / 100);
  const double right = r.X + r.W;
  if (x < r.X) {
    w -= r.X - x;
    x = r.X;
  }
  if (x + w > right) w = right - x;
  if (w > 0) c.Fill({x, y, w, 18}, ColorCream);
}

// The ladder from this rank to the next, the percentage and its gauge; returns the height
// taken.
double drawProgress(gfx::Canvas& c, const ed::State& s, gfx::Rect r, double b) {
  const ed::CombatEstimate est = ed::EstimateCombat(s);
  std::string ladder = combatRankName(est.Rank);
  // At the top of the ladder there is no next rank to name.
  if (est.Rank < ed::RankCount("Combat") - 1) ladder += "  TO  " + combatRankName(est.Rank + 1);
  drawText(c, kLadder, ladder, r.X, b + 16);
  const double progress = static_cast<double>(est.Progress);
  const double shown = est.Gain > 0 ? progress + est.Gain : progress;
  drawBounded(c, kVRTitle.In(ColorCream), percentText(shown, 1), r.X + r.W, b + 26, r.W,
             gfx::Align::Right);
  vrBar(c, ColorAccent, r.X, b + 38, r.W, 18, progress / 100);
  if (est.Gain > 0) drawGain(c, est, r, b + 38);
  if (est.KillsToGo >= 0) {
    drawText(c, kVRLabel,
             "ABOUT " + ed::Group(est.KillsToGo) + " HIGHER-RANKED KILLS TO GO", r.X,
             b + 68 + 16);
  }
  return 68;
}

void drawKillsLine(gfx::Canvas& c, const ed::State& s, gfx::Rect r, double baseline) {
  // Held at the 64-bit range: two corrupt counters cannot overflow.
  const std::int64_t unclaimed = base::SatAdd(s.Combat.UnclaimedBounty, s.Combat.UnclaimedBonds);
  drawText(c, kSmallLine,
           base::FormatInt(s.Combat.Kills) + " KILLS  ·  " +
               ed::Short(static_cast<double>(unclaimed)) + " UNCLAIMED",
           r.X + r.W, baseline, gfx::Align::Right);
}

// The best massacre stack in a box; returns the height taken.
double drawStack(gfx::Canvas& c, const ed::Stack& st, gfx::Rect r, double b) {
  std::string text;
  gfx::Color ink = ColorCream;
  if (st.Remaining > 0 && !st.Thargoid) {
    text = "STACK  " + base::ToUpper(st.Target) + "  ·  " + base::FormatInt(st.Remaining) +
           " KILLS LEFT  ·  " + ed::Short(static_cast<double>(st.Reward));
  } else if (st.Remaining > 0) {
    text = "AX STACK  ·  " + base::FormatInt(st.Done) + " OF " + base::FormatInt(st.Missions) +
           " DONE";
  } else {
    text = "STACK  " + base::ToUpper(st.Target) + "  ·  DONE, HAND IN " +
           ed::Short(static_cast<double>(st.Reward));
    ink = ColorBlue;
  }
  vrNotice(c, {r.X, b, r.W, 30}, ink, 0.14, 17, b + 21, text);
  return 40;
}

void drawKill(gfx::Canvas& c, const ed::Kill& k, std::int64_t mine, gfx::Rect r, double b) {
  drawFitted(c, kVRSmallFigure, k.Ship, r.X, b + 20, 0.4 * r.W);
  if (k.Rank < 0) {
    drawText(c, kSmallLine.In(ColorAccentDim), "?", r.X + 0.42 * r.W, b + 18);
  } else {
    const bool full = ed::KillWeight(mine, k.Rank) == 1;
    drawText(c, kSmallLine.In(full ? ColorCream : ColorAccentSoft), combatRankName(k.Rank),
             r.X + 0.42 * r.W, b + 18);
  }
  // Progress figures fit easily; a corrupt one is kept off the content's left edge.
  if (k.XP > 0) {
    std::string gained = "+";
    gained += percentText(k.XP, 3);
    drawBounded(c, kVRSmallFigure.In(ColorBlue), gained, r.X + r.W, b + 20,
               r.W, gfx::Align::Right);
  } else if (k.XP == 0) {
    drawText(c, kVRSmallFigure.In(ColorAccentDim), "NO XP", r.X + r.W, b + 20,
             gfx::Align::Right);
  }
}

}  // namespace

XPVerdict xpVerdict(std::int64_t mine, std::int64_t theirs) {
  if (theirs < 0) return {"SCAN FOR RANK", ColorAccentDim};
  const double w = ed::KillWeight(mine, theirs);
  if (w >= 1) return {"FULL XP", ColorBlue};
  if (w >= 0.5) return {"HALF XP", ColorBlue};
  if (w > 0) return {"LITTLE XP", ColorAccentSoft};
  return {"NO XP AT YOUR RANK", ColorAccentDim};
}

void vrCombat(gfx::Canvas& c, const ed::State& s, std::string_view note, base::Time now,
              gfx::Rect r) {
  const double t = vrTab(c, "TARGET", note, ColorAccent, r.X, r.Y, r.W);
  const double u = drawTarget(c, s, r, t);
  c.HLine(r.X, r.X + r.W, u + 8, gfx::lerpA(ColorAccent, 0.4));
  double b = u + 26;
  const std::optional<std::int64_t> mine = combatRank(s);
  if (mine) b += drawProgress(c, s, r, b);
  drawKillsLine(c, s, r, b + 16);
  b += 36;
  const double bottom = r.Y + r.H;
  const std::vector<ed::Stack> stacks = ed::Stacks(s, now);
  if (!stacks.empty() && bottom > b + 34) b += drawStack(c, stacks.front(), r, b);
  const std::vector<ed::Kill>& log = s.Combat.Log;
  RowCursor rows(b, bottom);
  for (std::size_t i = 0; i < std::min(kKillsShown, log.size()); ++i) {
    const auto top = rows.Row(kKillRowH);
    if (!top) break;
    drawKill(c, log[log.size() - 1 - i], mine.value_or(0), r, *top);
  }
}

PanelReads vrCombatReads(const ed::State& s, base::Time now) {
  std::optional<base::Time> next;
  for (const auto& [id, m] : s.missions) {
    // A mission leaves its stack just after its expiry.
    if (m->Massacre && !m->Done && !m->Expiry.IsZero() && !m->Expiry.Before(now)) next = Earlier(next, m->Expiry);
  }
  return {.Game = true, .ClockChange = next};
}

}  // namespace ostrevane::ui
