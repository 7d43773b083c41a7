// Drawing costs at VR scale (1.4 pixels per unit): the polygon fill on large and small
// shapes, strokes, text with warm and cold glyph caches, and the window icon.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/utf.h"
#include "ed/state.h"
#include "ui/canvas.h"
#include "ui/face.h"
#include "ui/fonts.h"
#include "ui/icon.h"
#include "ui/theme.h"
#include "ui/vr.h"

namespace ostrevane::ui {
namespace {

constexpr double kVrScale = 1.4;

const Fonts& fonts() {
  static const Fonts loaded = [] {
    auto f = LoadFonts();
    if (!f) {
      std::fprintf(stderr, "%s\n", f.error().c_str());
      std::abort();
    }
    return std::move(*f);
  }();
  return loaded;
}

// A panel background: 520 × 300 units, 728 × 420 pixels.
void BM_FillLargeRoundRect(benchmark::State& state) {
  Canvas c = NewCanvas(&fonts(), 520, 300, kVrScale);
  for (auto _ : state) {
    c.RoundRect({0, 0, 520, 300}, 10, lerpA(ColorBackground, 0.86));
    benchmark::DoNotOptimize(c.Img.Pix.data());
  }
  state.SetItemsProcessed(state.iterations() * c.Img.Width * c.Img.Height);
}
BENCHMARK(BM_FillLargeRoundRect);

// A bar or a chip: 40 × 6 units.
void BM_FillSmallRoundRect(benchmark::State& state) {
  Canvas c = NewCanvas(&fonts(), 520, 300, kVrScale);
  for (auto _ : state) {
    c.RoundRect({100.3, 50.6, 40, 6}, 2, ColorAccent);
    benchmark::DoNotOptimize(c.Img.Pix.data());
  }
}
BENCHMARK(BM_FillSmallRoundRect);

void BM_StrokePolyline(benchmark::State& state) {
  Canvas c = NewCanvas(&fonts(), 520, 300, kVrScale);
  std::vector<P> pts;
  for (int i = 0; i < 40; ++i) pts.push_back({20.0 + i * 12, 150 + 60 * ((i * 7919) % 13 - 6) / 6.0});
  for (auto _ : state) {
    c.Stroke(pts, 2, ColorBlue);
    benchmark::DoNotOptimize(c.Img.Pix.data());
  }
}
BENCHMARK(BM_StrokePolyline);

const std::string kLine = "HIP 63835 · 4 BODIES · 12.4 LY · 1,204 LS · 42.7 MCR";

// A panel's line of text with its glyphs already cached (the steady state of redraws).
void BM_TextWarm(benchmark::State& state) {
  Canvas c = NewCanvas(&fonts(), 520, 300, kVrScale);
  const Font* font = state.range(0) ? fonts().CondB : fonts().HudM;
  const double size = state.range(0) ? 22 : 13;
  for (auto _ : state) {
    c.Text(font, kLine, ColorText, Align::Left, size, 10.3, 40, 0);
    benchmark::DoNotOptimize(c.Img.Pix.data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(base::RuneCount(kLine)));
}
BENCHMARK(BM_TextWarm)->Arg(0)->Arg(1)->ArgName("condensed");

// The same line with tracking: fractional pen steps, one mask per sub-pixel position.
void BM_TextTracked(benchmark::State& state) {
  Canvas c = NewCanvas(&fonts(), 520, 300, kVrScale);
  for (auto _ : state) {
    c.Text(fonts().HudM, kLine, ColorText, Align::Left, 12, 10.3, 40, 1.6);
    benchmark::DoNotOptimize(c.Img.Pix.data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(base::RuneCount(kLine)));
}
BENCHMARK(BM_TextTracked);

// Every glyph outlined and rasterised anew: the first drawing of a size.
void BM_TextCold(benchmark::State& state) {
  Canvas c = NewCanvas(&fonts(), 520, 300, kVrScale);
  for (auto _ : state) {
    forgetFaces(fonts().CondB);
    c.Text(fonts().CondB, kLine, ColorText, Align::Left, 22, 10.3, 40, 0);
    benchmark::DoNotOptimize(c.Img.Pix.data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(base::RuneCount(kLine)));
}
BENCHMARK(BM_TextCold);

void BM_MeasureAndEllipsize(benchmark::State& state) {
  Canvas c = NewCanvas(&fonts(), 10, 10, kVrScale);
  for (auto _ : state) benchmark::DoNotOptimize(c.Ellipsize(fonts().HudM, kLine, 13, 200));
}
BENCHMARK(BM_MeasureAndEllipsize);

void BM_RenderIcon(benchmark::State& state) {
  const int n = int(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(RenderIcon(n, &fonts()).Pix.data());
}
BENCHMARK(BM_RenderIcon)->Arg(32)->Arg(256);

// The status strip and a framed panel from a busy state, as the panel loop renders them.
std::unique_ptr<ed::State> busyState() {
  auto s = ed::NewState();
  s->Sys = std::make_unique<ed::System>();
  s->Sys->Name = "Col 285 Sector AB-C d12-34";
  s->Sys->Addr = 100;
  s->Sys->StarClass = "K";
  s->FuelCap = 32;
  s->FuelLevel = 28;
  s->FuelUsed = {8, 7.5, 8.2};
  s->unsold["Col 285 Sector AB-C d12-34"][1].Value = 12'500'000;
  s->Combat.UnclaimedBounty = 3'400'000;
  for (int i = 0; i < 12; ++i) s->Route.push_back({"Hop", 100 + i, i == 1 ? "DA" : "G", {}});
  return s;
}

void BM_RenderVRPanel(benchmark::State& state) {
  auto s = busyState();
  VROptions o;
  o.Scale = kVrScale;
  o.Now = base::Time::FromUnix(1'750'000'000);
  const int kind = int(state.range(0));
  for (auto _ : state) {
    auto img = RenderVRPanel(kind, *s, kContextExploration, fonts(), o);
    benchmark::DoNotOptimize(img->Pix.data());
  }
}
BENCHMARK(BM_RenderVRPanel)->Arg(0)->Arg(1)->ArgName("kind")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ostrevane::ui
