// The control window: the header of both modes, and the normal mode's panel list,
// performance rows and placement column.

#include "ui/control.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "base/format.h"
#include "gfx/canvas.h"
#include "gfx/draw_log.h"
#include "gfx/fonts.h"
#include "gfx/icon.h"
#include "gfx/palette.h"
#include "ui/planner.h"
#include "ui/preview.h"
#include "ui/text_style.h"
#include "ui/theme.h"

namespace ostrevane::ui {

using namespace gfx;

namespace {

constexpr double kHeaderH = 70;
constexpr double kBodyTop = 88;       // the tabs under the header
constexpr double kPlannerTop = 92;
constexpr double kRowPitch = 40;
constexpr double kPerfGap = 14;       // between the panel list and the performance tab
constexpr double kPerfPitch = 21;
constexpr double kPreviewMaxH = 250;
constexpr double kPreviewGap = 14;
constexpr double kNothingH = 28;
constexpr double kSettingPitch = 23;
constexpr double kSeparatorPitch = 14;
constexpr double kMessageGap = 8;
constexpr double kMessageLine = 16;
constexpr double kBottomMargin = 18;  // kept free under the lowest row
constexpr double kZoomSteps = 64;
constexpr double kLeastZoom = 0.25;
constexpr Color kPreviewBack{30, 38, 52, 255};

constexpr TextStyle kButton{Typeface::Hud, 12, ColorAccent, 1.2};
constexpr TextStyle kTitle{Typeface::CondBold, 30, ColorText, 0};
constexpr TextStyle kRowName{Typeface::Hud, 13.5, ColorText, 1.2};
constexpr TextStyle kRowState{Typeface::Hud, 10.5, ColorAccentDim, 1};
constexpr TextStyle kRowAbout{Typeface::Hud, 10.5, ColorAccentDim, 0};
constexpr TextStyle kPerf{Typeface::Hud, 12, ColorAccentSoft, 0.4};
constexpr TextStyle kSetting{Typeface::Hud, 12, ColorAccentSoft, 0};
constexpr TextStyle kNothing{Typeface::Hud, 12, ColorAccentDim, 0};
constexpr TextStyle kMessage{Typeface::Hud, 11.5, ColorCream, 0};

Color withAlpha(Color c, std::uint8_t a) {
  c.A = a;
  return c;
}

bool positiveFinite(double v) { return std::isfinite(v) && v > 0; }

// The room of a row's text from x when its value, vw wide, ends at right: a text gives way
// to its value.
double roomBefore(double x, double right, double vw) {
  constexpr double kGap = 12;
  return right - (vw > 0 ? vw + kGap : 0) - x;
}

// The header of both modes: bands, rule, update glyph, planner button, title and chips.
void drawHeader(Canvas& c, const ControlView& v, ControlHits& hits) {
  const double W = v.W;
  for (int i = 0; i < 8; ++i) {
    const auto a = std::uint8_t(std::trunc((1 - 0.1 * i) * 14));
    c.Fill({W * i / 8, 0, W / 8, kHeaderH}, withAlpha(ColorAccent, a));
  }
  c.HLine(0, W, kHeaderH, lerpA(ColorAccent, 0.5));
  hits.Update = drawUpdateIcon(c, v.Update, W - 36, 26);

  const bool planner = v.Eng.has_value();
  const std::string_view label = planner ? "BACK TO PANELS" : "SEARCH & PIN BLUEPRINTS";
  const double bw = 24 + measureText(c, kButton, label);
  const double bx = W - 66 - bw;
  hits.Planner = {bx, 22, bw, 28};
  if (planner) {
    c.Outline(hits.Planner, ColorAccent);
  } else {
    c.Fill(hits.Planner, ColorAccent);
  }
  drawText(c, kButton.In(planner ? ColorAccent : ColorInk), label, bx + bw / 2, 40.5,
           Align::Center);

  const double tw = drawText(c, kTitle, "OSTREVANE VR", 18, 44);
  double x = tw + 36;
  auto next = [&](std::string_view text, Color color, ChipStyle style) {
    x += chip(c, text, color, style, x, 26) + 6;
  };
  next(v.VRStatus, v.VRGood ? ColorBlue : ColorAccentDim,
       v.VRGood ? ChipStyle::Filled : ChipStyle::Outlined);
  if (v.Live) {
    next("ELITE LIVE", ColorBlue, ChipStyle::Filled);
  } else {
    next("ELITE NOT RUNNING", ColorAccentDim, ChipStyle::Outlined);
  }
  if (!v.AutoLabel.empty() && !planner)
    next(base::Sprintf("AUTO PANEL: %s", v.AutoLabel), ColorAccent, ChipStyle::Outlined);
}

// The panel list from y0, LW wide; returns the y below its last row.
double drawPanels(Canvas& c, const ControlView& v, ControlHits& hits, double y0, double LW) {
  for (std::size_t i = 0; i < v.Panels.size(); ++i) {
    const PanelRow& row = v.Panels[i];
    const double ry = y0 + kRowPitch * double(i);
    if (v.Selected >= 0 && std::size_t(v.Selected) == i) {
      c.Fill({12, ry - 3, LW + 12, 38}, withAlpha(ColorAccent, 26));
      c.Fill({12, ry - 3, 3, 38}, ColorAccent);
    }
    const Rect box{18, ry + 4, 18, 18};
    if (row.On) {
      c.Fill(box, ColorAccent);
      const P tick[3] = {{22, ry + 13.5}, {26, ry + 17.5}, {32.5, ry + 9}};
      c.Stroke(tick, 2.2, ColorInk);
    } else {
      c.Outline(box, lerpA(ColorAccent, 0.7));
    }
    hits.Checks.push_back({12, ry - 3, 34, 38});
    hits.Names.push_back({46, ry - 3, LW - 22, 38});
    drawText(c, kRowName.In(row.On ? ColorText : ColorAccentSoft), row.Name, 48, ry + 18);
    drawText(c, kRowState.In(row.Shown ? ColorBlue : ColorAccentDim), row.State, LW + 18,
             ry + 17, Align::Right);
    drawFitted(c, kRowAbout, row.About, 48, ry + 32, LW - 34);
  }
  return y0 + kRowPitch * double(v.Panels.size());
}

void drawPerf(Canvas& c, const ControlView& v, double y, double LW) {
  y = tab(c, "PERFORMANCE", "LAST 60 S", ColorAccent, 18, y, LW);
  for (const PerfRow& row : v.Perf) {
    const Color ink = row.Level == "good"   ? ColorBlue
                      : row.Level == "warn" ? ColorRed
                                            : ColorText;
    const double vw = drawText(c, kPerf.In(ink), row.Value, LW + 18, y + 12, Align::Right);
    drawFitted(c, kPerf, row.Label, 18, y + 12, roomBefore(18, LW + 18, vw));
    y += kPerfPitch;
  }
}

// The preview's size in units in a column pw wide: at most 250 high, else the column's width.
struct PreviewSize {
  double W = 0, H = 0;
};
std::optional<PreviewSize> previewSize(const ControlView& v, double pw) {
  const gfx::Image* img = v.Preview.get();
  if (!img || img->Width < 1 || img->Height < 1 ||
      img->Pix.size() < std::size_t(img->Width) * std::size_t(img->Height) * 4)
    return std::nullopt;
  if (!positiveFinite(pw) || !positiveFinite(v.W) || !positiveFinite(v.H) ||
      !positiveFinite(v.Scale))
    return std::nullopt;
  const double iw = img->Width, ih = img->Height;
  PreviewSize s{pw, ih * pw / iw};
  if (s.H > kPreviewMaxH) {
    s.H = kPreviewMaxH;
    s.W = kPreviewMaxH * iw / ih;
  }
  return s;
}

// The selected panel's backdrop at (px, y2), and where its picture goes, which is scaled in
// after everything else is drawn; returns the y below it.
double drawPreview(Canvas& c, PreviewSize size, double px, double y2, std::optional<PreviewPlace>& place) {
  c.Fill({px, y2, size.W, size.H}, kPreviewBack);
  const double S = c.S;
  const auto pix = [](double v) {
    return int(std::clamp(std::trunc(v), -1.0 * (1 << 30), 1.0 * (1 << 30)));
  };
  place = PreviewPlace{pix(px * S), pix(y2 * S), pix((px + size.W) * S), pix((y2 + size.H) * S)};
  return y2 + size.H + kPreviewGap;
}

void scalePreviewIn(gfx::Image& picture, const gfx::Image& preview, const PreviewPlace& p) {
  compositeScaled(picture, preview, p.X0, p.Y0, p.X1, p.Y1);
}

double drawSettings(Canvas& c, const ControlView& v, double g, double px, double pw) {
  for (const SettingsRow& row : v.Rows) {
    if (row.Key.empty()) {
      c.HLine(px, px + pw, g + 6, lerpA(ColorAccent, 0.25));
      g += kSeparatorPitch;
      continue;
    }
    const double cw = chip(c, row.Key, ColorAccent, ChipStyle::Filled, px, g);
    const double vw = drawText(c, kSetting.In(ColorText), row.Value, px + pw, g + 12.5, Align::Right);
    const double tx = px + std::max(cw, 70.0) + 10;
    drawFitted(c, kSetting, row.Text, tx, g + 12.5, roomBefore(tx, px + pw, vw));
    g += kSettingPitch;
  }
  return g;
}

void drawMessage(Canvas& c, std::string_view message, double g, double px, double pw) {
  if (message.empty()) return;
  g += kMessageGap;
  for (const std::string& line : wrapText(c, message, pw, kMessage.Size)) {
    drawText(c, kMessage, line, px, g + 12);
    g += kMessageLine;
  }
}

// The normal mode's two columns in a window W units wide: the left one LW wide from 18, the
// right one pw wide from px.
struct Columns {
  double LW = 0, px = 0, pw = 0;
};
Columns columns(double W) {
  const double LW = base::RoundHalfAwayFromZero(0.47 * (W - 54));
  return {LW, LW + 36, W - LW - 54};
}

void drawNormal(Canvas& c, const ControlView& v, ControlHits& hits, std::optional<PreviewPlace>& preview) {
  const auto [LW, px, pw] = columns(v.W);
  const double y0 = tab(c, "PANELS", "CLICK TO SWITCH ON / SELECT", ColorAccent, 18, kBodyTop, LW);
  const double below = drawPanels(c, v, hits, y0, LW);
  drawPerf(c, v, below + kPerfGap, LW);

  const bool selected = v.Selected >= 0 && std::size_t(v.Selected) < v.Panels.size();
  const double y2 = tab(c, "PLACEMENT", selected ? std::string_view(v.Panels[v.Selected].Name) : "",
                        ColorAccent, px, kBodyTop, pw);
  double g = 0;
  if (v.Screen) {
    g = screenPicker(c, *v.Screen, hits, px, y2, pw);
  } else if (const auto size = previewSize(v, pw)) {
    g = drawPreview(c, *size, px, y2, preview);
  } else {
    drawText(c, kNothing, "Nothing to show right now", px, y2 + 12);
    g = y2 + kNothingH;
  }
  g = drawSettings(c, v, g, px, pw);
  drawMessage(c, v.Message, g, px, pw);
}

// The y below everything drawNormal draws in a window W units wide; c measures the hint.
double normalBottom(const Canvas& c, const ControlView& v, double W) {
  const Columns col = columns(W);
  const double left = kBodyTop + kTabHeight + kRowPitch * double(v.Panels.size()) + kPerfGap +
                      kTabHeight + kPerfPitch * double(v.Perf.size());
  double right = kBodyTop + kTabHeight;
  if (v.Screen) {
    right += screenPickerHeight(*v.Screen);
  } else if (const auto size = previewSize(v, col.pw)) {
    right += size->H + kPreviewGap;
  } else {
    right += kNothingH;
  }
  for (const SettingsRow& row : v.Rows) right += row.Key.empty() ? kSeparatorPitch : kSettingPitch;
  if (!v.Message.empty())
    right += kMessageGap +
             kMessageLine * double(wrapText(c, v.Message, col.pw, kMessage.Size).size());
  return std::max(left, right);
}

// The window's size in drawn units at a zoom, and their scale.
struct Frame {
  double W = 0, H = 0, Scale = 1;
};

// units, moved by the least steps that make it px pixels at scale s as a canvas counts them
// (the ceiling of units·s): a zoomed side covers as many pixels as the side itself.
double unitsFor(double units, double px, double s) {
  while (std::ceil(units * s) > px) units = std::nextafter(units, 0.0);
  while (std::ceil(units * s) < px) units = std::nextafter(units, HUGE_VAL);
  return units;
}

// The view's client area drawn at zoom: as many pixels as at 1, each unit zoom times as large.
Frame frameAt(const ControlView& v, double zoom) {
  if (zoom == 1) return {v.W, v.H, v.Scale};
  const double s = v.Scale * zoom;
  return {unitsFor(v.W / zoom, std::ceil(v.W * v.Scale), s),
          unitsFor(v.H / zoom, std::ceil(v.H * v.Scale), s), s};
}

// 1 when the client area holds everything the normal mode shows, else the largest step of
// 1/64 below it at which it does (kLeastZoom at the least). Both modes are drawn at it, so
// that the header stays in place when the planner opens or closes.
double fitZoom(const ControlView& v, const gfx::Fonts& fonts) {
  if (!positiveFinite(v.W) || !positiveFinite(v.H) || !positiveFinite(v.Scale)) return 1;
  Canvas measure;
  measure.F = &fonts;
  double zoom = 1;
  while (zoom > kLeastZoom) {
    const Frame f = frameAt(v, zoom);
    measure.S = f.Scale;
    const double need = normalBottom(measure, v, f.W) + kBottomMargin;
    if (need <= f.H) break;
    // Below the ratio that would fit at this width; a wider window may need a little less.
    const double fits = std::floor(kZoomSteps * zoom * f.H / need) / kZoomSteps;
    zoom = std::max(kLeastZoom, std::min(zoom - 1 / kZoomSteps, fits));
  }
  return zoom;
}

Rect zoomed(Rect r, double zoom) { return {r.X * zoom, r.Y * zoom, r.W * zoom, r.H * zoom}; }

// The hits of a picture drawn at zoom, in the view's units.
void unzoomHits(ControlHits& hits, double zoom) {
  if (zoom == 1) return;
  for (std::vector<Rect>* list : {&hits.Checks, &hits.Names, &hits.Launch, &hits.Sources})
    for (Rect& r : *list) r = zoomed(r, zoom);
  hits.Update = zoomed(hits.Update, zoom);
  hits.Stop = zoomed(hits.Stop, zoom);
  hits.Planner = zoomed(hits.Planner, zoom);
  for (EngHit& h : hits.Eng.Eng) h.R = zoomed(h.R, zoom);
  hits.Eng.EngGroups = zoomed(hits.Eng.EngGroups, zoom);
  hits.Eng.EngBPs = zoomed(hits.Eng.EngBPs, zoom);
}

ControlView withoutPreview(const ControlView& view) {
  ControlView bare = view;
  bare.Preview.reset();
  return bare;
}

std::optional<PreviewExtent> extentOf(const ControlView& view) {
  if (!view.Preview) return std::nullopt;
  return PreviewExtent{view.Preview->Width, view.Preview->Height, view.Preview->Pix.size()};
}

// Whether view may be painted from what reuse kept: everything it shows is the same but
// for the preview's pixels.
bool canReuse(const ControlReuse& reuse, const ControlView& view, const gfx::Fonts& fonts) {
  if (!reuse.Kept || reuse.Fonts != &fonts || view.Eng) return false;
  if (extentOf(view) != reuse.Extent) return false;
  return reuse.View == withoutPreview(view);
}

// The part of place that lies inside the picture.
PreviewPlace insideOf(const PreviewPlace& p, const gfx::Image& img) {
  const PreviewPlace in{std::max(p.X0, 0), std::max(p.Y0, 0), std::min(p.X1, img.Width), std::min(p.Y1, img.Height)};
  return in.X0 < in.X1 && in.Y0 < in.Y1 ? in : PreviewPlace{};
}

// The pixels of the picture inside box (insideOf), kept apart.
gfx::Image cut(const gfx::Image& picture, const PreviewPlace& box) {
  const int w = box.X1 - box.X0, h = box.Y1 - box.Y0;
  gfx::Image kept = gfx::Image::Unwritten(w, h);
  for (int row = 0; row < h; ++row)
    std::memcpy(kept.At(0, row), picture.At(box.X0, box.Y0 + row), std::size_t(w) * 4);
  return kept;
}

// Puts what cut kept back into the picture at box.
void putBack(const gfx::Image& kept, gfx::Image& picture, const PreviewPlace& box) {
  for (int row = 0; row < kept.Height; ++row)
    std::memcpy(picture.At(box.X0, box.Y0 + row), kept.At(0, row), std::size_t(kept.Width) * 4);
}

// Draws everything the view shows but the preview's picture, whose place it gives.
ControlPicture drawAllButThePreview(ControlView& view, const gfx::Fonts& fonts, gfx::DrawLog* log,
                                    std::optional<PreviewPlace>& place) {
  ControlPicture out;
  out.Zoom = fitZoom(view, fonts);
  // Drawn in a copy of the view that carries the zoomed frame; its planner scrolls go back.
  std::optional<ControlView> zoomedView;
  ControlView* v = &view;
  if (out.Zoom != 1) {
    const Frame f = frameAt(view, out.Zoom);
    zoomedView = view;
    zoomedView->W = f.W, zoomedView->H = f.H, zoomedView->Scale = f.Scale;
    v = &*zoomedView;
  }
  const gfx::Band background[] = {{0, v->H, ColorBackground}};
  Canvas c = gfx::NewBandedCanvas(&fonts, v->W, v->H, v->Scale, background, log);
  drawHeader(c, *v, out.Hits);
  if (v->Eng && v->State) {
    engineeringScreen(c, *v->State, *v, out.Hits.Eng, kPlannerTop);
    if (zoomedView) {
      view.Eng->GroupScroll = zoomedView->Eng->GroupScroll;
      view.Eng->BPScroll = zoomedView->Eng->BPScroll;
    }
  } else {
    drawNormal(c, *v, out.Hits, place);
  }
  unzoomHits(out.Hits, out.Zoom);
  out.Img = std::move(c.Img);
  return out;
}

}  // namespace

ControlPicture RenderVRControl(ControlView& view, const gfx::Fonts& fonts, gfx::DrawLog* log) {
  std::optional<PreviewPlace> place;
  ControlPicture out = drawAllButThePreview(view, fonts, log, place);
  if (place) scalePreviewIn(out.Img, *view.Preview, *place);
  return out;
}

std::optional<PreviewPlace> RepaintVRControl(ControlView& view, const gfx::Fonts& fonts, ControlReuse& reuse) {
  gfx::Image& picture = reuse.Picture.Img;
  if (canReuse(reuse, view, fonts)) {
    if (!reuse.Place) return PreviewPlace{};
    const PreviewPlace in = insideOf(*reuse.Place, picture);
    putBack(reuse.Under, picture, in);
    scalePreviewIn(picture, *view.Preview, *reuse.Place);
    return in;
  }
  reuse.Place.reset();
  reuse.Picture = drawAllButThePreview(view, fonts, nullptr, reuse.Place);
  // The planner draws from the State, which the view does not hold: it is never reused.
  reuse.Kept = !view.Eng;
  reuse.Fonts = &fonts;
  reuse.View = withoutPreview(view);
  reuse.Extent = extentOf(view);
  reuse.Under = {};
  if (reuse.Place) {
    reuse.Under = cut(picture, insideOf(*reuse.Place, picture));
    scalePreviewIn(picture, *view.Preview, *reuse.Place);
  }
  return std::nullopt;
}

std::vector<std::string> wrapText(const gfx::Canvas& c, std::string_view text, double maxWidth,
                                  double size) {
  const TextStyle style{Typeface::Hud, size, ColorText, 0};
  std::vector<std::string> lines;
  std::string line;
  std::size_t wordStart = 0;
  auto endWord = [&](std::size_t end) {
    if (end > wordStart) {
      const std::string_view word = text.substr(wordStart, end - wordStart);
      std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (!line.empty() && measureText(c, style, candidate) > maxWidth) {
        lines.push_back(std::move(line));
        line = std::string(word);
      } else {
        line = std::move(candidate);
      }
    }
    wordStart = end + 1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') {
      endWord(i);
    } else if (text[i] == '\n') {
      endWord(i);
      lines.push_back(std::move(line));
      line.clear();
    }
  }
  endWord(text.size());
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace ostrevane::ui
