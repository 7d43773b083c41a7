// Drawing costs at VR scale (1.4 pixels per unit): whole pictures as the program draws them
// (the window icon and the VR panels from a busy state, and the control window at its own
// scales), and the rasteriser alone on large and small polygons, strokes and text. Pictures
// report ms per picture and the glyphs they draw per second; the rasteriser reports pixels,
// polygons or glyphs per second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/time.h"
#include "base/utf.h"
#include "ed/pins.h"
#include "ed/state.h"
#include "ed/status.h"
#include "ed/trade.h"
#include "gfx/canvas.h"
#include "gfx/draw_log.h"
#include "gfx/face.h"
#include "gfx/fonts.h"
#include "gfx/icon.h"
#include "ui/panel_specs.h"
#include "gfx/polygon.h"
#include "gfx/raster.h"
#include "ui/theme.h"
#include "ui/control.h"
#include "ui/panels.h"
#include "ui/frame.h"
#include "spansh/result.h"
#include "trade/query.h"
#include "trade/result.h"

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
// The counter is named for what one draw makes ("ms/picture", "ms/pass").
template <typename Draw>
void timePictures(benchmark::State& state, std::optional<std::int64_t> glyphsPerPicture,
                  Draw&& draw, const char* counter = "ms/picture") {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) draw();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  state.counters[counter] = spent.count() / double(state.iterations());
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

// Line n (from 1) of a file of real game lines.
std::string sampleLine(const char* file, int n) {
  std::ifstream in(std::string(OSTREVANE_SAMPLES) + "/" + file, std::ios::binary);
  std::string line;
  for (int i = 1; std::getline(in, line); ++i) {
    if (i == n) return line;
  }
  std::fprintf(stderr, "%s has no line %d\n", file, n);
  std::abort();
}

std::string sampleFile(const char* file) {
  std::ifstream in(std::string(OSTREVANE_SAMPLES) + "/" + file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A busy commander: in a named system with sixteen scanned bodies (one with five genera),
// unsold data, unclaimed bounties, a part-full tank and a twelve-jump route; a Master with
// rank progress, a scanned wanted target, six kills and a massacre stack (real lines); a
// hold of six commodities and the real market snapshot of a station left behind. Every
// line of every panel here shows.
std::unique_ptr<ed::State> busyState() {
  auto s = ed::NewState();
  for (const char* file : {"Rank.jsonl", "Progress.jsonl"}) ed::ApplyLine(*s, sampleLine(file, 2));
  ed::ApplyLine(*s, sampleLine("ShipTargeted.jsonl", 1));
  for (int i = 1; i <= 6; ++i) ed::ApplyLine(*s, sampleLine("Bounty.jsonl", i));
  ed::ApplyLine(*s, sampleLine("MissionAccepted.jsonl", 6));
  ed::ApplyLine(*s, sampleLine("Loadout.jsonl", 2));
  ed::ApplyCargo(*s, R"({ "event":"Cargo", "Vessel":"Ship", "Inventory":[
    { "Name":"gold", "Count":12 }, { "Name":"silver", "Count":20 }, { "Name":"tea", "Count":15 },
    { "Name":"scrap", "Count":1 }, { "Name":"biowaste", "Count":3 }, { "Name":"coffee", "Count":8 } ] })");
  ed::ApplyMarket(*s, sampleFile("Market.json"));
  s->Target->At = base::Time::FromUnix(1'750'000'000);

  s->Sys = std::make_unique<ed::System>();
  s->Sys->Name = std::string("Col 285 Sector AB-C d12-34");
  s->Sys->Addr = 100;
  s->Sys->StarClass = std::string("K");
  s->Sys->Honked = true;
  s->Sys->BodyCount = 22;
  s->Sys->Pos = {-100.5, 30.25, 60.125};
  for (int i = 0; i < 16; ++i) {
    auto b = std::make_unique<ed::Body>();
    b->ID = i;
    b->Name = s->Sys->Name + " " + std::to_string(i);
    b->Short = std::to_string(i) + (i % 3 ? " a" : "");
    b->Class = i % 4 == 0 ? "High metal content body" : (i % 4 == 1 ? "Water world" : "Rocky body");
    b->Terraformable = i % 5 == 0;
    b->Mass = 0.3 + i;
    b->DistLS = 120.5 * (i + 1);
    b->Landable = i % 2 == 0;
    b->Bio = i % 3;
    b->Mapped = i == 4;
    s->Sys->Bodies[i] = std::move(b);
  }
  for (const char* genus : {"Bacterial", "Stratum", "Tubus", "Shrubs", "Tussocks"}) {
    s->Sys->Bodies[2]->Genuses.push_back(
        {"$Codex_Ent_" + std::string(genus) + "_Genus_Name;", genus});
  }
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
    hop.Pos = {-100.5 + 31.5 * i, 30.25, 60.125 - 12 * i};
    s->Route.push_back(std::move(hop));
  }
  return s;
}

