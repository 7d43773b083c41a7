/*
 * Draws the exobiology views. vrBio shows the active sample with its three sample boxes and the
 * distance still needed. vrGenera lists the genera of the body in question, or falls back to
 * vrBioEmpty, which lists the system's bodies with biological signals. Each view starts below the
 * line vrTab returns and uses RowCursor to stop adding rows at the bottom of the panel.
 */
#include "ui/biology.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/unicase.h"
#include "ed/exobiology.h"
#include "ed/exploration.h"
#include "ed/numbers.h"
#include "ed/state.h"
#include "ui/panel_kit.h"

namespace ostrevane::ui {
namespace {

using gfx::ColorAccent, gfx::ColorAccentSoft, gfx::ColorBlue, gfx::ColorCream;

constexpr TextStyle kSampleCount{Typeface::Hud, 18, ColorAccentSoft, 1.4};
constexpr TextStyle kSampleHint{Typeface::Hud, 20, ColorAccentSoft, 0};
constexpr TextStyle kDistance{Typeface::CondBold, 64, ColorAccent, 0};
constexpr TextStyle kRange{Typeface::Hud, 20, ColorAccentSoft, 1};
constexpr TextStyle kVerdict{Typeface::Hud, 24, ColorAccent, 1.6};
constexpr TextStyle kNoFootfall{Typeface::Hud, 15, ColorCream, 1};
constexpr ChipLook kNewBadge{15, 1.2, 8, 26};
constexpr double kGenusRowH = 44, kBodyRowH = 36;
constexpr std::int64_t kRichGenus = 10'000'000;  // credits from which a genus shows in cream

// Grouped whole metres, the fraction cut off.
std::string metres(double m) { return ed::Group(base::TruncateToInt64(m)) + " M"; }

// The three sample boxes and which sample is next.
void drawSamples(gfx::Canvas& c, const ed::Bio& bio, gfx::Rect r, double top) {
  // Boxes sit 70 apart. With 2 samples taken, two are filled and the third is drawn as a ring.
  for (int i = 0; i < 3; ++i) {
    const gfx::Rect box{r.X + 70 * i, top, 58, 22};
    if (i < bio.Samples) {
      c.Fill(box, ColorBlue);
    } else {
      c.RoundRing(box, 0, 2 * c.S, gfx::lerpA(ColorBlue, 0.7));
    }
  }
  // The count is capped at 3: with 1 sample the text reads "SAMPLE 2 OF 3", and after 3 it stays
  // at "SAMPLE 3 OF 3".
  const std::int64_t next = std::min<std::int64_t>(bio.Samples + 1, 3);
  drawText(c, kSampleCount, "SAMPLE " + base::FormatInt(next) + " OF 3", r.X + 220, top + 18);
}

// How far the commander is from the nearest earlier sample point against the genus's range.
void drawDistance(gfx::Canvas& c, const ed::State& s, const ed::Bio& bio, gfx::Rect r,
                  double u) {
  const double d = ed::SampleDistance(s);
  const double range = bio.Range;
  // A distance that is not a finite number (a corrupt radius or position) cannot be measured
  // either.
  if (!(range > 0) || d < 0 || !std::isfinite(d)) {
    drawText(c, kSampleHint, "Move away from your last sample", r.X, u + 20);
    return;
  }
  // With range 100 and d 60 the verdict reads "KEEP GOING · 40 M MORE" and the bar gets 0.6. With
  // d 150 it is clear to sample and the bar gets 1.5.
  const bool clear = d >= range;
  const gfx::Color ink = clear ? ColorBlue : ColorAccent;
  const std::string verdict = clear ? "CLEAR TO SAMPLE"
                                    : "KEEP GOING  ·  " +
                                          ed::Group(base::TruncateToInt64(range - d)) + " M MORE";
  // Any real distance on a body fits the width; a corrupt one is cut there.
  drawBounded(c, kDistance.In(ink), metres(d), r.X, u + 64, r.W);
  drawText(c, kRange, "OF " + metres(range), r.X + r.W, u + 40, gfx::Align::Right);
  vrBar(c, ink, r.X, u + 86, r.W, 26, d / range);
  drawText(c, kVerdict.In(ink), verdict, r.X, u + 156);
}

// "?" without a value, one value, or the range of the genus's species.
std::string genusValue(const ed::GenusValue& g) {
  // A Max below 1 means no value is known.
  if (g.Max < 1) return "?";
  const std::string most = ed::Short(static_cast<double>(g.Max));
  // If every species is worth the same, a single figure is shown instead of a range.
  if (g.Min == g.Max) return most;
  return ed::Short(static_cast<double>(g.Min)) + " - " + most;
}

void drawGenus(gfx::Canvas& c, const ed::GenusValue& g, gfx::Rect r, double a) {
  // A genus whose best species is worth at least 10,000,000 credits is drawn in cream.
  const gfx::Color ink = g.Max >= kRichGenus ? ColorCream : ColorAccentSoft;
  const double vw =
      drawText(c, kVRFigure.In(ink), genusValue(g), r.X + r.W, a + 30, gfx::Align::Right);
  double x = r.X;
  // The chip moves the name right by its width plus a 12-unit gap.
  if (g.NewToYou && g.Species > 0) x += vrChip(c, "NEW", ColorBlue, kNewBadge, r.X, a + 9, a + 28) + 12;
  // The name fits in the space between x and the right-aligned value, less a 20-unit gap.
  drawFitted(c, kVRFigure, base::ToUpper(g.Name), x, a + 30, r.X + r.W - vw - 20 - x);
}

}  // namespace

PanelReads vrSamplingReads(const ed::State& s) {
  // Whether the on-body state is read depends on VRSampleOpen, and the position is read only while
  // sampling.
  return {.Game = true, .OnBody = VRSampleOpen(s), .Position = VRSampling(s)};
}

PanelReads vrBioReads(const ed::State& s) { return vrSamplingReads(s) | PanelReads{.Body = true}; }

void vrBio(gfx::Canvas& c, const ed::State& s, gfx::Rect r) {
  // With no active sample, nothing is drawn.
  if (!s.Bio) return;
  const ed::Bio& bio = *s.Bio;
  const double t = vrTab(c, "EXOBIOLOGY", bio.Value > 0 ? ed::Credits(bio.Value) : "",
                         ColorBlue, r.X, r.Y, r.W);
  // The variant is shown if there is one, otherwise the species.
  const std::string name = base::ToUpper(bio.Variant.empty() ? bio.Species : bio.Variant);
  drawFitted(c, kVRTitle.In(ColorCream), name, r.X, t + 32, r.W);
  const double top = t + 52;
  drawSamples(c, bio, r, top);
  drawDistance(c, s, bio, r, top + 52);
}

void vrGenera(gfx::Canvas& c, const ed::State& s, gfx::Rect r) {
  const ed::Body* body = ed::BioBody(s);
  if (!body) {
    vrBioEmpty(c, s, r);
    return;
  }
  double a = vrTab(c, "BIOLOGY", base::ToUpper(body->Short), ColorBlue, r.X, r.Y, r.W);
  // The footfall line pushes the genus rows 32 units down.
  if (ed::FootfallAvailable(s, *body)) {
    drawText(c, kVRLabel.In(ColorCream), "NO FOOTFALL RECORDED  ·  FIRST FOOTFALL PAYS X5", r.X, a + 16);
    a += 32;
  }
  const std::vector<ed::GenusValue> genera = ed::BodyGenera(s, *body);
  // The body has signals, but its genera are not known until it is mapped.
  if (genera.empty()) {
    drawText(c, kVRMessage, base::FormatInt(body->Bio) + " biological signals", r.X, a + 24);
    drawText(c, kVRHint, "MAP THE BODY TO SEE WHICH GENERA", r.X, a + 54);
    return;
  }
  RowCursor rows(a, r.Y + r.H);
  for (const ed::GenusValue& g : genera) {
    const auto top = rows.Row(kGenusRowH);
    // Genera that would fall below the panel are not drawn.
    if (!top) break;
    drawGenus(c, g, r, *top);
  }
}

void vrBioEmpty(gfx::Canvas& c, const ed::State& s, gfx::Rect r) {
  // The tab note appears only while unsold samples are carried.
  const std::string note =
      s.UnsoldBio > 0 ? "UNSOLD " + ed::Short(static_cast<double>(s.UnsoldBioValue)) : "";
  const double t = vrTab(c, "EXOBIOLOGY", note, ColorBlue, r.X, r.Y, r.W);
  std::vector<const ed::Body*> bodies;
  if (s.Sys) {
    // Bodies are kept in the system's sorted order, and only those with at least one signal.
    for (const ed::Body* b : s.Sys->Sorted()) {
      if (b->Bio > 0) bodies.push_back(b);
    }
  }
  if (bodies.empty()) {
    drawText(c, kVRMessage, "No biological signals found here", r.X, t + 28);
    if (s.UnsoldBio >= 1) {
      drawText(c, kVRLabel.In(ColorBlue),
               "CARRYING " + plural(s.UnsoldBio, "SAMPLE") + " OF ORGANIC DATA  ·  " +
                   ed::Credits(s.UnsoldBioValue),
               r.X, t + 60);
    }
    return;
  }
  drawText(c, kVRHint, "BIOLOGY IN THIS SYSTEM  ·  MAP A BODY TO SEE ITS GENERA", r.X, t + 16);
  RowCursor rows(t + 30, r.Y + r.H);
  for (const ed::Body* b : bodies) {
    const auto e = rows.Row(kBodyRowH);
    if (!e) break;
    // The signal count and any "NO FOOTFALL" tag are placed at the right edge first, so the name's
    // width can come from the room they leave.
    RightCluster right(c, r.X + r.W, 16);
    right.Add(kVRRowName.In(ColorBlue), plural(b->Bio, "SIGNAL"), *e + 25);
    if (ed::FootfallAvailable(s, *b)) right.Add(kNoFootfall, "NO FOOTFALL", *e + 22);
    drawFitted(c, kVRRowName, b->Short, r.X, *e + 25, right.Room(r.X, 28));
  }
}

}  // namespace ostrevane::ui
