#pragma once
// The desktop control window's picture. The application gathers what the window shows into
// a ControlView at every paint; RenderVRControl draws the whole client area and returns,
// with the picture, every clickable rectangle of that paint. It is the one source of the
// window's layout: the rectangles it returns and the places it draws always agree.
// Units are the window's pixels divided by its scale; rectangles are half-open.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/geometry.h"
#include "gfx/image.h"
#include "ui/planner_view.h"

namespace ostrevane::ed {
struct State;
}
namespace ostrevane::gfx {
struct Canvas;
struct DrawLog;
struct Fonts;
}  // namespace ostrevane::gfx

namespace ostrevane::ui {

// One row of the panel list, one per catalogue panel.
struct PanelRow {
  std::string Name;   // the row's label
  std::string About;  // one line on what the panel shows
  bool On = false;    // the panel is switched on
  std::string State;  // the panel's state text
  bool Shown = false; // the panel is on screen in VR

  bool operator==(const PanelRow&) const = default;
};

// One window the screen panel can show.
struct ScreenSource {
  std::string Label;     // the window's title
  std::string App;       // its executable's file name
  bool Current = false;  // what the screen panel shows now

  bool operator==(const ScreenSource&) const = default;
};

// What the screen panel's row shows while it is selected.
struct ScreenPicker {
  std::string Status;
  bool Good = false;
  std::vector<std::string> Launch;     // the launchers' names
  std::vector<ScreenSource> Sources;

  bool operator==(const ScreenPicker&) const = default;
};

// A performance row: label, value and level ("good", "warn" or other).
struct PerfRow {
  std::string Label;
  std::string Value;
  std::string Level;

  bool operator==(const PerfRow&) const = default;
};

// A settings row: key, text and value; an empty key is a separator.
struct SettingsRow {
  std::string Key;
  std::string Text;
  std::string Value;

  bool operator==(const SettingsRow&) const = default;
};

// The update glyph's states (ControlView::Update).
enum UpdateBadge : int { kUpdateNone = 0, kUpdateAvailable = 1, kUpdateUnderWay = 2 };

struct ControlView {
  double W = 0, H = 0;   // the client area in units
  double Scale = 1;      // pixels per unit: the window's DPI/96
  std::string VRStatus;  // the first header chip
  bool VRGood = false;   // that chip is filled blue
  bool Live = false;     // the game is running
  std::string AutoLabel; // the automatic panel's context label; empty hides its chip
  std::vector<PanelRow> Panels;  // in catalogue order
  int Selected = 0;      // index into Panels
  std::shared_ptr<const gfx::Image> Preview;  // the selected panel's last picture, or none
  std::vector<PerfRow> Perf;
  std::vector<SettingsRow> Rows;
  std::string Message;   // a hint under the settings
  int Update = kUpdateNone;
  std::optional<ScreenPicker> Screen;  // while the screen panel's row is selected
  std::optional<EngView> Eng;          // planner mode: a copy whose scrolls the paint clamps
  const ed::State* State = nullptr;    // planner mode: the game state, its mutex held

  bool operator==(const ControlView&) const = default;
};

// Every clickable rectangle of one paint, each list in drawing order; a rectangle not
// filled is all zeros.
struct ControlHits {
  std::vector<gfx::Rect> Checks;   // normal mode: each panel row's check box area
  std::vector<gfx::Rect> Names;    // normal mode: each panel row's name area
  gfx::Rect Update;                // the update glyph
  std::vector<gfx::Rect> Launch;   // screen picker: one per launcher chip
  std::vector<gfx::Rect> Sources;  // screen picker: one per listed window (at most 12)
  gfx::Rect Stop;                  // screen picker: STOP
  gfx::Rect Planner;               // the planner button
  Hits Eng;                        // planner mode: the planner's areas
};

struct ControlPicture {
  gfx::Image Img;  // ceil(W·Scale) × ceil(H·Scale) pixels, premultiplied
  ControlHits Hits;  // in the view's units
  // The picture is drawn W/Zoom × H/Zoom units large at Scale·Zoom pixels per unit (the
  // units of a log): 1 when the window holds the layout, less when it is too short for it.
  double Zoom = 1;
};

// Where a paint scaled the preview into its picture, in pixels.
struct PreviewPlace {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

// A preview's size, on which the layout under it depends.
struct PreviewExtent {
  int Width = 0, Height = 0;
  std::size_t Bytes = 0;

  bool operator==(const PreviewExtent&) const = default;
};

// A control window's picture kept between paints and painted again in place. A paint whose
// view is the kept one but for the preview's pixels puts back what lay under the preview
// and scales the new preview in: the pixels of a whole paint at a fraction of its work,
// for the preview of a panel changes far more often than the rest of the window.
struct ControlReuse {
  ControlPicture Picture;                // the last paint
  bool Kept = false;                     // Picture may be painted again in place
  const gfx::Fonts* Fonts = nullptr;
  ControlView View;                      // the view of Picture, without its preview
  std::optional<PreviewExtent> Extent;   // the preview's size, when it had one
  std::optional<PreviewPlace> Place;     // where the preview is scaled in
  gfx::Image Under;                      // what lies under the preview, inside the picture
};

// Draws the control window for the view. When the client area is too short for everything
// the normal mode shows, the whole window, in both modes, is drawn smaller (at a Zoom in
// steps of 1/64) until it fits; the hits stay in the view's units. In planner mode (Eng and
// State set) the caller holds State's mutex, and the planner's clamped scroll positions are
// written back into view.Eng; nothing else of the view changes. With a log, every drawing
// call is recorded, in the drawn units.
ControlPicture RenderVRControl(ControlView& view, const gfx::Fonts& fonts,
                               gfx::DrawLog* log = nullptr);

// Paints the view into reuse.Picture as RenderVRControl would, in place where only the
// preview changed: then gives the pixel box painted again (empty when nothing was),
// else none. The planner is always painted whole.
std::optional<PreviewPlace> RepaintVRControl(ControlView& view, const gfx::Fonts& fonts, ControlReuse& reuse);

// The lines of text wrapped greedily at blanks to maxWidth (HUD face at size, no
// tracking); a line feed ends a line, and a word wider than maxWidth stands alone.
std::vector<std::string> wrapText(const gfx::Canvas& c, std::string_view text, double maxWidth,
                                  double size);

// Draws the screen panel's window picker at (x, y), w wide, adding its Stop, Launch and
// Sources rectangles to hits; returns the y below it, y + screenPickerHeight.
double screenPicker(gfx::Canvas& c, const ScreenPicker& picker, ControlHits& hits, double x,
                    double y, double w);
double screenPickerHeight(const ScreenPicker& picker);

}  // namespace ostrevane::ui