// The render time of the benchmarks.
const base::Time kNow = base::Time::FromUnix(1'750'000'000);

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

// The lookups as their caches answer once warm: a buyer for every commodity, and a charted
// system with valuable bodies for every hop.
VROptions vrOptions() {
  VROptions o;
  o.Scale = kVrScale;
  o.BgAlpha = 0.9;
  o.Now = kNow;
  o.Pins = kPins;
  auto offers = std::make_shared<trade::Result>();
  trade::Offer buyer;
  buyer.Station = "Hutton Orbital";
  buyer.Price = 900'000;
  buyer.DistLY = 14.6;
  buyer.Pad = 3;
  offers->Offers = {buyer};
  o.Trade = [offers](const trade::Query&) { return LookupAnswer<trade::Result>{offers, false}; };
  auto charted = std::make_shared<spansh::Result>();
  charted->Sys.Known = true;
  charted->Sys.BodyCount = charted->Sys.Bodies = 14;
  charted->Sys.WW = 1;
  charted->Sys.Bio = 2;
  o.Spansh = [charted](std::int64_t) { return LookupAnswer<spansh::Result>{charted, false}; };
  return o;
}

// Each panel from the busy state at VR scale; the AUTO panel as its exploration view (kind
// 1), and in its other contexts as the combat and trade panels (kinds 4 and 5).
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
    ->DenseRange(kPanelStrip, kPanelEngineering)
    ->ArgName("kind")
    ->Unit(benchmark::kMillisecond);

// The whole pass the panel loop draws: every panel kind that renders (the strip and the eleven
// framed panels) from the busy state, reported as ms per pass.
void BM_RenderVRPass(benchmark::State& state) {
  auto s = busyState();
  busyActivity(*s);
  const VROptions o = vrOptions();
  gfx::DrawLog log;
  for (int kind = 0; kind < kPanelScreen; ++kind)
    vrRender(kind, *s, kContextExploration, fonts(), o, &log);
  timePictures(
      state, glyphsIn(log),
      [&] {
        for (int kind = 0; kind < kPanelScreen; ++kind) {
          auto img = RenderVRPanel(kind, *s, kContextExploration, fonts(), o);
          benchmark::DoNotOptimize(img->Pix.data());
        }
      },
      "ms/pass");
}
BENCHMARK(BM_RenderVRPass)->Unit(benchmark::kMillisecond);

// The panel background alone: the dark fill, 118 scan lines and the two bands.
void BM_VRCanvas(benchmark::State& state) {
  timePictures(state, std::nullopt, [&] {
    gfx::Canvas c = vrCanvas(fonts(), 760, 470, kVrScale, 0.9);
    benchmark::DoNotOptimize(c.Img.Pix.data());
  });
}
BENCHMARK(BM_VRCanvas)->Unit(benchmark::kMillisecond);

// A whole control-window paint at a scale of 1.00 or 1.75 (100 % and 175 % in Windows'
// display settings): the 1200 × 900 panel list with a strip preview, or the planner with
// four pins and a search; or the same in the smallest window, 984 × 660, which is drawn
// smaller to hold the panel list.
ControlView controlView(double scale, bool planner, bool smallest, ed::State& s) {
  ControlView v;
  v.W = smallest ? 984 : 1200;
  v.H = smallest ? 660 : 900;
  v.Scale = scale;
  v.VRStatus = "VR RUNNING";
  v.VRGood = true;
  v.Live = true;
  v.AutoLabel = "SURVEY";
  for (const PanelSpec& spec : PanelSpecs)
    v.Panels.push_back({"1  " + std::string(spec.Title), std::string(spec.About), true, "SHOWN", true});
  v.Selected = kPanelStrip;
  v.Preview = std::make_shared<const gfx::Image>(
      *RenderVRPanel(kPanelStrip, s, kContextExploration, fonts(), vrOptions()));
  v.Perf = {{"UPLOAD PATH", "GPU TEXTURE", "good"}, {"DRAW TIME", "3.1 MS", ""}};
  for (int i = 0; i < 18; ++i) v.Rows.push_back({"KEY " + std::to_string(i), "Setting", "VALUE"});
  v.Message = "Hold Shift for fine steps. If panels drift after a session, reset your seated "
              "position in SteamVR.";
  if (planner) {
    EngView eng;
    eng.Group = "Frame Shift Drive";
    eng.Query = "fsd";
    eng.Pins = {{"Frame Shift Drive", "Increased FSD Range", 5, 3},
                {"Thrusters", "Dirty Drive Tuning", 5, 2},
                {"Unlock", "Kit Fowler", 0, 1},
                {"Guardian", "Guardian FSD Booster", 0, 1}};
    v.Eng = std::move(eng);
    v.State = &s;
  }
  return v;
}

void BM_RenderVRControl(benchmark::State& state) {
  auto s = busyState();
  const double scale = double(state.range(0)) / 100;
  const ControlView view = controlView(scale, state.range(1) != 0, state.range(2) != 0, *s);
  ControlView logged = view;
  gfx::DrawLog log;
  RenderVRControl(logged, fonts(), &log);
  timePictures(state, glyphsIn(log), [&] {
    ControlView v = view;
    benchmark::DoNotOptimize(RenderVRControl(v, fonts()).Img.Pix.data());
  });
}
BENCHMARK(BM_RenderVRControl)
    ->ArgsProduct({{100, 175}, {0, 1}, {0, 1}})
    ->ArgNames({"scale%", "planner", "smallest"})
    ->Unit(benchmark::kMillisecond);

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
