/*
 * Checks the missions panel and its helpers untilText, missionLine and missionWhere. The tests
 * feed MissionAccepted, Bounty, MissionRedirected, Missions and Cargo events into an ed::State,
 * draw at a second of the shared test clock, and read back the logged text runs and fills.
 * Massacre and courier build accept events in the members the journal writes, and accept, bounty
 * and redirect feed them at chosen seconds. rowAt and rowOf find a stack row's runs from its giver
 * by fixed baseline offsets, and stackLines flattens the stacks into readable lines. The tests
 * cover expiry text and colour, the tab note, stack headers and rows, a war replayed from a
 * journal file, counting what overflows, cards, the empty panel and the mission line.
 */
#include "ui/missions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "../ed/journal_lines.h"
#include "../ed/sample_lines.h"
#include "ed/missions.h"
#include "ed/state.h"
#include "ed/trade.h"
#include "gfx/palette.h"
#include "panel_log.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/panel_specs.h"
#include "test_support/concat.h"

namespace ostrevane::ui {
namespace {

using ed::testing::clockAt;
using ed::testing::feed;
using gfx::Align;
using std::chrono::hours;
using std::chrono::minutes;
using std::chrono::seconds;

// The content rectangle of the 600-unit frame.
constexpr double kX = 24, kW = 712, kB = 18 + 564;

// Wraps a value in double quotes for the hand-built JSON members; it escapes nothing inside the
// value.
std::string q(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A massacre mission against target accepted at second `at`, expiring `expiresIn` seconds
// after the test clock's start, in the members the game writes.
struct Massacre {
  int64_t id;
  std::string giver;
  std::string target = "Herfjoturr Posse";
  int64_t kills = 10;
  int64_t reward = 1'000'000;
  // Counted in seconds from the test clock's start, not from `at`; the default is a week.
  int64_t expiresIn = 7 * 24 * 3600;
  bool wing = false;
  // The name chooses the mission's kind. Any name containing "_TW_" is built as a Thargoid
  // massacre.
  std::string name = "Mission_Massacre";
};

void accept(ed::State& s, int64_t at, const Massacre& m) {
  // A Thargoid mission carries its target in TargetType_Localised and gets no TargetFaction; the
  // others target "Pirates" and name the target faction.
  const bool thargoid = m.name.find("_TW_") != std::string::npos;
  const std::string members =
      "\"Faction\":" + q(m.giver) + ", \"Name\":" + q(m.name) +
      ", \"LocalisedName\":\"Kill " + m.target + " faction Pirates\"" +
      ", \"TargetType\":\"$MissionUtil_FactionTag_Pirate;\", \"TargetType_Localised\":" +
      q(thargoid ? m.target : "Pirates") + (thargoid ? "" : ", \"TargetFaction\":" + q(m.target)) +
      ", \"KillCount\":" + std::to_string(m.kills) +
      ", \"DestinationSystem\":\"Col 285 Sector PY-Y b14-3\", \"DestinationStation\":\"Rodgers "
      "Prospect\", \"Expiry\":" +
      q(base::FormatRfc3339(clockAt(m.expiresIn))) + ", \"Wing\":" + (m.wing ? "true" : "false") +
      ", \"Influence\":\"++\", \"Reputation\":\"++\", \"Reward\":" + std::to_string(m.reward) +
      ", \"MissionID\":" + std::to_string(m.id);
  feed(s, at, "MissionAccepted", members);
}

void bounty(ed::State& s, int64_t at, std::string_view victim) {
  // Only VictimFaction changes between calls; it is what a bounty counts against.
  feed(s, at, "Bounty",
       R"("Rewards":[ { "Faction":"Kumo Council", "Reward":159544 } ], "Target":"cobramkiii", )"
       R"("Target_Localised":"Cobra Mk III", "TotalReward":159544, "VictimFaction":)" +
           q(victim));
}

void redirect(ed::State& s, int64_t at, int64_t id, std::string_view station,
              std::string_view system) {
  // The tests use a redirect to stand for a mission that is complete and waiting to be handed in.
  feed(s, at, "MissionRedirected",
       "\"MissionID\":" + std::to_string(id) +
           ", \"Name\":\"Mission_Massacre\", \"NewDestinationStation\":" + q(station) +
           ", \"NewDestinationSystem\":" + q(system) +
           ", \"OldDestinationStation\":\"Rodgers Prospect\", \"OldDestinationSystem\":\"Col 285 "
           "Sector PY-Y b14-3\"");
}

// A courier mission in the members of a real one, expiring at a second of the test clock.
void courier(ed::State& s, int64_t at, int64_t id, int64_t expiresIn, std::string_view station = "Chargaff Installation",
             std::string_view system = "Chakpa") {
  // An empty station or system, or an expiresIn of 0, leaves that member out entirely, so the
  // mission has no destination or no expiry.
  std::string members =
      R"("Faction":"Carl Sagan Legends", "Name":"Mission_Courier_CivilUnrest", )"
      R"("LocalisedName":"Sensitive Data Delivery", "TargetFaction":"Explorer on Tour", )";
  if (!system.empty()) members += "\"DestinationSystem\":" + q(system) + ", ";
  if (!station.empty()) members += "\"DestinationStation\":" + q(station) + ", ";
  if (expiresIn != 0) members += "\"Expiry\":" + q(base::FormatRfc3339(clockAt(expiresIn))) + ", ";
  members += R"("Wing":false, "Influence":"++", "Reputation":"+", "Reward":40404, "MissionID":)" +
             std::to_string(id);
  feed(s, at, "MissionAccepted", members);
}

TEST(MissionsPanel, UntilText) {
  const base::Time now = clockAt(0);
  struct Case {
    const char* name;
    base::Time expiry;
    const char* want;
  };
  // A zero time gives no text, and an expiry now or already past is EXPIRED. Under a day the text
  // is hours and zero-padded minutes, cut down rather than rounded (59 s gives 0H 00M, a day less
  // a second gives 23H 59M); from a day up it is days and hours. An absurd far year holds at a
  // fixed largest figure.
  const Case cases[] = {
      {"no expiry", base::Time{}, ""},
      {"passed a second ago", now.Add(-seconds(1)), "EXPIRED"},
      {"expiring now", now, "EXPIRED"},
      {"under a minute", now.Add(seconds(59)), "0H 00M"},
      {"three hours five minutes", now.Add(hours(3) + minutes(5)), "3H 05M"},
      {"just under a day", now.Add(hours(24) - seconds(1)), "23H 59M"},
      {"a day", now.Add(hours(24)), "1D 0H"},
      {"26 hours", now.Add(hours(26)), "1D 2H"},
      {"a corrupt year holds at the clock's range",
       base::Time::FromUnix(253'402'300'799), "106751D 23H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(untilText(c.expiry, now), c.want);
  }
}

// A kill mission and a courier card, each expiring `left` after now: red under two hours.
TEST(MissionsPanel, ExpiriesUnderTwoHoursAreRed) {
  struct Case {
    const char* name;
    base::Duration left;
    const char* note;
    gfx::Color noteInk;
    gfx::Color lineInk;
  };
  const Case cases[] = {
      {"1 hour 59 minutes", hours(1) + minutes(59), "1H 59M", gfx::ColorRed, gfx::ColorRed},
      {"2 hours", hours(2), "2H 00M", gfx::ColorAccentDim, gfx::ColorAccentSoft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    const base::Time now = clockAt(3600);
    // The expiry is turned into seconds from the clock's start: 3600 plus the time left.
    const int64_t expires = (now.Add(c.left).Sub(clockAt(0))) / seconds(1);
    accept(*s, 0, {.id = 1, .giver = "Sirius Corporation", .expiresIn = expires});
    courier(*s, 10, 2, expires);
    const DrawnPanel p = drawPanel(kPanelMissions, *s, panelOptions(now));
    const gfx::TextRun* note = findText(p.log, c.note);
    ASSERT_NE(note, nullptr);
    // The kill note turns from the dim accent to red below two hours, and the courier's whole line
    // turns red with it.
    EXPECT_EQ(note->Ink, c.noteInk);
    const gfx::TextRun* line =
        findText(p.log, std::string("TO CHARGAFF INSTALLATION  ·  CHAKPA  ·  ") + c.note);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Ink, c.lineInk);
  }
}

TEST(MissionsPanel, TabNote) {
  struct Case {
    const char* name;
    int done;
    const char* want;
  };
  const Case cases[] = {
      {"two of five ready", 2, "2 READY · 5 · 12.35M"},
      {"none ready", 0, "5 · 12.35M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    // 12,345,678 CR in all: four kill missions and the courier's 40,404.
    const int64_t rewards[] = {10'000'000, 2'000'000, 300'000, 5'274};
    for (int i = 0; i < 4; ++i)
      accept(*s, i, {.id = 10 + i, .giver = "Giver " + std::to_string(i), .reward = rewards[i]});
    // An expiry of 0 gives the courier no Expiry member.
    courier(*s, 5, 20, 0);
    // Redirecting the first `done` kill missions is what makes them count as READY.
    for (int i = 0; i < c.done; ++i) redirect(*s, 100 + i, 10 + i, "Rodgers Prospect", "Col 285");
    const DrawnPanel p = drawPanel(kPanelMissions, *s, panelOptions(clockAt(3600)));
    const gfx::TextRun* note = findText(p.log, c.want);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(drawnAs(*note, c.want, testFonts().HudM, 16, lerpA(gfx::ColorAccent, 0.85), 1.2,
                        kX + kW, 18 + 22, Align::Right));
  }
}

// The rows of one stack, found by their giver: figure, note and giver.
struct StackRowRuns {
  // The figure, note and giver text runs of one stack row, and the row's top.
  const gfx::TextRun* figure = nullptr;
  const gfx::TextRun* note = nullptr;
  const gfx::TextRun* giver = nullptr;
  double top = 0;
};

// Works back from the giver, whose baseline is 23 below the row's top. The figure is right-aligned
// at the content's edge on baseline top + 24, and the note is any right-aligned run on top + 22,
// the last one found winning. A null giver gives an empty row.
StackRowRuns rowAt(const DrawnPanel& p, const gfx::TextRun* giver) {
  StackRowRuns r;
  r.giver = giver;
  if (!r.giver) return r;
  r.top = r.giver->Y - 23;
  r.figure = textAt(p.log, kX + kW, r.top + 24);
  for (const gfx::TextRun& t : p.log.Texts) {
    if (t.Y == r.top + 22 && t.Alignment == Align::Right) r.note = &t;
  }
  return r;
}

StackRowRuns rowOf(const DrawnPanel& p, std::string_view giver) {
  return rowAt(p, findText(p.log, giver));
}

TEST(MissionsPanel, StackHeadersAndRows) {
  auto s = ed::NewState();
  const base::Time now = clockAt(3600);
  // Sirius Corporation gives two (the second waits its turn), Kumo Council one that its
  // kills have met, Herfjoturr Rivals one finished by the wing and Zeta Union one finished
  // alone; a Thargoid stack of its own.
  accept(*s, 0, {.id = 1, .giver = "Sirius Corporation", .kills = 6, .reward = 9'000'000,
                 .expiresIn = 3600 + 5 * 3600, .wing = true, .name = "Mission_MassacreWing"});
  accept(*s, 1, {.id = 2, .giver = "Sirius Corporation", .kills = 4});
  accept(*s, 2, {.id = 3, .giver = "Kumo Council", .kills = 5});
  accept(*s, 3, {.id = 4, .giver = "Herfjoturr Rivals", .kills = 8});
  accept(*s, 4, {.id = 5, .giver = "Zeta Union", .kills = 2});
  accept(*s, 5, {.id = 6, .giver = "Aegis Core", .target = "Scouts", .kills = 20, .reward = 10,
                 .name = "Mission_TW_Massacre_Scout_Plural"});
  for (int i = 0; i < 5; ++i) bounty(*s, 100 + i, "Herfjoturr Posse");
  redirect(*s, 200, 4, "Rodgers Prospect", "Col 285 Sector PY-Y b14-3");
  redirect(*s, 201, 5, "Rodgers Prospect", "Col 285 Sector PY-Y b14-3");

  const DrawnPanel p = drawPanel(kPanelMissions, *s, panelOptions(now));
  const gfx::Font* hud = testFonts().HudM;

  // Headers: the largest share still owed, with a track of the kills made against it.
  const gfx::TextRun* left = findText(p.log, "5 KILLS LEFT");
  ASSERT_NE(left, nullptr);
  // The header shows the largest share still owed: Sirius asks 6 + 4 = 10 and 5 were made, leaving
  // 5, more than any other giver owes.
  EXPECT_TRUE(drawnAs(*left, "5 KILLS LEFT", hud, 17, gfx::ColorCream, 1.2, kX + kW, 62 + 20,
                      Align::Right));
  ASSERT_NE(findText(p.log, "KILL HERFJOTURR POSSE"), nullptr);
  const auto track = shapesAt(p.log, gfx::ShapeKind::Fill, 62 + 28);
  ASSERT_EQ(track.size(), 2u);
  // The header track is 3 units high at y 90, 28 below the 62-unit content top.
  EXPECT_EQ(track[0]->Area, (gfx::Rect{kX, 90, kW, 3}));
  EXPECT_EQ(track[0]->Ink, lerpA(gfx::ColorCream, 0.2));
  EXPECT_EQ(track[1]->Area.W, kW * 0.5) << "6 + 4 asked of Sirius Corporation, 5 made";
  // The Thargoid stack's header counts missions done instead of kills, and draws no track.
  const gfx::TextRun* thargoid = findText(p.log, "0 OF 1 DONE");
  ASSERT_NE(thargoid, nullptr);
  EXPECT_EQ(thargoid->Ink, gfx::ColorAccentSoft);
  EXPECT_TRUE(shapesAt(p.log, gfx::ShapeKind::Fill, thargoid->Y + 8).empty()) << "no track";

  struct Case {
    const char* giver;
    const char* figure;
    gfx::Color figureInk;
    const char* note;  // null for none
    gfx::Color noteInk;
    gfx::Color giverInk;
  };
  const Case cases[] = {
      {"Sirius Corporation", "5/6", gfx::ColorText, "5H 00M", gfx::ColorAccentDim,
       gfx::ColorAccentSoft},
      {"Kumo Council", "5/5", gfx::ColorCream, "WAITING FOR GAME", gfx::ColorAccentDim,
       gfx::ColorAccentSoft},
      {"Herfjoturr Rivals", "DONE", gfx::ColorBlue, "+3 FROM WING", gfx::ColorBlue,
       gfx::ColorAccentSoft},
      {"Zeta Union", "DONE", gfx::ColorBlue, "HAND IN", gfx::ColorBlue, gfx::ColorAccentSoft},
      {"Aegis Core", "?/20", gfx::ColorAccentSoft, nullptr, {}, gfx::ColorAccentSoft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.giver);
    const StackRowRuns r = rowOf(p, c.giver);
    ASSERT_NE(r.giver, nullptr);
    ASSERT_NE(r.figure, nullptr);
    EXPECT_EQ(r.figure->Text, c.figure);
    EXPECT_EQ(r.figure->Ink, c.figureInk);
    EXPECT_EQ(r.giver->Ink, c.giverInk);
    if (c.note == nullptr) {
      EXPECT_EQ(r.note, nullptr);
      EXPECT_TRUE(shapesAt(p.log, gfx::ShapeKind::Fill, r.top + 31).empty()) << "no bar";
      continue;
    }
    ASSERT_NE(r.note, nullptr);
    EXPECT_TRUE(drawnAs(*r.note, c.note, hud, 14, c.noteInk, 1, kX + kW - r.figure->Width - 16,
                        r.top + 22, Align::Right));
  }

  // The queued mission of Sirius Corporation: its row is the one under its first.
  const StackRowRuns first = rowOf(p, "Sirius Corporation");
  const gfx::TextRun* queued = findText(p.log, "QUEUED");
  ASSERT_NE(queued, nullptr);
  // The queued row sits 42 units below the first row; its figure and giver are dimmed.
  EXPECT_EQ(queued->Y, first.top + 42 + 22);
  const gfx::TextRun* queuedFigure = textAt(p.log, kX + kW, first.top + 42 + 24);
  ASSERT_NE(queuedFigure, nullptr);
  EXPECT_EQ(queuedFigure->Text, "0/4");
  EXPECT_EQ(queuedFigure->Ink, gfx::ColorAccentDim);
  const gfx::TextRun* queuedGiver = textAt(p.log, kX + 16, first.top + 42 + 23);
  ASSERT_NE(queuedGiver, nullptr);
  EXPECT_EQ(queuedGiver->Ink, gfx::ColorAccentDim);

  // A wing mission: WING before its giver, which starts 10 units after it; its bar.
  const gfx::TextRun* wing = findText(p.log, "WING");
  ASSERT_NE(wing, nullptr);
  EXPECT_TRUE(drawnAs(*wing, "WING", hud, 13, gfx::ColorBlue, 1, kX + 16, first.top + 22));
  // The giver starts 10 units after the WING label ends.
  EXPECT_EQ(first.giver->X, kX + 16 + wing->Width + 10);
  const auto bar = shapesAt(p.log, gfx::ShapeKind::Fill, first.top + 31);
  ASSERT_EQ(bar.size(), 2u);
  EXPECT_EQ(bar[0]->Area, (gfx::Rect{kX + 16, first.top + 31, kW - 16, 2}));
  EXPECT_EQ(bar[0]->Ink, lerpA(gfx::ColorAccent, 0.18));
  // The row's bar spans the content less the 16-unit indent, filled 5/6.
  EXPECT_DOUBLE_EQ(bar[1]->Area.W, (kW - 16) * 5 / 6);
  checkPicture(p.img, "vr-missions-stacks", "7d3bba9d41a1d29a");
}

// The stacks as the commander reads them, top to bottom: each header with its state, each
// row with its giver, figure and note.
std::vector<std::string> stackLines(const DrawnPanel& p) {
  // A header is a "KILL " run at the content's left, paired with the state run on the same
  // baseline; a row is any HudM run of size 19 after the first header. A missing part prints as
  // "?".
  std::vector<std::string> lines;
  for (const gfx::TextRun& t : p.log.Texts) {
    if (t.Text.starts_with("KILL ") && t.X == kX) {
      const gfx::TextRun* state = textAt(p.log, kX + kW, t.Y);
      lines.push_back(t.Text + ": " + (state ? state->Text : "?"));
    } else if (!lines.empty() && t.Face == testFonts().HudM && t.Size == 19) {
      const StackRowRuns r = rowAt(p, &t);
      lines.push_back("  " + t.Text + " " + (r.figure ? r.figure->Text : "?") +
                      (r.note ? " " + r.note->Text : ""));
    }
  }
  return lines;
}

// A war's massacre missions, filled in the conflict zones of a real evening: every kill there
// is a combat bond against the enemy faction. The commander fought for Tong General Corp.,
// then a bounty came, then the commander changed sides.
TEST(MissionsPanel, AWarsMassacreMissionsCountTheBondsOfTheFight) {
  const char* journal = "Journal.2023-05-20T114535.01.log";
  // The test clock's second of 2023-05-20T10:46:20Z, after the log-in's list of missions.
  constexpr int64_t kBefore = -29'978'020;
  constexpr int64_t kWeek = 7 * 24 * 3600;
  const std::string name = "Mission_Massacre_Conflict_CivilWar";
  auto s = ed::NewState();
  accept(*s, kBefore, {.id = 1, .giver = "Tong General Corp.", .target = "New Tong Defence Force",
                       .kills = 24, .reward = 9'000'000, .expiresIn = kBefore + kWeek, .name = name});
  accept(*s, kBefore + 1, {.id = 2, .giver = "Tong General Corp.", .target = "New Tong Defence Force",
                           .kills = 20, .reward = 8'000'000, .expiresIn = kBefore + kWeek, .name = name});
  accept(*s, kBefore + 2, {.id = 3, .giver = "Green Party of Tong", .target = "New Tong Defence Force",
                           .kills = 16, .reward = 6'000'000, .expiresIn = kBefore + kWeek, .name = name});
  accept(*s, kBefore + 3, {.id = 4, .giver = "New Tong Defence Force", .target = "Tong General Corp.",
                           .kills = 10, .reward = 4'000'000, .expiresIn = kBefore + kWeek, .name = name});

  struct Step {
    const char* name;
    std::function<void()> play;
    int64_t at;  // the drawing time, after kBefore
    std::vector<std::string> stacks;
    const char* combatStack;  // the combat panel's stack line
  };
  // The steps share one state and each builds on the ones before. In the first step, 38 bonds are
  // 24 + 14, so the second Tong mission stands at 14/20 and 6 are left. Green Party's 16 fill at
  // the same time, since it is another giver. The combat line's 23.00M is the 9M + 8M + 6M of the
  // three missions against that faction.
  const Step steps[] = {
      {"the first fight: 38 bonds against New Tong Defence Force",
       [&] { ed::applyJournalLines(*s, journal, 35, 151); }, 20 * 60,
       {"KILL NEW TONG DEFENCE FORCE: 6 KILLS LEFT", "  Tong General Corp. 24/24 WAITING FOR GAME",
        "  Tong General Corp. 14/20 6D 23H", "  Green Party of Tong 16/16 WAITING FOR GAME",
        "KILL TONG GENERAL CORP.: 10 KILLS LEFT", "  New Tong Defence Force 0/10 6D 23H"},
       "STACK  NEW TONG DEFENCE FORCE  ·  6 KILLS LEFT  ·  23.00M"},
      {"the game marks the full ones done",
       [&] {
         redirect(*s, kBefore + 21 * 60, 1, "Tong Hub", "Tong");
         redirect(*s, kBefore + 21 * 60, 3, "Tong Hub", "Tong");
       },
       22 * 60,
       {"KILL NEW TONG DEFENCE FORCE: 6 KILLS LEFT", "  Tong General Corp. DONE HAND IN",
        "  Tong General Corp. 14/20 6D 23H", "  Green Party of Tong DONE HAND IN",
        "KILL TONG GENERAL CORP.: 10 KILLS LEFT", "  New Tong Defence Force 0/10 6D 23H"},
       "STACK  NEW TONG DEFENCE FORCE  ·  6 KILLS LEFT  ·  23.00M"},
      {"a bounty serves the same mission as the next bond would",
       [&] { bounty(*s, kBefore + 23 * 60, "New Tong Defence Force"); }, 23 * 60,
       {"KILL NEW TONG DEFENCE FORCE: 5 KILLS LEFT", "  Tong General Corp. DONE HAND IN",
        "  Tong General Corp. 15/20 6D 23H", "  Green Party of Tong DONE HAND IN",
        "KILL TONG GENERAL CORP.: 10 KILLS LEFT", "  New Tong Defence Force 0/10 6D 23H"},
       "STACK  NEW TONG DEFENCE FORCE  ·  5 KILLS LEFT  ·  23.00M"},
      {"the other side: five bonds against Tong General Corp., then a bounty",
       [&] {
         ed::applyJournalLines(*s, journal, 406, 456);
         bounty(*s, kBefore + 2 * 3600 + 10 * 60, "Tong General Corp.");
       },
       2 * 3600 + 10 * 60,
       {"KILL NEW TONG DEFENCE FORCE: 5 KILLS LEFT", "  Tong General Corp. DONE HAND IN",
        "  Tong General Corp. 15/20 6D 21H", "  Green Party of Tong DONE HAND IN",
        "KILL TONG GENERAL CORP.: 4 KILLS LEFT", "  New Tong Defence Force 6/10 6D 21H"},
       "STACK  NEW TONG DEFENCE FORCE  ·  5 KILLS LEFT  ·  23.00M"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Events are applied before drawing, and the panels are drawn at the step's own time.
    step.play();
    const VROptions options = panelOptions(clockAt(kBefore + step.at));
    EXPECT_EQ(stackLines(drawPanel(kPanelMissions, *s, options)), step.stacks);
    const DrawnPanel combat = drawPanel(kPanelCombat, *s, options);
    EXPECT_TRUE(findText(combat.log, step.combatStack)) << testing::PrintToString(textsOf(combat.log));
  }
}

// Three stacks and a card in the 600-unit frame: the second stack's header fits with one
// row; the third's header does not, so all its missions are counted, and the card too.
TEST(MissionsPanel, WhatDoesNotFitIsCounted) {
  auto s = ed::NewState();
  int64_t id = 1;
  // Eight Alpha givers, four Bravo and two Charlie, each asking one kill, with rewards falling
  // from stack to stack, and then a courier card.
  for (int i = 0; i < 8; ++i)
    accept(*s, i, {.id = id++, .giver = test::Concat("A", std::to_string(i)), .target = "Alpha", .kills = 1,
                   .reward = 9'000'000});
  for (int i = 0; i < 4; ++i)
    accept(*s, 10 + i, {.id = id++, .giver = test::Concat("B", std::to_string(i)), .target = "Bravo",
                        .kills = 1, .reward = 2'000'000});
  for (int i = 0; i < 2; ++i)
    accept(*s, 20 + i, {.id = id++, .giver = test::Concat("C", std::to_string(i)), .target = "Charlie",
                        .kills = 1, .reward = 100});
  courier(*s, 30, id++, 0);

  const DrawnPanel p = drawPanel(kPanelMissions, *s, panelOptions(clockAt(3600)));
  checkPicture(p.img, "vr-missions-overflow", "99de0eb8173789f1");
  ASSERT_NE(findText(p.log, "KILL BRAVO"), nullptr);
  // The Bravo header's baseline is at 466, below the eight Alpha rows and a gap.
  EXPECT_EQ(findText(p.log, "KILL BRAVO")->Y, 446 + 20) << "8 rows and the gap under Alpha";
  EXPECT_NE(findText(p.log, "B0"), nullptr);
  EXPECT_EQ(findText(p.log, "B1"), nullptr);
  EXPECT_EQ(findText(p.log, "KILL CHARLIE"), nullptr);
  EXPECT_EQ(findText(p.log, "Sensitive Data Delivery"), nullptr);
  const gfx::TextRun* more = findText(p.log, "+ 6 MORE");
  // Six items are counted: the three Bravo rows after B0, both Charlie rows and the courier card.
  ASSERT_NE(more, nullptr) << "three rows of Bravo, both of Charlie and the card";
  EXPECT_TRUE(drawnAs(*more, "+ 6 MORE", testFonts().HudM, 15, gfx::ColorAccentDim, 1.2, kX + kW,
                      kB - 2, Align::Right));
}

TEST(MissionsPanel, Cards) {
  auto s = ed::NewState();
  const base::Time now = clockAt(3600);
  // Expires 3 hours 5 minutes after the drawing time at 3600.
  courier(*s, 0, 1, 3600 + 3 * 3600 + 300);
  // Expires 30 hours after the drawing time, with no station and no system.
  courier(*s, 1, 2, 3600 + 30 * 3600, "", "");
  courier(*s, 2, 3, 0, "", "");
  ASSERT_TRUE(ed::ApplyLine(*s, ed::sampleLine("MissionAccepted.jsonl", 3)));  // a donation
  // The donation's real expiry has long passed: hand it in.
  ASSERT_TRUE(ed::ApplyLine(
      *s, ed::testing::journalLine(5, "Missions",
                                   R"("Active":[ { "MissionID":1, "Name":"Mission_Courier", "PassengerMission":false, "Expires":10000 }, { "MissionID":2, "Name":"Mission_Courier", "PassengerMission":false, "Expires":10000 }, { "MissionID":3, "Name":"Mission_Courier", "PassengerMission":false, "Expires":10000 } ], "Failed":[  ], "Complete":[ { "MissionID":916507835, "Name":"Mission_AltruismCredits_name", "PassengerMission":false, "Expires":0 } ])")));

  const DrawnPanel p = drawPanel(kPanelMissions, *s, panelOptions(now));
  const gfx::Font* hud = testFonts().HudM;
  // Done first: the donation, in a blue chip, with no time left and no bar.
  const gfx::TextRun* kind = findText(p.log, "DONATE");
  ASSERT_NE(kind, nullptr);
  EXPECT_TRUE(drawnAs(*kind, "DONATE", hud, 14, gfx::ColorInk, 1, kX + 7, 62 + 20));
  const auto chip = shapesAt(p.log, gfx::ShapeKind::Fill, 62 + 4);
  ASSERT_FALSE(chip.empty());
  EXPECT_EQ(chip[0]->Ink, gfx::ColorBlue);
  // The chip is the kind text plus 7 units of pad on each side; the title starts 12 units after
  // the chip.
  EXPECT_EQ(chip[0]->Area.W, kind->Width + 14);
  const double tx = kX + kind->Width + 26;
  const gfx::TextRun* title = findText(p.log, "Donate 1,000,000 Cr to the cause");
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(drawnAs(*title, title->Text, testFonts().CondB, 24, gfx::ColorText, 0, tx, 62 + 23));
  const gfx::TextRun* line = findText(p.log, "READY TO HAND IN");
  ASSERT_NE(line, nullptr);
  EXPECT_TRUE(drawnAs(*line, line->Text, hud, 16, gfx::ColorBlue, 1, tx, 62 + 47));
  EXPECT_TRUE(shapesAt(p.log, gfx::ShapeKind::Fill, 62 + 52).empty()) << "no bar for a done mission";

  // Then by expiry: the courier with a destination, the one without (only the time left),
  // and the one without an expiry, whose line is empty.
  EXPECT_NE(findText(p.log, "TO CHARGAFF INSTALLATION  ·  CHAKPA  ·  3H 05M"), nullptr);
  const gfx::TextRun* bare = findText(p.log, "1D 6H");
  ASSERT_NE(bare, nullptr);
  // Cards are 58 units apart, and each card's line sits 47 below the card's top; this is the third
  // card.
  EXPECT_EQ(bare->Y, 62 + 2 * 58 + 47);
  const gfx::TextRun* empty = textAt(p.log, bare->X, 62 + 3 * 58 + 47);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Text, "");
  // All four cards fit, so nothing is counted.
  EXPECT_EQ(findText(p.log, "+ 1 MORE"), nullptr);
  checkPicture(p.img, "vr-missions-cards", "d8d402cc69d48440");
}

// A real mission on foot that names no station and no system: its line starts with the
// time left, red under two hours.
TEST(MissionsPanel, AMissionWithoutADestinationStartsWithTheTimeLeft) {
  auto s = ed::NewState();
  const std::string accepted = ed::journalFileLine("Journal.2023-05-12T095534.01.log", 448);
  ASSERT_NE(accepted.find("Pull the Encrypted Memory Chip from wreckage"), std::string::npos);
  ASSERT_TRUE(ed::ApplyLine(*s, accepted));
  // Drawn 1 hour 41 minutes before the mission's expiry, under the two hours that turn the line
  // red.
  const DrawnPanel p = drawPanel(kPanelMissions, *s, panelOptions(*base::ParseRfc3339("2023-05-12T13:26:00Z")));
  const gfx::TextRun* title = findText(p.log, "Pull the Encrypted Memory Chip from wreckage");
  ASSERT_NE(title, nullptr);
  const gfx::TextRun* line = textAt(p.log, title->X, title->Y + 24);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Text, "1H 41M");
  EXPECT_EQ(line->Ink, gfx::ColorRed);
}

TEST(MissionsPanel, NothingToShow) {
  auto s = ed::NewState();
  // Expires 60 seconds after the clock's start, so at 3600 it is gone and the panel shows its
  // empty 150-unit state.
  courier(*s, 0, 1, 60);  // expired by the time of drawing
  const DrawnPanel p = drawPanel(kPanelMissions, *s, panelOptions(clockAt(3600)));
  EXPECT_EQ(p.img.Height, int(150 * 1.4));
  EXPECT_EQ(textsOf(p.log), (std::vector<std::string>{"MISSIONS", "NONE ACTIVE", "No active missions",
                                                       "MISSIONS YOU ACCEPT SHOW UP HERE WITH THEIR PROGRESS"}));
  checkPicture(p.img, "vr-missions-empty", "8189e3e372aee2be");
}

TEST(MissionsPanel, MissionLine) {
  const std::string cargo =
      R"({ "timestamp":"2024-05-01T10:00:00Z", "event":"Cargo", "Vessel":"Ship", "Count":7, "Inventory":[ )"
      R"({ "Name":"gold", "Count":4, "Stolen":0 }, )"
      R"({ "Name":"unknownartifact2", "MissionID":77, "Count":3, "Stolen":0 } ] })";
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int64_t id;
    const char* text;
    gfx::Color ink;
    // A Fraction of -1 appears in every case without measured progress.
    double fraction;
  };
  using ed::testing::journalLine;
  const std::string assassinate = journalLine(
      0, "MissionAccepted",
      R"("Faction":"LTT 4487 Industry", "Name":"Mission_Assassinate", "LocalisedName":"Assassinate Known Pirate: Bo Vennicke", "TargetFaction":"Nuenets Blue Crew", "DestinationSystem":"Luhman 16", "Reward":800000, "MissionID":961186909)");
  const Case cases[] = {
      {"redirected to a station",
       {assassinate, ed::sampleLine("MissionRedirected.jsonl", 2)}, 961186909,
       "HAND IN AT DAEDALUS", gfx::ColorBlue, 1},
      {"redirected to a system only",
       {assassinate,
        journalLine(5, "MissionRedirected",
                    R"("MissionID":961186909, "Name":"Mission_Assassinate", "NewDestinationStation":"", "NewDestinationSystem":"Sol", "OldDestinationStation":"", "OldDestinationSystem":"Luhman 16")")},
       961186909, "HAND IN AT SOL", gfx::ColorBlue, 1},
      {"complete at game start",
       {assassinate,
        journalLine(5, "Missions",
                    R"("Active":[  ], "Failed":[  ], "Complete":[ { "MissionID":961186909, "Name":"Mission_Assassinate_name", "PassengerMission":false, "Expires":0 } ])")},
       961186909, "READY TO HAND IN", gfx::ColorBlue, 1},
      {"deliveries reported by the depot",
       {journalLine(0, "MissionAccepted",
                    R"("Faction":"Union Party", "Name":"Mission_Delivery_Wing", "LocalisedName":"Deliver 9 units of Gold", "Commodity":"$Gold_Name;", "Count":9, "Reward":500000, "MissionID":632551319)"),
        ed::sampleLine("CargoDepot.jsonl", 1)},
       632551319, "0 / 9 T DELIVERED", gfx::ColorAccentSoft, 0},
      {"sourcing what the hold carries",
       {journalLine(0, "MissionAccepted",
                    R"("Faction":"Union Party", "Name":"Mission_Collect", "LocalisedName":"Source 10 units of Gold", "Commodity":"$Gold_Name;", "Count":10, "Reward":500000, "MissionID":78)"),
        cargo},
       78, "4 / 10 T IN HOLD", gfx::ColorAccentSoft, 0.4},
      {"a Thargoid massacre",
       {journalLine(0, "MissionAccepted",
                    R"("Faction":"Aegis Core", "Name":"Mission_TW_Massacre_Scout_Plural", "LocalisedName":"Kill Scouts", "TargetType_Localised":"Scouts", "KillCount":20, "Reward":500000, "MissionID":79)")},
       79, "AX: DONE WHEN THE GAME SAYS SO", gfx::ColorAccentDim, -1},
      {"a donation", {ed::sampleLine("MissionAccepted.jsonl", 3)}, 916507835,
       "DONATE 1.00M CR", gfx::ColorAccentSoft, -1},
      {"a courier's cargo aboard",
       {journalLine(0, "MissionAccepted",
                    R"("Faction":"Carl Sagan Legends", "Name":"Mission_Courier_CivilUnrest", "LocalisedName":"Sensitive Data Delivery", "Reward":40404, "MissionID":77)"),
        cargo},
       77, "3 T ON BOARD", gfx::ColorAccentSoft, -1},
      {"a delivery before loading", {ed::sampleLine("MissionAccepted.jsonl", 1)}, 228681523,
       "6 T TO DELIVER", gfx::ColorAccentSoft, -1},
      {"passengers",
       {journalLine(0, "MissionAccepted",
                    R"("Faction":"Sirius Corporation", "Name":"Mission_PassengerVIP", "LocalisedName":"Take 4 tourists", "PassengerCount":4, "Reward":500000, "MissionID":80)")},
       80, "4 PASSENGERS ABOARD", gfx::ColorAccentSoft, -1},
      {"one passenger",
       {journalLine(0, "MissionAccepted",
                    R"("Faction":"Sirius Corporation", "Name":"Mission_Sightseeing", "LocalisedName":"Take a tourist", "PassengerCount":1, "Reward":500000, "MissionID":81)")},
       81, "1 PASSENGER ABOARD", gfx::ColorAccentSoft, -1},
      {"nothing to say", {ed::sampleLine("MissionAccepted.jsonl", 2)}, 885648399, "",
       gfx::ColorAccentSoft, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ed::NewState();
    for (const std::string& l : c.lines) {
      // Cargo snapshots go through ApplyCargo, and every other line goes through ApplyLine.
      if (l.find("\"event\":\"Cargo\"") != std::string::npos) {
        ASSERT_TRUE(ed::ApplyCargo(*s, l));
      } else {
        ASSERT_TRUE(ed::ApplyLine(*s, l)) << l;
      }
    }
    // The mission must exist before missionLine is asked about it.
    ASSERT_TRUE(s->missions.contains(c.id));
    const MissionLine line = missionLine(*s, *s->missions.at(c.id));
    EXPECT_EQ(line.Text, c.text);
    EXPECT_EQ(line.Ink, c.ink);
    EXPECT_DOUBLE_EQ(line.Fraction, c.fraction);
  }
}

TEST(MissionsPanel, MissionWhere) {
  struct Case {
    const char* station;
    const char* system;
    const char* want;
  };
  // The destination is upper-cased and prefixed TO, with station and system joined by a middle
  // dot; whichever part is empty is left out, and with both empty the result is empty.
  const Case cases[] = {
      {"Chargaff Installation", "Chakpa", "TO CHARGAFF INSTALLATION  ·  CHAKPA"},
      {"Mitchell Resort", "", "TO MITCHELL RESORT"},
      {"", "Iah Bulu", "TO IAH BULU"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    ed::Mission m;
    m.Station = c.station;
    m.System = c.system;
    EXPECT_EQ(missionWhere(m), c.want);
  }
}

}  // namespace
}  // namespace ostrevane::ui
