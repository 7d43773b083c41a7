#include "panel_support.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <utility>

#include "test_support/draw_support.h"
#include "ui/frame.h"

namespace ostrevane::ui {

VROptions panelOptions(base::Time now) {
  VROptions o;
  o.Scale = 1.4;
  o.BgAlpha = 0.9;
  o.Now = now;
  return o;
}

void feed(ed::State& s, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) EXPECT_TRUE(ed::ApplyLine(s, line)) << line;
}

DrawnPanel drawPanel(int kind, ed::State& s, const VROptions& o, int context) {
  DrawnPanel out;
  // vrRender fills out.log as it draws. When no canvas comes back, the test fails, but the log is
  // still returned for inspection and img stays empty.
  std::optional<gfx::Canvas> c = vrRender(kind, s, context, testFonts(), o, &out.log);
  EXPECT_TRUE(c.has_value());
  if (c) out.img = std::move(c->Img);
  return out;
}

const gfx::TextRun* findText(const gfx::DrawLog& log, std::string_view text) {
  for (const gfx::TextRun& t : log.Texts) {
    if (t.Text == text) return &t;
  }
  return nullptr;
}

const gfx::TextRun* findPrefix(const gfx::DrawLog& log, std::string_view prefix) {
  for (const gfx::TextRun& t : log.Texts) {
    if (t.Text.starts_with(prefix)) return &t;
  }
  return nullptr;
}

std::vector<std::string> textsOf(const gfx::DrawLog& log) {
  std::vector<std::string> out;
  for (const gfx::TextRun& t : log.Texts) out.push_back(t.Text);
  return out;
}

::testing::AssertionResult drawnInside(const gfx::DrawLog& log, gfx::Rect r) {
  // A tolerance of 1e-6 absorbs rounding error, so a run that ends exactly on an edge of r still
  // counts as inside.
  constexpr double kSlack = 1e-6;
  const auto inside = [&](double x0, double x1, double y0, double y1) {
    return x0 >= r.X - kSlack && x1 <= r.X + r.W + kSlack && y0 >= r.Y - kSlack &&
           y1 <= r.Y + r.H + kSlack;
  };
  std::ostringstream out;
  for (const gfx::TextRun& t : log.Texts) {
    // A text run's X is its anchor: the right end for right alignment and the middle for center.
    // The left edge is therefore recovered from the measured width, and the vertical span runs
    // from the baseline up by the font size.
    double left = t.X;
    if (t.Alignment == gfx::Align::Right) left -= t.Width;
    if (t.Alignment == gfx::Align::Center) left -= t.Width / 2;
    if (!inside(left, left + t.Width, t.Y - t.Size, t.Y)) {
      out << "text \"" << t.Text.substr(0, 40) << "\" spans x " << left << ".." << left + t.Width
          << " at baseline " << t.Y << "; ";
    }
  }
  for (const gfx::ShapeRun& sh : log.Shapes) {
    // The frame's own background, scan lines and bands start at the panel's left edge.
    if (sh.Area.X == 0) continue;
    // Polygons and other point shapes are checked point by point instead of by their area.
    if (!sh.Points.empty()) {
      for (const gfx::P& p : sh.Points) {
        if (!inside(p.X, p.X, p.Y, p.Y)) out << "a point at (" << p.X << ", " << p.Y << "); ";
      }
      continue;
    }
    const gfx::Rect& a = sh.Area;
    // A negative width or height is clamped to zero, so a degenerate shape is checked at its
    // origin. a == a is false only for NaN, so a NaN size is reported as well.
    if (!inside(a.X, a.X + std::max(a.W, 0.0), a.Y, a.Y + std::max(a.H, 0.0)) ||
        !(a.W == a.W) || !(a.H == a.H)) {
      out << "a shape over (" << a.X << ", " << a.Y << ", " << a.W << ", " << a.H << "); ";
    }
  }
  // All faults are gathered into one failure message instead of stopping at the first.
  const std::string faults = out.str();
  if (faults.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << faults;
}

void checkPicture(const gfx::Image& img, std::string_view name, std::string_view hash) {
  writePng(img, name);
  EXPECT_EQ(pictureHash(img), hash) << name;
}

// Each query is recorded before the answer is looked up. A commodity without a stored answer
// yields a null result with the flag set that marks it as still being fetched.
TradeLookup FakeTrade::Lookup() {
  return [this](const trade::Query& q) {
    Asked.push_back(q);
    const auto it = Answers.find(q.Commodity);
    if (it == Answers.end()) return LookupAnswer<trade::Result>{nullptr, true};
    return it->second;
  };
}

SpanshLookup FakeSpansh::Lookup() {
  return [this](std::int64_t addr) {
    Asked.push_back(addr);
    const auto it = Answers.find(addr);
    if (it == Answers.end()) return LookupAnswer<spansh::Result>{nullptr, true};
    return it->second;
  };
}

LookupAnswer<trade::Result> offersAnswer(std::vector<trade::Offer> offers) {
  auto r = std::make_shared<trade::Result>();
  r->Offers = std::move(offers);
  return {r, false};
}

LookupAnswer<trade::Result> failedAnswer(std::string err) {
  auto r = std::make_shared<trade::Result>();
  r->Err = std::move(err);
  return {r, false};
}

trade::Offer buyer(std::string station, std::int64_t price, double ly, int volume) {
  trade::Offer o;
  o.Station = std::move(station);
  o.Price = price;
  o.DistLY = ly;
  o.Volume = volume;
  // Pad is fixed at 3 for every offer built here.
  o.Pad = 3;
  return o;
}

}  // namespace ostrevane::ui
