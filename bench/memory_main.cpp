// What the program's own heap holds, alike natively and in the Windows build: the
// pictures the panel loop keeps for the preview, the control window's pixel buffer, the
// pixel store's kept blocks and the face cache, with two panels on, with all twelve, and
// after sessions of switching panels, the planner, the screen picker, resizes and DPI
// changes. Each session is the same, so the figures after the first must not grow; once
// the idle time of the pixel store has passed, what the session left there is freed.
//
//   memory [--sessions N]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/pixels.h"
#include "ed/state.h"
#include "gfx/face.h"
#include "gfx/image.h"
#include "gfx/pixel_store.h"
#include "heap_count.h"
#include "scenes.h"
#include "ui/control.h"
#include "ui/panel_specs.h"
#include "ui/panels.h"

namespace ostrevane::bench {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;

struct program {
  std::unique_ptr<ed::State> st = busyState();
  ui::VROptions opts = vrOptions();
  // The last picture of each panel, as the panel loop keeps them for the preview.
  std::vector<std::shared_ptr<const gfx::Image>> pictures =
      std::vector<std::shared_ptr<const gfx::Image>>(ui::kPanelCount);
  std::vector<std::uint8_t> buf;  // the control window's pixels, only grown

  program() { busyActivity(*st); }

  void renderPass(int panelsOn) {
    for (int kind = 0; kind < panelsOn; ++kind) {
      std::optional<gfx::Image> img = ui::RenderVRPanel(kind, *st, ui::kContextExploration, fonts(), opts);
      if (img) pictures[kind] = std::make_shared<const gfx::Image>(std::move(*img));
    }
  }

  // One paint of a client area of w × h pixels at scale, with row selected.
  void paint(int w, int h, double scale, int row, bool planner, std::string_view query = {}) {
    ui::ControlView v = controlView(1, planner, false, *st);
    v.Scale = scale;
    v.W = w / scale;
    v.H = h / scale;
    v.Selected = row;
    v.Preview = pictures[row];
    if (row == ui::kPanelScreen) {
      ui::ScreenPicker picker{.Status = "PICK A WINDOW", .Good = false, .Launch = {"VLC", "BROWSER"}};
      for (int i = 0; i < 24; ++i)
        picker.Sources.push_back({"Window " + std::to_string(i) + " of a program with a long title",
                                  "program" + std::to_string(i) + ".exe", i == 3});
      v.Screen = std::move(picker);
    }
    if (planner) v.Eng->Query = std::string(query);
    ui::ControlPicture pic = ui::RenderVRControl(v, fonts());
    desktop::copyPicture(pic.Img, w, h, buf);
  }
};

std::size_t picturesBytes(const program& p) {
  std::size_t n = 0;
  for (const auto& img : p.pictures)
    if (img) n += img->Pix.capacity();
  return n;
}

void report(const char* phase, const program& p) {
  const double pictures = double(picturesBytes(p)) / kMiB, buf = double(p.buf.capacity()) / kMiB;
  const double kept = double(gfx::KeptPixelBytes()) / kMiB, faces = double(gfx::cachedFaceBytes()) / kMiB;
  const double all = double(heapBytesHeld()) / kMiB;
  std::printf("%-32s %8.1f %9.1f %8.1f %8.1f %7.1f (%3zu) %8.1f\n", phase, all, pictures, buf, kept, faces,
              gfx::cachedFaceCount(), all - pictures - buf - kept - faces);
  std::fflush(stdout);
}

// Switching through every row, the planner with searches, the screen picker, the window
// dragged through sizes, and the window moved across monitors of other scales.
void session(program& p) {
  constexpr int kW = 1224, kH = 781;  // the client area of the default window
  for (int row = 0; row < ui::kPanelCount; ++row) p.paint(kW, kH, 1, row, false);
  for (std::string_view q : {"", "f", "fs", "fsd", "dirty", "kit fowler", "armour", ""})
    p.paint(kW, kH, 1, 0, true, q);
  p.paint(kW, kH, 1, ui::kPanelScreen, false);
  for (int step = 0; step < 40; ++step) {
    const int w = 1000 + step * 37, h = 700 + (step * 23) % 700;
    p.paint(w, h, 1, step % ui::kPanelCount, step % 5 == 0, "fsd");
  }
  for (double scale : {1.25, 1.5, 1.75, 2.0, 1.0})
    for (int row = 0; row < ui::kPanelCount; row += 4) p.paint(int(kW * scale), int(kH * scale), scale, row, row == 8);
  p.renderPass(ui::kPanelScreen);
}

}  // namespace
}  // namespace ostrevane::bench

int main(int argc, char** argv) {
  using namespace ostrevane::bench;
  int sessions = 3;
  if (argc == 3 && std::string_view(argv[1]) == "--sessions") sessions = std::atoi(argv[2]);
  std::printf("MiB held                         %8s %9s %8s %8s %13s %8s\n", "heap", "pictures", "window",
              "store", "faces (n)", "other");
  fonts();
  program p;
  report("start (state, fonts)", p);
  p.renderPass(2);
  p.paint(1224, 781, 1, 0, false);
  report("two panels", p);
  p.renderPass(ostrevane::ui::kPanelScreen);
  p.paint(1224, 781, 1, 0, false);
  report("all twelve panels", p);
  for (int i = 1; i <= sessions; ++i) {
    session(p);
    report(("after session " + std::to_string(i)).c_str(), p);
  }
  // The program goes on drawing every few seconds; past the idle time the pixel store frees
  // the blocks of sizes that stopped coming.
  ostrevane::gfx::DropIdlePixelBlocks(std::chrono::steady_clock::now() + ostrevane::gfx::kKeptIdle +
                                      std::chrono::seconds(1));
  p.renderPass(ostrevane::ui::kPanelScreen);
  p.paint(1224, 781, 1, 0, false);
  p.renderPass(ostrevane::ui::kPanelScreen);
  report("idle time later", p);
  return 0;
}
