/*
 * Builds the fixed views and game state that the control-window drawing tests paint, plus helpers
 * that paint a view with a draw log and look runs up in that log. panelView makes one row per
 * PanelSpecs entry and fills the header, performance, settings and hint. plannerView starts from
 * panelView and adds an engineering view and a state pointer. paint renders a view into a Painted
 * and then stores the view. runOf answers only when runsOf finds exactly one match.
 */
#include "ui/control_fixture.h"

#include <string>

#include "test_support/draw_support.h"
#include "ui/panel_specs.h"

namespace ostrevane::ui {

ControlView panelView() {
  ControlView v;
  v.W = 1200;
  v.H = 900;
  v.Scale = 1;
  v.VRStatus = "VR RUNNING";
  v.VRGood = true;
  v.Live = true;
  v.AutoLabel = "SURVEY";
  for (std::size_t i = 0; i < PanelSpecs.size(); ++i) {
    // Rows 0–8 get "1" to "9", row 9 gets "0" and any later row gets "·": i = 0 gives "1", i = 9
    // gives "0", i = 12 gives "·".
    const std::string digit = i < 9 ? std::to_string(i + 1) : i == 9 ? "0" : "·";
    PanelRow row;
    row.Name = digit + "  " + std::string(PanelSpecs[i].Title);
    row.About = std::string(PanelSpecs[i].About);
    // Every third row is switched off: i = 2, 5, 8 and 11 are off, while 0, 1, 3 and 4 are on.
    row.On = i % 3 != 2;
    row.Shown = i == 1;
    // Shown is tested before On, so row 1 reads "SHOWN", row 0 "HIDDEN" and row 2 "SWITCHED OFF".
    row.State = row.Shown ? "SHOWN" : row.On ? "HIDDEN" : "SWITCHED OFF";
    v.Panels.push_back(std::move(row));
  }
  v.Selected = 1;
  // Each entry holds a label, a value and a tone; the tests expect "good" in blue, "warn" in red
  // and an empty tone in plain text.
  v.Perf = {{"UPLOAD PATH", "GPU TEXTURE", "good"},
            {"DROPPED FRAMES", "12", "warn"},
            {"DRAW TIME", "3.1 MS", ""}};
  // The all-empty second entry is the one separator among the four settings rows.
  v.Rows = {{"SCALE", "Panel size", "1.00 M"},
            {"", "", ""},
            {"DIST", "Distance", "0.80 M"},
            {"HIDE IN MAP", "Hide panels in the galaxy map", "OFF"}};
  v.Message =
      "Hold Shift for fine steps.\nIf panels drift after a session, reset your seated position "
      "in SteamVR.";
  return v;
}

ScreenPicker screenPicker(int n) {
  ScreenPicker p;
  p.Status = "CAPTURING: VLC MEDIA PLAYER";
  p.Good = true;
  p.Launch = {"VLC", "BROWSER"};
  for (int i = 0; i < n; ++i)
    p.Sources.push_back({"Window " + std::to_string(i), i % 2 ? "vlc.exe" : "firefox.exe", i == 1});
  return p;
}

std::unique_ptr<ed::State> gameState() {
  auto s = ed::NewState();
  s->Sys = std::make_unique<ed::System>();
  s->Sys->Name = "Deciat";
  s->Sys->Pos = {122.625, -0.8125, -47.28125};
  // Deciat's map entry is set to the current system's position, so both lookups agree.
  s->sysPos["Deciat"] = s->Sys->Pos;
  s->sysPos["Khun"] = {-171.59375, 19.96875, -56.96875};
  s->engineers["Felicity Farseer"] = {"Unlocked", 5};
  s->engineers["Elvira Martuuk"] = {"Invited", 0};
  s->engineers["Mel Brandon"] = {"Known", 0};
  s->mats["arsenic"] = 5;
  s->mats["chemicalmanipulators"] = 1;
  s->mats["dataminedwake"] = 4;
  s->mats["carbon"] = 40;
  s->matsKnown = true;
  s->lockerKnown = true;
  return s;
}

ControlView plannerView(const ed::State* s) {
  ControlView v = panelView();
  EngView eng;
  eng.Cat = "SHIP";
  eng.Group = "Frame Shift Drive";
  eng.Pins = {{"Frame Shift Drive", "Increased FSD Range", 5, 3},
              {"Thrusters", "Dirty Drive Tuning", 5, 12},
              {"Unlock", "Kit Fowler", 0, 1},
              {"Guardian", "Guardian FSD Booster", 0, 1}};
  v.Eng = std::move(eng);
  // The view holds a plain pointer and does not own the state, so the caller must keep s alive for
  // as long as the view is used.
  v.State = s;
  return v;
}

gfx::Image solidPicture(int w, int h, gfx::Color c) {
  gfx::Image img = gfx::Image::Transparent(w, h);
  // Pixels are four bytes in R, G, B, A order; the loop writes all four, so the transparent start
  // is fully overwritten.
  for (std::size_t i = 0; i < img.Pix.size(); i += 4) {
    img.Pix[i] = c.R;
    img.Pix[i + 1] = c.G;
    img.Pix[i + 2] = c.B;
    img.Pix[i + 3] = c.A;
  }
  return img;
}

Painted paint(ControlView v) {
  Painted d;
  // The render writes its draw commands into d.log through the pointer. The view is moved in only
  // afterwards, so the stored view is the one the render was given.
  d.pic = RenderVRControl(v, testFonts(), &d.log);
  d.view = std::move(v);
  return d;
}

std::vector<gfx::TextRun> runsOf(const gfx::DrawLog& log, std::string_view text) {
  std::vector<gfx::TextRun> out;
  for (const gfx::TextRun& t : log.Texts)
    if (t.Text == text) out.push_back(t);
  return out;
}

std::optional<gfx::TextRun> runOf(const gfx::DrawLog& log, std::string_view text) {
  std::vector<gfx::TextRun> runs = runsOf(log, text);
  // No match and more than one match both give nullopt, so a text drawn twice cannot be checked
  // through runOf.
  if (runs.size() != 1) return std::nullopt;
  return runs[0];
}

}  // namespace ostrevane::ui
