// The screen panel's window picker in the control window's placement column.

#include <algorithm>
#include <string>
#include <string_view>

#include "base/unicase.h"
#include "gfx/canvas.h"
#include "gfx/palette.h"
#include "ui/control.h"
#include "ui/text_style.h"
#include "ui/theme.h"

namespace ostrevane::ui {

using namespace gfx;

namespace {

// At most twelve windows are listed, and both screenPickerHeight and screenPicker cap the list
// here, so the reserved height matches what is drawn.
constexpr std::size_t kMaxSources = 12;
// Each window row is 20 units high, so rows 21 apart leave a one-unit gap.
constexpr double kSourcePitch = 21;

constexpr TextStyle kStatus{Typeface::Hud, 12, ColorAccentSoft, 0.6};
constexpr TextStyle kCaption{Typeface::Hud, 10.5, ColorAccentDim, 1.2};
constexpr TextStyle kAppName{Typeface::Hud, 10, ColorAccentDim, 1};
constexpr TextStyle kLabel{Typeface::Hud, 12, ColorAccentSoft, 0};
constexpr TextStyle kNote{Typeface::Hud, 10, ColorAccentDim, 0.6};

// The executable's name as a row shows it: without a final ".exe" (exactly that case),
// upper-cased. "vlc.exe" gives "VLC".
std::string appName(std::string_view app) {
  // Only the lower-case suffix is cut: "VLC.EXE" keeps its ending and shows as "VLC.EXE".
  constexpr std::string_view kExe = ".exe";
  if (app.ends_with(kExe)) app.remove_suffix(kExe.size());
  return base::ToUpper(app);
}

constexpr double kStatusH = 26;        // the status line with STOP
constexpr double kFirstSource = 48;    // from the launcher line to the first window
constexpr double kNoteH = 28;          // the closing note

}  // namespace

// Must agree with screenPicker's layout: the status line, the OPEN line and caption down to the
// first window, the window rows and the closing note. With 3 sources: 26 + 48 + 63 + 28 = 165.
double screenPickerHeight(const ScreenPicker& picker) {
  const std::size_t n = std::min(picker.Sources.size(), kMaxSources);
  return kStatusH + kFirstSource + kSourcePitch * double(n) + kNoteH;
}

// Returns the y below the note, which is y plus screenPickerHeight(picker). Hits are appended, not
// cleared: one for Stop, one per launcher chip and one per listed window in order, so Sources[i]
// matches picker.Sources[i].
double screenPicker(Canvas& c, const ScreenPicker& picker, ControlHits& hits, double x,
                    double y, double w) {
  // The status gets w − 80, which leaves room for the STOP chip on the right.
  drawFitted(c, kStatus.In(picker.Good ? ColorBlue : ColorAccentSoft), picker.Status, x, y + 12,
             w - 80);

  const double m = measureText(c, kCaption, "STOP");
  // The hit is wider than the caption by 16 units and starts 2 above y.
  hits.Stop = {x + w - 16 - m, y - 2, 16 + m, 22};
  chip(c, "STOP", ColorAccentDim, ChipStyle::Outlined, x + w - 16 - m, y);

  y += kStatusH;
  double cx = x + 12 + drawText(c, kCaption, "OPEN", x, y + 12);
  for (const std::string& name : picker.Launch) {
    const double cw = chip(c, name, ColorAccent, ChipStyle::Filled, cx, y);
    // Each launch hit reaches 2 units past its chip on either side.
    hits.Launch.push_back({cx - 2, y - 3, cw + 4, 24});
    cx += cw + 8;
  }
  drawText(c, kCaption, "OR PICK A WINDOW", x, y + 40);

  const std::size_t n = std::min(picker.Sources.size(), kMaxSources);
  double v = y + kFirstSource;
  // v moves on after every row, so after the loop it lies one pitch below the last window row's
  // top, where the note goes.
  for (std::size_t i = 0; i < n; ++i, v += kSourcePitch) {
    const ScreenSource& src = picker.Sources[i];
    const Rect row{x - 4, v, w + 8, 20};
    hits.Sources.push_back(row);
    if (src.Current) {
      c.Fill(row, {60, 160, 255, 30});
      c.Fill({x - 4, v, 3, 20}, ColorBlue);
    } else if (i % 2 == 0) {
      c.Fill(row, {255, 113, 0, 8});
    }
    double e = 0;
    // The app name is right-aligned at the row's end; its width plus 12 is taken from the label's
    // room.
    if (!src.App.empty()) e = drawText(c, kAppName, appName(src.App), x + w, v + 14, Align::Right) + 12;
    drawFitted(c, kLabel.In(src.Current ? ColorBlue : ColorAccentSoft), src.Label, x + 4, v + 15,
               w - e - 8);
  }
  drawText(c, kNote, "NETFLIX AND OTHER PROTECTED VIDEO USUALLY SHOWS BLACK: THEY BLOCK CAPTURE",
           x, v + 14);
  return v + kNoteH;
}

}  // namespace ostrevane::ui
