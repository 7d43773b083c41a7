// Drawing costs at VR scale (1.4 pixels per unit): whole pictures as the program draws them
// (the window icon and the VR panels from a busy state), and the rasteriser
// alone on large and small polygons, strokes and text. Pictures report ms per picture and
// the glyphs they draw per second; the rasteriser reports pixels, polygons or glyphs per
// second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/time.h"
#include "base/utf.h"
#include "ed/pins.h"
#include "ed/state.h"
#include "gfx/canvas.h"
#include "gfx/draw_log.h"
#include "gfx/face.h"
#include "gfx/fonts.h"
#include "gfx/icon.h"
#include "ui/panel_specs.h"
#include "gfx/polygon.h"
#include "gfx/raster.h"
#include "ui/theme.h"
#include "ui/panels.h"
#include "ui/frame.h"

namespace ostrevane::ui {
namespace {

constexpr double kVrScale = 1.4;

const gfx::Fonts& fonts() {
  static const gfx::Fonts loaded = [] {
    auto f = gfx::LoadFonts();
    if (!f) {
      std::fprintf(stderr, "%s\n", f.error().c_str());
      std::abort();
    }
    return std::move(*f);
  }();
  return loaded;
}

// Runs draw once per iteration and reports milliseconds per picture and, for pictures with
// text, the glyphs drawn per second of CPU time.
template <typename Draw>
void timePictures(benchmark::State& state, std::optional<std::int64_t> glyphsPerPicture,
                  Draw&& draw) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) draw();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  state.counters["ms/picture"] = spent.count() / double(state.iterations());
  if (glyphsPerPicture)
    state.counters["glyphs/s"] = benchmark::Counter(
        double(*glyphsPerPicture), benchmark::Counter::kIsIterationInvariantRate);
}

std::int64_t glyphsIn(const gfx::DrawLog& log) {
  std::int64_t n = 0;
  for (const gfx::TextRun& t : log.Texts) n += std::int64_t(base::RuneCount(t.Text));
  return n;
}

// --- whole pictures ---

void BM_RenderIcon(benchmark::State& state) {
  const int n = int(state.range(0));
  timePictures(state, std::nullopt,
               [&] { benchmark::DoNotOptimize(gfx::RenderIcon(n, &fonts()).Pix.data()); });
}
BENCHMARK(BM_RenderIcon)->Arg(16)->Arg(32)->Arg(48)->Arg(256)->ArgName("px");

// A commander in a named system with unsold data, unclaimed bounties, a part-full tank and
// a twelve-jump route: every line of the strip shows.
std::unique_ptr<ed::State> busyState() {
  auto s = ed::NewState();
  s->Sys = std::make_unique<ed::System>();
  s->Sys->Name = std::string("Col 285 Sector AB-C d12-34");
  s->Sys->Addr = 100;
  s->Sys->StarClass = std::string("K");
  s->FuelCap = 32;
  s->FuelLevel = 28;
  s->FuelUsed = {8, 7.5, 8.2};
  s->unsold[std::string("Col 285 Sector AB-C d12-34")][1].Value = 12'500'000;
  s->Combat.UnclaimedBounty = 3'400'000;
  for (int i = 0; i < 12; ++i) {
    ed::Hop hop;
    hop.Name = "Hop " + std::to_string(i);
    hop.Addr = 100 + i;
    hop.StarClass = std::string(i == 1 ? "DA" : "G");
    s->Route.push_back(std::move(hop));
  }
  return s;
}

