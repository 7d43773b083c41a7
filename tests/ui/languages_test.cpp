// The same evening as written by English, German, French and Russian game clients, drawn on
// every panel: the names in the client's language are drawn with real letters, and what the
// panels work out from the game's own names comes out as for an English client.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <string_view>

#include "../ed/sample_lines.h"
#include "ed/colony.h"
#include "ed/state.h"
#include "ed/status.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/panel_specs.h"
#include "ui/panels.h"

namespace ostrevane::ui {
namespace {

constexpr const char* kLanguages[] = {"en", "de", "fr", "ru"};
const base::Time kEnd = *base::ParseRfc3339("2025-06-01T11:10:00Z");

// The journal of one client, applied as the watcher hands its lines and snapshots over: lines
// of the event "Status" are the status snapshot's content.
std::unique_ptr<ed::State> evening(std::string_view language) {
  auto s = ed::NewState();
  const auto file =
      std::filesystem::path(OSTREVANE_LANGUAGE_JOURNALS) / (std::string(language) + ".log");
  const std::vector<std::string> lines = ed::linesOf(file);
  EXPECT_GT(lines.size(), 20u) << file;
  for (const std::string& line : lines) {
    if (line.find("\"event\":\"Status\"") != std::string::npos) {
      ed::ApplyStatus(*s, line);
    } else {
      ed::ApplyLine(*s, line);
    }
  }
  return s;
}

// A text that holds one of the game's own keys ("$EXT_PANEL_...;", "$Codex_Ent_...;").
bool holdsKey(std::string_view text) {
  static const std::regex key(R"(\$[A-Za-z0-9_]+[^ ]*;)", std::regex::icase);
  return std::regex_search(text.begin(), text.end(), key);
}

TEST(LanguageJournals, EveryPanelDrawsEveryLetterAndNoKey) {
  for (const char* language : kLanguages) {
    auto s = evening(language);
    for (int kind = kPanelStrip; kind < kPanelScreen; ++kind) {
      // The AUTO panel in each of its contexts.
      const int contexts = kind == kPanelAuto ? kContextTrade : kContextExploration;
      for (int context = kContextExploration; context <= contexts; ++context) {
        SCOPED_TRACE(std::string(language) + " " + std::string(PanelSpecs[kind].Key) + " context " +
                     std::to_string(context));
        const DrawnPanel p = drawPanel(kind, *s, panelOptions(kEnd), context);
        writePng(p.img, "language-" + std::string(language) + "-" + std::string(PanelSpecs[kind].Key) +
                            "-" + std::to_string(context));
        EXPECT_TRUE(everyLetterHasAGlyph(p.log, 1.4));
        for (const gfx::TextRun& t : p.log.Texts) EXPECT_FALSE(holdsKey(t.Text)) << t.Text;
      }
    }
  }
}

TEST(LanguageJournals, ColonyPanelNamesTheColonisationShipAsInEnglish) {
  for (const char* language : kLanguages) {
    SCOPED_TRACE(language);
    auto s = evening(language);
    const ed::Site* site = ed::ActiveSite(*s);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->Kind, "Colonisation ship");
    const DrawnPanel p = drawPanel(kPanelColony, *s, panelOptions(kEnd));
    const gfx::TextRun* title = findText(p.log, "TOSIA LT-O B33-0");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Face, testFonts().CondB);
    EXPECT_EQ(title->Size, 32);
    EXPECT_TRUE(findText(p.log, "42,820 T LEFT  ·  168 TRIPS"));
  }
}

// The sample is 80 m from the last one: the English client shows that distance against the
// genus's range (Bacterium 500 m; the German client samples a Brain Tree, 100 m), on the
// biology panel and on the AUTO panel's exploration page.
TEST(LanguageJournals, SamplingShowsTheDistanceAsInEnglish) {
  struct Case {
    const char* language;
    const char* range;
    const char* verdict;
  };
  const Case cases[] = {
      {"en", "OF 500 M", "KEEP GOING  ·  419 M MORE"},
      {"de", "OF 100 M", "KEEP GOING  ·  19 M MORE"},
      {"fr", "OF 500 M", "KEEP GOING  ·  419 M MORE"},
      {"ru", "OF 500 M", "KEEP GOING  ·  419 M MORE"},
  };
  for (const Case& c : cases) {
    auto s = evening(c.language);
    ASSERT_TRUE(VRSampling(*s));
    for (int kind : {kPanelBio, kPanelAuto}) {
      SCOPED_TRACE(std::string(c.language) + " " + std::string(PanelSpecs[kind].Key));
      const DrawnPanel p = drawPanel(kind, *s, panelOptions(kEnd), kContextExploration);
      EXPECT_TRUE(findText(p.log, "80 M"));
      EXPECT_TRUE(findText(p.log, c.range));
      EXPECT_TRUE(findText(p.log, c.verdict));
      EXPECT_FALSE(findText(p.log, "Move away from your last sample"));
    }
  }
}

}  // namespace
}  // namespace ostrevane::ui
