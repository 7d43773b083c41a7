// Drawing costs at VR scale (1.4 pixels per unit): whole pictures as the program draws them
// (the window icon, the VR panels from a busy state, the whole pass also from a real evening
// and beside its floor, and the control window at its own scales), and the rasteriser alone
// on large and small polygons, strokes and text. Pictures
// report ms per picture and the glyphs they draw per second; the rasteriser reports pixels,
// polygons or glyphs per second.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/utf.h"
#include "gfx/canvas.h"
#include "gfx/draw_log.h"
#include "gfx/face.h"
#include "gfx/fonts.h"
#include "gfx/icon.h"
#include "gfx/polygon.h"
#include "gfx/raster.h"
#include "scenes.h"
#include "ui/control.h"
#include "ui/frame.h"
#include "ui/panel_specs.h"
#include "ui/panels.h"
#include "ui/theme.h"

namespace ostrevane::ui {
namespace {

using bench::busyActivity;
using bench::busyState;
using bench::controlView;
using bench::fonts;
using bench::kVrScale;
using bench::vrOptions;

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
// framed panels), from the busy state or from a real evening in English or in Russian (whose
// names take the fallback faces' letters), each picture held until the pass ends as the panel
// loop holds them, reported as ms per pass beside its floor: each of the pictures the pass
// just drew written once more by memset, timed in turns with the pass.
void BM_RenderVRPass(benchmark::State& state) {
  const int scene = int(state.range(0));
  std::unique_ptr<ed::State> s;
  VROptions o;
  if (scene == 0) {
    s = busyState();
    busyActivity(*s);
    o = vrOptions();
  } else {
    s = bench::realEvening(scene == 1 ? "en" : "ru");
    o = bench::eveningOptions();
  }
  gfx::DrawLog log;
  for (int kind = 0; kind < kPanelScreen; ++kind)
    vrRender(kind, *s, kContextExploration, fonts(), o, &log);
  using Clock = std::chrono::steady_clock;
  Clock::duration passes{}, floors{};
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    std::vector<gfx::Image> pictures = bench::drawPass(*s, o);
    const auto drawn = Clock::now();
    bench::writeFloor(pictures);
    floors += Clock::now() - drawn;
    passes += drawn - start;
    bytes = bench::bytesOf(pictures);
  }
  const double n = double(state.iterations());
  const double passMs = std::chrono::duration<double, std::milli>(passes).count() / n;
  const double floorMs = std::chrono::duration<double, std::milli>(floors).count() / n;
  state.counters["ms/pass"] = passMs;
  state.counters["floor ms"] = floorMs;
  state.counters["x floor"] = passMs / floorMs;
  state.counters["MB"] = double(bytes) / 1e6;
  state.counters["glyphs/s"] =
      benchmark::Counter(double(glyphsIn(log)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderVRPass)->Arg(0)->Arg(1)->Arg(2)->ArgName("busy0_en1_ru2")->Unit(benchmark::kMillisecond);

// The panel background alone: the dark fill, 118 scan lines and the two bands.
void BM_VRCanvas(benchmark::State& state) {
  timePictures(state, std::nullopt, [&] {
    gfx::Canvas c = vrCanvas(fonts(), 760, 470, kVrScale, 0.9);
    benchmark::DoNotOptimize(c.Img.Pix.data());
  });
}
BENCHMARK(BM_VRCanvas)->Unit(benchmark::kMillisecond);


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