// The render time of the benchmarks.
const base::Time kNow = base::Time::FromUnix(1'750'000'000);

// Line n (from 1) of a file of real game lines; empty when it is missing.
std::string sampleLine(std::string_view file, int n) {
  std::ifstream in(std::string(OSTREVANE_SAMPLES) + "/" + std::string(file), std::ios::binary);
  std::string line;
  for (int i = 1; std::getline(in, line); ++i) {
    if (i == n) return line;
  }
  std::fprintf(stderr, "%.*s has no line %d\n", int(file.size()), file.data(), n);
  std::abort();
}

// A journal line of event `ago` seconds before the render time.
std::string lineAgo(std::int64_t ago, std::string_view event, std::string_view members) {
  return "{ \"timestamp\":\"" + base::FormatRfc3339(kNow.Add(-std::chrono::seconds(ago))) +
         "\", \"event\":\"" + std::string(event) + "\", " + std::string(members) + " }";
}

void take(ed::State& s, const std::string& line) {
  if (!ed::ApplyLine(s, line)) {
    std::fprintf(stderr, "not taken: %s\n", line.c_str());
    std::abort();
  }
}

// An evening of everything at once: a stack of massacre missions with couriers beside it,
// the carrier with a booked jump, materials at their cap, a construction site of twenty
// needs, a mining session with collectors out, and engineers for the pins.
void busyActivity(ed::State& s) {
  for (int i = 0; i < 9; ++i) {
    const std::string id = std::to_string(100 + i);
    take(s, lineAgo(3000 - i, "MissionAccepted",
                     "\"Faction\":\"Giver " + std::to_string(i % 4) +
                         "\", \"Name\":\"Mission_MassacreWing\", \"LocalisedName\":\"Kill "
                         "Herfjoturr Posse faction Pirates\", \"TargetType_Localised\":\"Pirates\", "
                         "\"TargetFaction\":\"Herfjoturr Posse\", \"KillCount\":" +
                         std::to_string(12 + i) +
                         ", \"Expiry\":\"2025-06-16T09:00:00Z\", \"Wing\":true, "
                         "\"Reward\":14429306, \"MissionID\":" + id));
  }
  for (int i = 0; i < 4; ++i)
    take(s, lineAgo(2000 - i, "MissionAccepted",
                     "\"Faction\":\"Carl Sagan Legends\", \"Name\":\"Mission_Courier_CivilUnrest\", "
                     "\"LocalisedName\":\"Sensitive Data Delivery\", \"DestinationSystem\":\"Chakpa\", "
                     "\"DestinationStation\":\"Chargaff Installation\", \"Expiry\":\"2025-06-15T16:30:00Z\", "
                     "\"Reward\":40404, \"MissionID\":" + std::to_string(200 + i)));
  for (int i = 0; i < 7; ++i)
    take(s, lineAgo(1500 - i,
                     "Bounty", "\"Target\":\"cobramkiii\", \"TotalReward\":159544, "
                               "\"VictimFaction\":\"Herfjoturr Posse\""));

  take(s, sampleLine("CarrierStats.jsonl", 6));
  take(s, sampleLine("CarrierLocation.jsonl", 2));
  take(s, lineAgo(600, "CarrierJumpRequest",
                   "\"CarrierID\":3707956480, \"SystemName\":\"Hemang\", "
                   "\"SystemAddress\":4756709905082, \"DepartureTime\":\"2025-06-15T15:20:00Z\""));
  take(s, sampleLine("Materials.jsonl", 2));
  take(s, sampleLine("EngineerProgress.jsonl", 2));
  take(s, sampleLine("ShipLocker.jsonl", 1));

  take(s, lineAgo(900, "Docked",
                   "\"StationName\":\"Orbital Construction Site: Marlowe Hub\", "
                   "\"StationType\":\"SpaceConstructionDepot\", \"StarSystem\":\"Col 285 "
                   "Sector PY-Y b14-3\", \"SystemAddress\":2278220926323, \"MarketID\":4256179715"));
  take(s, sampleLine("ColonisationConstructionDepot.jsonl", 2));

  take(s, lineAgo(800, "Loadout",
                   "\"Ship\":\"python\", \"ShipID\":12, \"CargoCapacity\":192, \"Modules\":[ "
                   "{ \"Slot\":\"Slot02_Size5\", \"Item\":\"int_dronecontrol_collection_size5_class3\" } ]"));
  for (int i = 0; i < 3; ++i) take(s, lineAgo(300 - 60 * i, "LaunchDrone", "\"Type\":\"Collection\""));
  take(s, lineAgo(100, "ProspectedAsteroid",
                   "\"Materials\":[ { \"Name\":\"Painite\", \"Proportion\":27.31 }, { \"Name\":\"Alexandrite\", "
                   "\"Proportion\":12.05 }, { \"Name\":\"Bromellite\", \"Proportion\":8.4 }, { \"Name\":\"Monazite\", "
                   "\"Proportion\":6.2 } ], \"MotherlodeMaterial\":\"$LowTemperatureDiamond_name;\", "
                   "\"MotherlodeMaterial_Localised\":\"Low Temperature Diamonds\", "
                   "\"Content\":\"$AsteroidMaterialContent_High;\", \"Remaining\":37.4"));
  for (int i = 0; i < 6; ++i)
    take(s, lineAgo(60 - i, "MiningRefined",
                     i % 2 ? "\"Type\":\"$painite_name;\", \"Type_Localised\":\"Painite\""
                           : "\"Type\":\"$platinum_name;\", \"Type_Localised\":\"Platinum\""));
}

// Five pinned grades, as the planner saves them.
const std::vector<ed::Pin> kPins = {
    {"Frame Shift Drive", "Increased FSD Range", 5, 3},
    {"Thrusters", "Dirty Drive Tuning", 5, 1},
    {"Unlock", "Kit Fowler", 0, 1},
    {"Power Plant", "Armoured", 4, 1},
    {"Thrusters", "Drive Strengthening", 5, 2},
};

VROptions vrOptions() {
  VROptions o;
  o.Scale = kVrScale;
  o.BgAlpha = 0.9;
  o.Now = kNow;
  o.Pins = kPins;
  return o;
}

void BM_RenderVRPanel(benchmark::State& state) {
  auto s = busyState();
  busyActivity(*s);
  const VROptions o = vrOptions();
  const int kind = int(state.range(0));
  gfx::DrawLog log;
  vrRender(kind, *s, kContextExploration, fonts(), o, &log);
  timePictures(state, glyphsIn(log), [&] {
    auto img = RenderVRPanel(kind, *s, kContextExploration, fonts(), o);
    benchmark::DoNotOptimize(img->Pix.data());
  });
}
BENCHMARK(BM_RenderVRPanel)
    ->Arg(kPanelStrip)
    ->Arg(kPanelAuto)
    ->Arg(kPanelMissions)
    ->Arg(kPanelCarrier)
    ->Arg(kPanelColony)
    ->Arg(kPanelMining)
    ->Arg(kPanelEngineering)
    ->ArgName("kind")
    ->Unit(benchmark::kMillisecond);

// The panel background alone: the dark fill, 118 scan lines and the two bands.
void BM_VRCanvas(benchmark::State& state) {
  timePictures(state, std::nullopt, [&] {
    gfx::Canvas c = vrCanvas(fonts(), 760, 470, kVrScale, 0.9);
    benchmark::DoNotOptimize(c.Img.Pix.data());
  });
}
BENCHMARK(BM_VRCanvas)->Unit(benchmark::kMillisecond);

// --- the rasteriser alone ---

void pixelsCounter(benchmark::State& state, std::int64_t pixels) {
  state.counters["pixels/s"] =
      benchmark::Counter(double(pixels), benchmark::Counter::kIsIterationInvariantRate);
}

// A large shape: a rounded panel of 1064 × 658 pixels, opaque and translucent.
void BM_FillLargePolygon(benchmark::State& state) {
  gfx::Image img = gfx::Image::Transparent(1064, 658);
  gfx::Canvas c = gfx::NewCanvas(&fonts(), 760, 470, kVrScale);
  const gfx::Polygon outline = c.rrPoly(0.3, 0.3, 759, 469, 10);
  const gfx::Color color = state.range(0) ? gfx::ColorAccent : gfx::lerpA(gfx::ColorBackground, 0.86);
  for (auto _ : state) {
    gfx::fillPx(img, std::span(&outline, 1), color);
    benchmark::DoNotOptimize(img.Pix.data());
  }
  pixelsCounter(state, std::int64_t(img.Width) * img.Height);
}
BENCHMARK(BM_FillLargePolygon)->Arg(0)->Arg(1)->ArgName("opaque");

// Many small shapes: 200 bars of 40 × 6 units with rounded ends, at fractional positions.
void BM_FillSmallPolygons(benchmark::State& state) {
  gfx::Canvas c = gfx::NewCanvas(&fonts(), 760, 470, kVrScale);
  std::vector<gfx::Polygon> bars;
  for (int i = 0; i < 200; ++i)
    bars.push_back(c.rrPoly(10.3 + (i % 10) * 72.1, 12.6 + (i / 10) * 22.7, 40, 6, 2));
  for (auto _ : state) {
    for (const gfx::Polygon& bar : bars) gfx::fillPx(c.Img, std::span(&bar, 1), gfx::ColorAccent);
    benchmark::DoNotOptimize(c.Img.Pix.data());
  }
  state.counters["polygons/s"] = benchmark::Counter(
      double(bars.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FillSmallPolygons);

void BM_StrokePolyline(benchmark::State& state) {
  gfx::Canvas c = gfx::NewCanvas(&fonts(), 520, 300, kVrScale);
  std::vector<gfx::P> pts;
  for (int i = 0; i < 40; ++i)
    pts.push_back({20.0 + i * 12, 150 + 60 * ((i * 7919) % 13 - 6) / 6.0});
  for (auto _ : state) {
    c.Stroke(pts, 2, gfx::ColorBlue);
    benchmark::DoNotOptimize(c.Img.Pix.data());
  }
}
BENCHMARK(BM_StrokePolyline);

const std::string kLine = "HIP 63835 · 4 BODIES · 12.4 LY · 1,204 LS · 42.7 MCR";

void glyphsCounter(benchmark::State& state, std::string_view text) {
  state.counters["glyphs/s"] = benchmark::Counter(double(base::RuneCount(text)),
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

// A panel's line of text with its glyphs already cached (the steady state of redraws): the
// HUD face at 16 units (hinted) and the condensed face at 26 units (unhinted).
void BM_TextWarm(benchmark::State& state) {
  gfx::Canvas c = gfx::NewCanvas(&fonts(), 760, 100, kVrScale);
  const gfx::Font* font = state.range(0) ? fonts().CondB : fonts().HudM;
  const double size = state.range(0) ? 26 : 16;
  for (auto _ : state) {
    c.Text(font, kLine, gfx::ColorText, gfx::Align::Left, size, 10.3, 40, 0);
    benchmark::DoNotOptimize(c.Img.Pix.data());
  }
  glyphsCounter(state, kLine);
}
BENCHMARK(BM_TextWarm)->Arg(0)->Arg(1)->ArgName("condensed");

// The same line with tracking: fractional pen steps, one mask per sub-pixel position.
void BM_TextTracked(benchmark::State& state) {
  gfx::Canvas c = gfx::NewCanvas(&fonts(), 760, 100, kVrScale);
  for (auto _ : state) {
    c.Text(fonts().HudM, kLine, gfx::ColorText, gfx::Align::Left, 16, 10.3, 40, 1.2);
    benchmark::DoNotOptimize(c.Img.Pix.data());
  }
  glyphsCounter(state, kLine);
}
BENCHMARK(BM_TextTracked);

// Every glyph outlined and rasterised anew: the first drawing of a size.
void BM_TextCold(benchmark::State& state) {
  gfx::Canvas c = gfx::NewCanvas(&fonts(), 760, 100, kVrScale);
  for (auto _ : state) {
    gfx::forgetFaces(fonts().CondB);
    c.Text(fonts().CondB, kLine, gfx::ColorText, gfx::Align::Left, 26, 10.3, 40, 0);
    benchmark::DoNotOptimize(c.Img.Pix.data());
  }
  glyphsCounter(state, kLine);
}
BENCHMARK(BM_TextCold);

void BM_MeasureAndEllipsize(benchmark::State& state) {
  gfx::Canvas c = gfx::NewCanvas(&fonts(), 10, 10, kVrScale);
  for (auto _ : state) benchmark::DoNotOptimize(c.Ellipsize(fonts().HudM, kLine, 16, 200));
  glyphsCounter(state, kLine);
}
BENCHMARK(BM_MeasureAndEllipsize);

}  // namespace
}  // namespace ostrevane::ui
