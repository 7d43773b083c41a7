// The program's own costs, measured alike in the native build and in the Windows build
// (run under Wine): the render pass of the panel loop (from the busy state and from a real
// evening in English and in Russian, each beside its floor), the control window's paint and the
// start-up replay of the real journals from memory, then the pieces under them (single
// panels, the panel background, and the C runtime's memset, memcpy and allocator on the
// sizes the pictures have). No file is read inside a timed part.
//
//   costs [--only TEXT] [--round-seconds S] [--rounds N] [--serve]
//
// prints one line per timing: name, median ms per run, fastest and slowest round, runs per
// round (tab-separated), then each render pass as a multiple of its floor (each of the
// pictures a pass just drew written once more by memset, timed in the same run). With
// --serve it first lists the names, then reads names from standard input and times each as
// it comes: bench/costs.py keeps the native and the Windows program open and asks them in
// turns, one timing at a time, so that both meet the same load of a shared machine.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ed/state.h"
#include "gfx/canvas.h"
#include "gfx/image.h"
#include "scenes.h"
#include "timing.h"
#include "ui/control.h"
#include "ui/frame.h"
#include "ui/panel_specs.h"
#include "ui/panels.h"

namespace ostrevane::bench {
namespace {

// The panel picture's size at VR scale: 760 × 470 units.
constexpr int kPanelW = 1064, kPanelH = 658;
constexpr std::size_t kPanelBytes = std::size_t(kPanelW) * kPanelH * 4;

constexpr const char* kReplayName = "journal replay (real, from memory)";

struct options {
  std::string only;
  bool serve = false;
  double roundSeconds = 0.3;
  int rounds = 5;
};

struct entry {
  std::string name;
  Runs runs;
  std::string floor;  // a render pass's: the name of its floor's timing
};

// A state to draw every panel of, with the options of its render pass.
struct scene {
  std::string name;  // empty for the busy state
  ed::State* state;
  ui::VROptions options;
};

// The render pass of a scene, its pictures held until the pass ends as the panel loop holds
// them, and its floor: each of the pictures a pass just drew (drawn untimed before each run)
// written once more by memset.
void addPass(std::vector<entry>& out, const scene& sc) {
  const std::string of = sc.name.empty() ? "" : ", " + sc.name;
  const std::string floorName = "render pass floor" + of + " (memset of its pictures)";
  out.push_back({"render pass" + of + " (12 panels)",
                 whole([&state = *sc.state, o = sc.options] { keep(drawPass(state, o).data()); }), floorName});
  out.push_back({floorName, [&state = *sc.state, o = sc.options](std::int64_t n) {
                   Clock::duration written{};
                   for (std::int64_t i = 0; i < n; ++i) {
                     std::vector<gfx::Image> pictures = drawPass(state, o);
                     const Clock::time_point start = Clock::now();
                     writeFloor(pictures);
                     written += Clock::now() - start;
                   }
                   return std::chrono::duration<double>(written).count();
                 }});
}

std::vector<entry> entries(const std::vector<scene>& scenes, const std::vector<std::string>& journals) {
  std::vector<entry> out;
  ed::State& busy = *scenes.front().state;
  const ui::VROptions o = scenes.front().options;

  for (const scene& sc : scenes) addPass(out, sc);
  for (bool planner : {false, true}) {
    for (int percent : {100, 175}) {
      const ui::ControlView view = controlView(percent / 100.0, planner, false, busy);
      out.push_back({std::string(planner ? "planner" : "control panel") + " at " +
                         std::to_string(percent) + "%",
                     whole([view] {
                       ui::ControlView v = view;
                       keep(ui::RenderVRControl(v, fonts()).Img.Pix.data());
                     })});
    }
  }
  if (!journals.empty()) {
    out.push_back({kReplayName, [&journals](std::int64_t n) {
                     double seconds = 0;
                     for (std::int64_t i = 0; i < n; ++i) {
                       std::unique_ptr<ed::State> s = ed::NewState();
                       const Clock::time_point start = Clock::now();
                       replayFromMemory(*s, journals);
                       seconds += std::chrono::duration<double>(Clock::now() - start).count();
                       keep(s.get());
                     }
                     return seconds;
                   }});
  }

  // The parts: each panel, the background every framed panel starts from.
  for (int kind = 0; kind < ui::kPanelScreen; ++kind)
    out.push_back({"part: panel " + std::string(ui::PanelSpecs[kind].Key), whole([&busy, o, kind] {
                     keep(ui::RenderVRPanel(kind, busy, ui::kContextExploration, fonts(), o)->Pix.data());
                   })});
  out.push_back({"part: panel background", whole([] {
                   keep(ui::vrCanvas(fonts(), 760, 470, kVrScale, 0.9).Img.Pix.data());
                 })});
  // The runtime under them, on a panel picture's size.
  out.push_back({"runtime: picture made (zeroed, pixel store)", whole([] {
                   keep(gfx::Image::Transparent(kPanelW, kPanelH).Pix.data());
                 })});
  auto block = std::make_shared<std::vector<std::uint8_t>>(kPanelBytes, 1);
  auto other = std::make_shared<std::vector<std::uint8_t>>(kPanelBytes, 2);
  out.push_back({"runtime: memset 2.8 MB", whole([block] {
                   std::memset(block->data(), 0, block->size());
                   keep(block->data());
                 })});
  out.push_back({"runtime: memcpy 2.8 MB", whole([block, other] {
                   std::memcpy(block->data(), other->data(), block->size());
                   keep(block->data());
                 })});
  out.push_back({"runtime: malloc+touch+free 2.8 MB", whole([] {
                   auto* p = static_cast<std::uint8_t*>(std::malloc(kPanelBytes));
                   for (std::size_t i = 0; i < kPanelBytes; i += 4096) p[i] = 1;
                   keep(p);
                   std::free(p);
                 })});
  out.push_back({"runtime: 1000 x new+delete 16..1000 B", whole([] {
                   void* held[1000];
                   for (int i = 0; i < 1000; ++i) held[i] = ::operator new(16 + (i * 37) % 985);
                   for (int i = 0; i < 1000; ++i) ::operator delete(held[(i * 7) % 1000]);
                   keep(held);
                 })});
  out.push_back({"runtime: 1000 x snprintf %.1f", whole([] {
                   char buf[32];
                   for (int i = 0; i < 1000; ++i) std::snprintf(buf, sizeof buf, "%.1f", i * 1.37);
                   keep(buf);
                 })});
  return out;
}

std::optional<options> parse(int argc, char** argv) {
  options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--only" && hasValue) {
      o.only = argv[++i];
    } else if (a == "--round-seconds" && hasValue) {
      o.roundSeconds = std::atof(argv[++i]);
    } else if (a == "--rounds" && hasValue) {
      o.rounds = std::atoi(argv[++i]);
    } else if (a == "--serve") {
      o.serve = true;
    } else {
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace
}  // namespace ostrevane::bench

int main(int argc, char** argv) {
  using namespace ostrevane;
  const std::optional<bench::options> o = bench::parse(argc, argv);
  if (!o) {
    std::fprintf(stderr, "usage: costs [--only TEXT] [--round-seconds S] [--rounds N] [--serve]\n");
    return 2;
  }
  std::unique_ptr<ed::State> busy = bench::busyState();
  bench::busyActivity(*busy);
  std::unique_ptr<ed::State> english = bench::realEvening("en"), russian = bench::realEvening("ru");
  const std::vector<bench::scene> scenes = {{"", busy.get(), bench::vrOptions()},
                                            {"real evening en", english.get(), bench::eveningOptions()},
                                            {"real evening ru", russian.get(), bench::eveningOptions()}};
  // Read only when the replay is timed: reading them is no part of any timing.
  const bool replay = std::string_view(bench::kReplayName).find(o->only) != std::string_view::npos;
  const std::vector<std::string> journals = replay ? bench::realJournals() : std::vector<std::string>{};
  if (replay && journals.empty()) std::fprintf(stderr, "no real journals: the replay is left out\n");
  std::vector<bench::entry> all = bench::entries(scenes, journals);
  std::erase_if(all, [&](const bench::entry& e) { return e.name.find(o->only) == std::string::npos; });
  auto time = [&](const bench::entry& e) {
    std::printf("%s\n", bench::formatTiming(bench::measure(e.name, e.runs, o->roundSeconds, o->rounds)).c_str());
    std::fflush(stdout);
  };
  if (!o->serve) {
    std::vector<bench::Timing> timings;
    for (const bench::entry& e : all) {
      timings.push_back(bench::measure(e.name, e.runs, o->roundSeconds, o->rounds));
      std::printf("%s\n", bench::formatTiming(timings.back()).c_str());
      std::fflush(stdout);
    }
    // Each render pass as a multiple of its floor, when both were timed.
    for (std::size_t i = 0; i < all.size(); ++i) {
      auto floor = std::find_if(all.begin(), all.end(), [&](const bench::entry& e) {
        return !all[i].floor.empty() && e.name == all[i].floor;
      });
      if (floor != all.end())
        std::printf("%s / floor\t%.2f\n", all[i].name.c_str(),
                    timings[i].Ms / timings[std::size_t(floor - all.begin())].Ms);
    }
    return 0;
  }
  for (const bench::entry& e : all) std::printf("%s\n", e.name.c_str());
  std::printf("\n");
  std::fflush(stdout);
  char line[256];
  while (std::fgets(line, sizeof line, stdin)) {
    std::string_view name(line);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.remove_suffix(1);
    auto it = std::find_if(all.begin(), all.end(), [&](const bench::entry& e) { return e.name == name; });
    if (it == all.end()) {
      std::printf("unknown\n");
      std::fflush(stdout);
    } else {
      time(*it);
    }
  }
  return 0;
}
