// Every panel as a commander sees it in play: drawn at moments spread over every real journal
// and over a session with many collectors at work at once, no text is drawn over another and
// none passes its panel's content, apart from what the panels place so on purpose.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../ed/journal_lines.h"
#include "../ed/sample_lines.h"
#include "../ed/solo_replay.h"
#include "base/files.h"
#include "ed/journals.h"
#include "ed/pins.h"
#include "ed/state.h"
#include "gfx/draw_log.h"
#include "spansh/result.h"
#include "trade/result.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/frame.h"
#include "ui/panel_specs.h"

namespace ostrevane::ui {
namespace {

// How many moments are drawn: of each journal, at the end of every how many journals, and
// of the collectors' session every how many steps. Unoptimised with sanitizers a panel takes
// a hundred times as long to draw, and Wine adds its own cost, so those builds draw fewer
// (and read only the smaller journals, as the other replays of those builds do).
struct pace {
  std::size_t momentsPerJournal;
  std::size_t journalStride;
  std::size_t stepStride;
};
#if defined(__SANITIZE_ADDRESS__)
constexpr pace kPace{1, 6, 10};
#elif defined(_WIN32)
constexpr pace kPace{10, 1, 1};
#else
constexpr pace kPace{16, 1, 1};
#endif

// Whether step (from 1) of last is drawn at the pace: every stride-th, and always the last.
bool drawnStep(std::size_t step, std::size_t last, std::size_t stride) {
  return step % stride == 0 || step == last;
}

// Boxes that merely touch, or meet in rounding, are apart.
constexpr double kSlack = 1e-6;

// Pins whose engineers span the bubble, the colonia region and the on-foot engineers.
const std::vector<ed::Pin> kPins = {{"Frame Shift Drive", "Increased FSD Range", 5, 1},
                                    {"Multi-cannon", "High Capacity Magazine", 1, 1},
                                    {"Suit", "Artemis", 2, 1},
                                    {"Unlock", "Kit Fowler", 0, 1}};

bool overlap(const gfx::Rect& a, const gfx::Rect& b) {
  return a.X < b.X + b.W - kSlack && b.X < a.X + a.W - kSlack && a.Y < b.Y + b.H - kSlack &&
         b.Y < a.Y + a.H - kSlack;
}

bool inside(const gfx::Rect& box, const gfx::Rect& area) {
  return box.X >= area.X - kSlack && box.X + box.W <= area.X + area.W + kSlack &&
         box.Y >= area.Y - kSlack && box.Y + box.H <= area.Y + area.H + kSlack;
}

std::string quoted(const gfx::TextRun& t) { return "\"" + t.Text + "\""; }

// Where a panel's texts belong: the frame's content, or for the strip, which has no frame,
// the band inside its 22-unit margins at the sides.
gfx::Rect contentOf(int kind, double height) {
  const PanelSpec& spec = PanelSpecs[kind];
  if (kind == kPanelStrip) return {22, 0, spec.W - 44, spec.H};
  return vrContent(spec.W, height);
}

// What a panel places past its content on purpose: the engineering list's count of the needs
// left out sits 18 units below where the list ended, which may be in the frame's bottom margin.
bool placedPastOnPurpose(int kind, const gfx::TextRun& t, const gfx::Rect& box, const gfx::Rect& content) {
  return kind == kPanelEngineering && t.Text.starts_with("+ ") && t.Text.ends_with(" MORE") &&
         box.X >= content.X && box.X + box.W <= content.X + content.W &&
         t.Y <= content.Y + content.H + 18;
}

// What is wrong with the texts of one drawn panel: each text over another, each past the
// content. Texts without ink take no room.
std::vector<std::string> textFaults(int kind, const gfx::DrawLog& log, const gfx::Rect& content) {
  std::vector<gfx::Rect> boxes;
  for (const gfx::TextRun& t : log.Texts) boxes.push_back(textBox(t));
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i].H <= 0) continue;
    const gfx::TextRun& t = log.Texts[i];
    if (!inside(boxes[i], content) && !placedPastOnPurpose(kind, t, boxes[i], content))
      faults.push_back(quoted(t) + " passes the content");
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      if (boxes[j].H > 0 && overlap(boxes[i], boxes[j]))
        faults.push_back(quoted(t) + " and " + quoted(log.Texts[j]) + " overlap");
    }
  }
  return faults;
}

// The faults seen, each with the first moment it was seen at and how often.
struct faultLog {
  std::map<std::string, std::pair<std::string, int>> seen;
  int drawings = 0;

  void note(const std::string& fault, const std::string& at) {
    ++seen.try_emplace(fault, at, 0).first->second.second;
  }

  // The first kMaxShown faults, in order, and how many more there are.
  std::string report() const {
    constexpr std::size_t kMaxShown = 20;
    std::ostringstream out;
    std::size_t shown = 0;
    for (const auto& [fault, first] : seen) {
      if (shown++ == kMaxShown) break;
      out << fault << " (" << first.second << " times; first " << first.first << ")\n";
    }
    if (seen.size() > kMaxShown) out << "and " << seen.size() - kMaxShown << " more\n";
    return out.str();
  }
};

