// Real evenings drawn in the VR engineering panel and in the planner's pinned list: the
// counts show what the commander can spend, and the engineers the rank reached.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "../ed/sample_lines.h"
#include "ed/pins.h"
#include "ed/state.h"
#include "gfx/draw_log.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/panel_specs.h"
#include "ui/planner.h"

namespace ostrevane::ui {
namespace {

// The count drawn on the row of a shopping-list name ("1 / 2"), or empty.
std::string countOf(const gfx::DrawLog& log, std::string_view name) {
  const gfx::TextRun* row = findText(log, name);
  if (row == nullptr) return {};
  for (const gfx::TextRun& t : log.Texts) {
    if (t.Y == row->Y && t.Text.find(" / ") != std::string::npos) return t.Text;
  }
  return {};
}

TEST(EngineeringHistory, DrawnAsTheCommanderCanSpend) {
  struct Row {
    const char* name;
    const char* count;
  };
  struct Case {
    const char* name;
    const char* journal;
    std::size_t last;
    std::vector<ed::Pin> pins;
    std::vector<Row> rows;
    const char* engineer;  // how the first pin's engineer line begins, or null
  };
  const Case cases[] = {
      // One health monitor of the commander's own and three held for missions; the only
      // power regulator is held for a mission.
      {"items held for missions",
       "Journal.2023-04-28T181946.01.log",
       196,
       {{"Suit", "Artemis", 2, 1}, {"Suit", "Maverick", 2, 1}},
       {{"Health Monitor", "1 / 2"}, {"Power Regulator", "0 / 2"}},
       nullptr},
      // Tod McQuinn unlocked at rank 1, then two rank-ups that name only the rank.
      {"rank-ups",
       "Journal.2025-06-28T210213.01.log",
       0,
       {{"Multi-cannon", "High Capacity Magazine", 1, 1}},
       {},
       "TOD MCQUINN  R3  "},
      // Two mission rewards of ship materials after the last full list.
      {"mission rewards",
       "Journal.2023-04-23T145007.01.log",
       0,
       {{"Multi-cannon", "Efficient Weapon", 3, 10}, {"Multi-cannon", "High Capacity Magazine", 1, 15}},
       {{"Exceptional Scrambled Emission Data", "7 / 10"}, {"Mechanical Scrap", "17 / 15"}},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    ed::applyJournalLines(*s, c.journal, 1, c.last);

    VROptions o = panelOptions(s->LastEvent);
    o.Pins = c.pins;
    const DrawnPanel vr = drawPanel(kPanelEngineering, *s, o);

    EngView view;
    view.Pins = c.pins;
    LoggedCanvas planner(700, 600, 1);
    Hits hits;
    engPinned(planner.c, *s, view, hits, 20, 10, 600, 500);

    const std::pair<const char*, const gfx::DrawLog*> drawn[] = {{"VR panel", &vr.log},
                                                                  {"planner", &planner.log}};
    for (const auto& [where, log] : drawn) {
      SCOPED_TRACE(where);
      for (const Row& r : c.rows) EXPECT_EQ(countOf(*log, r.name), r.count) << r.name;
      if (c.engineer != nullptr) {
        EXPECT_NE(findPrefix(*log, c.engineer), nullptr) << c.engineer;
      }
    }
  }
}

}  // namespace
}  // namespace ostrevane::ui
