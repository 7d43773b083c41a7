#pragma once
// The scenes the benchmarks draw and replay: a busy commander's state, the options of a
// warm panel loop, a control-window view, and the real journals held in memory. Shared by
// the Google Benchmark programs and by the cost run that also builds for Windows.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/time.h"
#include "ed/pins.h"
#include "ed/state.h"
#include "gfx/image.h"
#include "ui/control.h"
#include "ui/panels.h"

namespace ostrevane::gfx {
struct Fonts;
}

namespace ostrevane::bench {

// VR panels are drawn at 1.4 pixels per unit.
inline constexpr double kVrScale = 1.4;
// The render time of the benchmarks.
inline const base::Time kNow = base::Time::FromUnix(1'750'000'000);

// The built-in faces, loaded once; a face that does not load ends the program.
const gfx::Fonts& fonts();

// Line n (from 1) of a file of real game lines in the samples folder.
std::string sampleLine(const char* file, int n);
std::string sampleFile(const char* file);

// A busy commander: every line of every panel shows.
std::unique_ptr<ed::State> busyState();
// An evening of everything at once on top of busyState.
void busyActivity(ed::State& s);
// Five pinned grades, as the planner saves them.
extern const std::vector<ed::Pin> kPins;
// The options of a render pass with both lookups warm.
ui::VROptions vrOptions();
// A control-window paint of 1200 × 900 units at the scale: the panel list with a strip
// preview, or the planner with four pins and a search (which reads s); or the same in the
// smallest window, 984 × 660, which is drawn smaller to hold the panel list.
ui::ControlView controlView(double scale, bool planner, bool smallest, ed::State& s);

// One real evening as a game client set to the language ("en", "ru") wrote it
// (journals-languages/<language>.log: a log-in, a jump, exobiology sampling, a fight, missions,
// mining and a colonisation depot), applied as the watcher hands its lines and status
// snapshots over. A journal that is missing ends the program.
std::unique_ptr<ed::State> realEvening(const char* language);
// The options of a render pass at the end of that evening, with both lookups warm.
ui::VROptions eveningOptions();

// A render pass of every panel kind but the screen from s, in drawing order, each picture
// held until the pass ends as the panel loop holds them until they are uploaded.
std::vector<gfx::Image> drawPass(ed::State& s, const ui::VROptions& o);
// The floor of a render pass: each of its pictures' own bytes written once, a memset of each.
void writeFloor(std::vector<gfx::Image>& pictures);
// The bytes of a pass's pictures.
std::size_t bytesOf(const std::vector<gfx::Image>& pictures);

// The real journals, oldest first, each read whole; empty when the folder is absent.
std::vector<std::string> realJournals();
// The start-up replay of journals already in memory into s, as the watcher replays the
// folder (one batch for every journal).
void replayFromMemory(ed::State& s, const std::vector<std::string>& journals);

}  // namespace ostrevane::bench