// Lookups that answer every question, with names as long as the game's, so that the trade
// and route panels draw their fullest rows.
LookupAnswer<trade::Result> anyBuyers(const trade::Query&) {
  return offersAnswer({buyer("Brunel Hub Orbital Construction Site", 1'234'567, 148.4, 25'000),
                       buyer("Jameson Memorial", 98'765, 12.5, 120)});
}

LookupAnswer<spansh::Result> anySystem(std::int64_t) {
  auto r = std::make_shared<spansh::Result>();
  r->Sys.Known = true;
  r->Sys.BodyCount = 48;
  r->Sys.Bodies = 24;
  r->Sys.ELW = 2, r->Sys.WW = 3, r->Sys.AW = 1, r->Sys.Terraform = 12, r->Sys.Bio = 17;
  return {r, false};
}

// Draws every panel as the panel loop would at now and notes what is wrong with the texts of
// each.
void drawEveryPanel(ed::State& s, base::Time now, const std::string& at, faultLog& faults) {
  VROptions o = panelOptions(now);
  o.Pins = kPins;
  o.Trade = anyBuyers;
  o.Spansh = anySystem;
  const int context = VRAutoContext(s, now);
  for (int kind = 0; kind < kPanelScreen; ++kind) {
    const DrawnPanel p = drawPanel(kind, s, o, context);
    const gfx::Rect content = contentOf(kind, p.img.Height / o.Scale);
    ++faults.drawings;
    for (const std::string& fault : textFaults(kind, p.log, content))
      faults.note(std::string(PanelSpecs[kind].Key) + ": " + fault, at);
  }
}

TEST(TextsApart, EveryPanelAtMomentsOfEveryRealJournal) {
  const std::vector<std::string> journals = ed::testing::soloJournals();
  if (journals.empty()) GTEST_SKIP() << "no real journals";
  auto s = ed::NewState();
  faultLog faults;
  for (std::size_t j = 0; j < journals.size(); ++j) {
    const std::vector<std::string> lines = ed::linesOf(base::PathFromUtf8(journals[j]));
    const std::string name(ed::BaseName(journals[j]));
    const bool drawn = drawnStep(j + 1, journals.size(), kPace.journalStride);
    const std::size_t moments = drawn ? kPace.momentsPerJournal : 1;
    std::size_t applied = 0;
    for (std::size_t m = 1; m <= moments; ++m) {
      const std::size_t until = lines.size() * m / moments;
      for (; applied < until; ++applied) ed::ApplyLine(*s, lines[applied]);
      if (drawn && applied > 0)
        drawEveryPanel(*s, s->LastEvent, name + " line " + std::to_string(applied), faults);
    }
  }
  EXPECT_GE(faults.drawings, int(journals.size() / kPace.journalStride) * kPanelScreen);
  EXPECT_TRUE(faults.seen.empty()) << faults.report();
}

// Nineteen collectors at work at once, as real sessions hold them: a ship with only a mining
// multi-limpet controller, whose collectors count up for ten minutes, and the same ship with a
// collector controller added. Every panel is drawn at each launch and as the timers run out.
TEST(TextsApart, EveryPanelWithManyCollectorsAtOnce) {
  const std::string loadout = ed::journalFileLine("Journal.2025-06-07T073534.01.log", 80);
  ASSERT_NE(loadout.find("int_multidronecontrol_mining_size3_class3"), std::string::npos);
  const std::string collectorController =
      R"({ "Slot":"Slot06_Size5", "Item":"int_dronecontrol_collection_size5_class4", "On":true, "Priority":2, "Health":1.000000, "Value":341172 }, )";
  std::string both = loadout;
  both.insert(both.find(R"({ "Slot":)"), collectorController);
  faultLog faults;
  for (const std::string& fitted : {loadout, both}) {
    auto s = ed::NewState();
    ASSERT_TRUE(ed::ApplyLine(*s, fitted));
    for (int n = 1; n <= 4; ++n) ASSERT_TRUE(ed::ApplyLine(*s, ed::sampleLine("ProspectedAsteroid.jsonl", n)));
    for (int n = 1; n <= 2; ++n) ASSERT_TRUE(ed::ApplyLine(*s, ed::sampleLine("MiningRefined.jsonl", n)));
    const base::Time start = s->LastEvent;
    const std::string ship = fitted == loadout ? "multi-limpet controller" : "both controllers";
    for (std::size_t launch = 1; launch <= 19; ++launch) {
      const base::Time launched = start.Add(std::chrono::seconds(25 * launch));
      ASSERT_TRUE(ed::ApplyLine(*s, ed::testing::journalLineAt(launched, "LaunchDrone", R"("Type":"Collection")")));
      if (drawnStep(launch, 19, kPace.stepStride))
        drawEveryPanel(*s, launched.Add(std::chrono::seconds(1)), ship + ", launch " + std::to_string(launch), faults);
    }
    for (std::size_t minute = 1; minute <= 10; ++minute) {
      if (drawnStep(minute, 10, kPace.stepStride))
        drawEveryPanel(*s, s->LastEvent.Add(std::chrono::minutes(minute)),
                       ship + ", " + std::to_string(minute) + " min after the last launch", faults);
    }
  }
  EXPECT_TRUE(faults.seen.empty()) << faults.report();
}

}  // namespace
}  // namespace ostrevane::ui
