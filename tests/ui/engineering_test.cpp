/*
 * Tests the VR engineering panel. Each test builds a state from sample journal lines and test
 * jumps, passes pinned blueprints in the render options, draws the panel and checks the drawn text
 * log for text, font, size, ink, tracking and position. Layout is checked by advancing a running
 * y: 62-unit pin rows from the content top, a 28-unit "more pinned" line, a 6-unit gap, then
 * 52-unit rows for missing materials and 34-unit rows for ones in hand. A last test checks
 * shoppingBefore, the order the list is drawn in, directly with a stable sort.
 */
#include "ui/engineering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "../ed/journal_lines.h"
#include "../ed/sample_lines.h"
#include "ed/pins.h"
#include "ed/shopping.h"
#include "ed/state.h"
#include "gfx/palette.h"
#include "panel_log.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/panel_specs.h"
#include "ui/pin_text.h"

namespace ostrevane::ui {
namespace {

using ed::testing::clockAt;
using ed::testing::feed;
using gfx::Align;

// The content rectangle of the 600-unit frame, and where the tab ends.
constexpr double kX = 24, kW = 712, kB = 18 + 564, kTop = 62;

// Engineers and materials from real lines; the commander 50 ly from Khun and 100 ly from
// Deciat. With the ship locker's real line too when asked.
std::unique_ptr<ed::State> engineeringState(bool locker) {
  auto s = ed::NewState();
  // Sample lines are picked by their index in each sample file. EXPECT_TRUE reports a line that
  // fails to apply but lets the state be built anyway.
  EXPECT_TRUE(ed::ApplyLine(*s, ed::sampleLine("EngineerProgress.jsonl", 2)));
  EXPECT_TRUE(ed::ApplyLine(*s, ed::sampleLine("Materials.jsonl", 2)));
  if (locker) {
    // Without the locker line the counts are unknown, and the panel draws the red login hint
    // instead (see CountsHintBeforeTheLockerIsRead).
    EXPECT_TRUE(ed::ApplyLine(*s, ed::sampleLine("ShipLocker.jsonl", 1)));
  }
  // The last jump leaves the commander at Home, at (0,0,0). Khun at (1,30,40) is then sqrt(2501),
  // about 50.01 ly away, and Deciat at (1,0,100) is sqrt(10001), about 100.005 ly, which is drawn
  // as "100 LY".
  feed(*s, 0, "FSDJump", R"("StarSystem":"Khun", "SystemAddress":1, "StarPos":[1,30,40])");
  feed(*s, 60, "FSDJump", R"("StarSystem":"Deciat", "SystemAddress":2, "StarPos":[1,0,100])");
  feed(*s, 120, "FSDJump", R"("StarSystem":"Home", "SystemAddress":3, "StarPos":[1,0,0])");
  return s;
}

// A render pass's options with the application's pins.
VROptions pinned(base::Time now, std::span<const ed::Pin> pins) {
  VROptions o = panelOptions(now);
  o.Pins = pins;
  return o;
}

// Each pin is slot, blueprint, grade and a count, which is drawn as "x3" for 3 and left off for 1.
// Only the first three fit above the shopping list, and the last two are drawn only as "+ 2 MORE
// PINNED".
const std::vector<ed::Pin> kFivePins = {
    {"Frame Shift Drive", "Increased FSD Range", 5, 3},
    {"Thrusters", "Dirty Drive Tuning", 5, 1},
    {"Unlock", "Kit Fowler", 0, 1},
    {"Power Plant", "Armoured", 4, 1},
    {"Thrusters", "Drive Strengthening", 5, 2},
};

TEST(EngineeringPanel, PinsAndShoppingList) {
  auto s = engineeringState(true);
  const DrawnPanel p = drawPanel(kPanelEngineering, *s, pinned(clockAt(200), kFivePins));
  const gfx::Fonts& f = testFonts();
  // The frame is 600 units tall and the image is in pixels at the 1.4 scale.
  EXPECT_EQ(p.img.Height, int(600 * 1.4));
  // Two needs are short (Opinion Polls and Datamined Wake Exceptions), so the note counts 2.
  const gfx::TextRun* note = findText(p.log, "2 TO FIND");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Alignment, Align::Right);

  // The first three pins, each with who makes it; a roll count from two rolls on.
  const char* labels[] = {"FSD: Increased FSD Range G5  x3", "Thrusters: Dirty Drive Tuning G5",
                          "Unlock Kit Fowler"};
  // Each pin row is 62 units tall: its label baseline is at y+26 and its engineer line at y+50.
  double y = kTop;
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(labels[i]);
    const gfx::TextRun* label = findText(p.log, labels[i]);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(drawnAs(*label, labels[i], f.CondB, 25, gfx::ColorCream, 0, kX, y + 26));
    // The expected engineer text and ink come from the same helper the panel uses, so this checks
    // placement and font rather than wording.
    const InkedText engineer = pinEngineerLine(*s, kFivePins[i]);
    const gfx::TextRun* line = findText(p.log, engineer.Text);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(drawnAs(*line, engineer.Text, f.HudM, 15, engineer.Ink, 0.6, kX, y + 50));
    y += 62;
  }
  EXPECT_NE(findText(p.log, "FELICITY FARSEER  R5  ·  DECIAT, FARSEER INC  ·  100 LY  (+2 MORE)"), nullptr)
      << "of the engineers of grade 5, the one at rank 5";
  const gfx::TextRun* more = findText(p.log, "+ 2 MORE PINNED");
  ASSERT_NE(more, nullptr);
  EXPECT_TRUE(drawnAs(*more, more->Text, f.HudM, 16, gfx::ColorAccentDim, 1.2, kX, y + 18));
  EXPECT_EQ(findText(p.log, "Power Plant: Armoured G4"), nullptr);
  // This skips the 28-unit "more pinned" line and the 6-unit gap before the shopping list.
  y += 28 + 6;
  EXPECT_EQ(findText(p.log, "COUNTS FILL IN AT YOUR NEXT LOGIN"), nullptr) << "every count is known";

  // Missing first, the largest shortfall first, in 52-unit rows; then 34-unit rows.
  struct Row {
    const char* name;
    const char* count;
    const char* tag;
    const char* where;  // null for a need in hand
  };
  const Row rows[] = {
      {"Opinion Polls", "0 / 40", "SUIT", "NEED 40 MORE  ·  PLANETARY SETTLEMENT"},
      {"Datamined Wake Exceptions", "0 / 3", "G5", "NEED 3 MORE  ·  HIGH WAKE SCANNING · MISSION REWARD"},
      {"Arsenic", "250 / 3", "G2", nullptr},
      {"Cadmium", "200 / 1", "G3", nullptr},
      {"Chemical Manipulators", "45 / 3", "G4", nullptr},
      {"Cracked Industrial Firmware", "58 / 1", "G3", nullptr},
      {"Heat Exchangers", "5 / 2", "G3", nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const bool missing = r.where != nullptr;
    // A count is right-aligned at the content's right edge, cream when short and blue when in
    // hand.
    const gfx::TextRun* count = findText(p.log, r.count);
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(drawnAs(*count, r.count, f.CondS, 26, missing ? gfx::ColorCream : gfx::ColorBlue,
                        0, kX + kW, y + 26, Align::Right));
    // Grade tags such as "G3" repeat on several rows, so the tag is found by its baseline on this
    // row (y+24) as well as its text.
    const gfx::TextRun* tag = nullptr;
    for (const gfx::TextRun& t : p.log.Texts)
      if (t.Y == y + 24 && t.Text == r.tag) tag = &t;
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(drawnAs(*tag, r.tag, f.HudM, 14, gfx::ColorAccentDim, 1,
                        kX + kW - count->Width - 14, y + 24, Align::Right));
    const gfx::TextRun* name = findText(p.log, r.name);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(drawnAs(*name, r.name, f.CondB, 24, missing ? gfx::ColorText : gfx::ColorAccentDim,
                        0, kX, y + 26));
    if (missing) {
      const gfx::TextRun* where = findText(p.log, r.where);
      ASSERT_NE(where, nullptr);
      EXPECT_TRUE(drawnAs(*where, r.where, f.HudM, 14, gfx::ColorAccentDim, 0.6, kX, y + 46));
    }
    // A missing row is 52 units tall because it has the "NEED ... MORE" line at y+46. A row in
    // hand is 34.
    y += missing ? 52 : 34;
  }
  EXPECT_EQ(findText(p.log, "Imperial Shielding"), nullptr);
  // Seven rows are drawn and six more needs are only counted.
  const gfx::TextRun* rest = findText(p.log, "+ 6 MORE");
  ASSERT_NE(rest, nullptr);
  EXPECT_TRUE(drawnAs(*rest, rest->Text, f.HudM, 16, gfx::ColorAccentDim, 1.2, kX, y + 18));
  checkPicture(p.img, "vr-engineering", "d7a4b12f316f14c5");
}

TEST(EngineeringPanel, CountsHintBeforeTheLockerIsRead) {
  auto s = engineeringState(false);
  const std::vector<ed::Pin> pins(kFivePins.begin(), kFivePins.begin() + 1);
  const DrawnPanel p = drawPanel(kPanelEngineering, *s, pinned(clockAt(200), pins));
  // With a single pin there is no "more pinned" line, only the 6-unit gap. The hint's baseline is
  // then at y+16, and the list starts 28 units below y.
  const double y = kTop + 62 + 6;
  const gfx::TextRun* hint = findText(p.log, "COUNTS FILL IN AT YOUR NEXT LOGIN");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(drawnAs(*hint, hint->Text, testFonts().HudM, 15, gfx::ColorRed, 1, kX, y + 16));
  const gfx::TextRun* first = findText(p.log, "Datamined Wake Exceptions");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Y, y + 28 + 26) << "the list starts under the hint";
  EXPECT_EQ(findText(p.log, "FSD: Increased FSD Range G5  x3")->Y, kTop + 26);
  EXPECT_EQ(findText(p.log, "+ 0 MORE PINNED"), nullptr);
}

// Nothing held but the locker: five missing rows fit; a sixth does not, and what follows
// is counted though a 34-unit row would still have fitted.
TEST(EngineeringPanel, NeedsNotDrawnAreCounted) {
  auto s = ed::NewState();
  ASSERT_TRUE(ed::ApplyLine(*s, ed::sampleLine("Materials.jsonl", 6)));
  ASSERT_TRUE(ed::ApplyLine(*s, ed::sampleLine("ShipLocker.jsonl", 1)));
  const DrawnPanel p = drawPanel(kPanelEngineering, *s, pinned(clockAt(0), kFivePins));
  const std::vector<ed::Need> needs = ed::Needs(*s, kFivePins);
  // The five pins need 13 materials. The last of them, Push, is in hand (shortfall 0), so "12 TO
  // FIND" counts only the short ones.
  ASSERT_EQ(needs.size(), 13u);
  ASSERT_EQ(needs.back().Name, "Push");
  EXPECT_EQ(needs.back().Short(), 0);
  EXPECT_NE(findText(p.log, "12 TO FIND"), nullptr);
  // 62 + 186 + 34 + 260 = 542. A sixth 52-unit row would end at 594, past the content bottom of
  // 582, while a 34-unit row would end at 576 and fit.
  const double sixth = kTop + 3 * 62 + 28 + 6 + 5 * 52;
  EXPECT_GT(sixth + 52, kB);
  EXPECT_LE(sixth + 34, kB);
  // 13 needs minus 5 drawn rows gives 8. Once a missing row does not fit, the in-hand Push is
  // counted too, not drawn.
  const gfx::TextRun* more = findText(p.log, "+ 8 MORE");
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->Y, sixth + 18);
  EXPECT_EQ(findText(p.log, "Push"), nullptr);
}

TEST(EngineeringPanel, AllInHand) {
  auto s = engineeringState(true);
  const std::vector<ed::Pin> pins = {{"Thrusters", "Drive Strengthening", 1, 1},
                                     {"Power Plant", "Armoured", 2, 1}};
  const DrawnPanel p = drawPanel(kPanelEngineering, *s, pinned(clockAt(200), pins));
  ASSERT_NE(findText(p.log, "ALL IN HAND"), nullptr);
  // Two pin rows and the gap, with no "more pinned" line: 62 + 124 + 6 = 192.
  double y = kTop + 2 * 62 + 6;
  for (const char* name : {"Carbon", "Shield Emitters"}) {
    SCOPED_TRACE(name);
    const gfx::TextRun* row = findText(p.log, name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Y, y + 26);
    EXPECT_EQ(row->Ink, gfx::ColorAccentDim);
    y += 34;
  }
  // No row has a "NEED ..." line when nothing is short.
  for (const gfx::TextRun& t : p.log.Texts) EXPECT_FALSE(t.Text.starts_with("NEED ")) << t.Text;
  checkPicture(p.img, "vr-engineering-in-hand", "9dfef8969dff0869");
}

// Sulphur held at its cap of 300 and collected again, then 24 of it traded: the game holds
// 276, and so do the shopping list and the panel.
TEST(EngineeringPanel, CountsAfterACollectionAtTheCap) {
  auto s = ed::NewState();
  ASSERT_TRUE(ed::ApplyLine(*s, ed::sampleLine("Materials.jsonl", 1)));
  ASSERT_TRUE(ed::ApplyLine(*s, ed::sampleLine("MaterialCollected.jsonl", 1)));  // 3 sulphur
  // The trade's two material entries are rewritten to sulphur 24 and manganese 4, so the sulphur
  // left is 300 - 24 = 276: the collection of 3 at the cap of 300 does not add to the count.
  const std::string trade = ed::replacedIn(
      ed::sampleLine("MaterialTrade.jsonl", 1),
      {{R"("Material":"yttrium", "Category":"Raw", "Quantity":7)", R"("Material":"sulphur", "Category":"Raw", "Quantity":24)"},
       {R"("Material":"niobium", "Category":"Raw", "Quantity":21)", R"("Material":"manganese", "Category":"Raw", "Quantity":4)"}});
  ASSERT_TRUE(ed::ApplyLine(*s, trade));
  // This grade 1 blueprint needs only sulphur, 1 of it, so the row reads "276 / 1".
  const std::vector<ed::Pin> pins = {{"Power Plant", "Overcharged", 1, 1}};
  const std::vector<ed::Need> needs = ed::Needs(*s, pins);
  ASSERT_EQ(needs.size(), 1u);
  EXPECT_EQ(needs[0].Name, "Sulphur");
  EXPECT_EQ(needs[0].Have, 276);
  const DrawnPanel p = drawPanel(kPanelEngineering, *s, pinned(clockAt(0), pins));
  // On failure every drawn text is printed.
  EXPECT_NE(findText(p.log, "276 / 1"), nullptr) << testing::PrintToString(textsOf(p.log));
}

TEST(EngineeringPanel, NothingPinned) {
  auto s = engineeringState(true);
  const DrawnPanel p = drawPanel(kPanelEngineering, *s, panelOptions(clockAt(200)));
  checkPicture(p.img, "vr-engineering-empty", "20c424bfd54efc3b");
  // With nothing pinned the frame is 150 units tall, and only the three texts below are drawn.
  EXPECT_EQ(p.img.Height, int(150 * 1.4));
  EXPECT_EQ(textsOf(p.log), (std::vector<std::string>{
                           "ENGINEERING", "Nothing pinned",
                           "PIN BLUEPRINTS ON THE DESKTOP APP'S ENGINEERING TAB"}));
}

// The shortfall is need minus have. Short needs come first, largest shortfall first, then needs in
// hand. In the first case the shortfalls are 5, 0, 12 and -8, giving 2, 0, then 1 and 3 in their
// input order.
TEST(EngineeringPanel, ShoppingOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, int64_t>> needHave;
    std::vector<std::size_t> order;  // indexes into needHave
  };
  const Case cases[] = {
      {"missing 5, 0, 12 and 0", {{5, 0}, {3, 3}, {12, 0}, {1, 9}}, {2, 0, 1, 3}},
      {"equal shortfalls keep their order", {{4, 0}, {6, 2}, {4, 4}}, {0, 1, 2}},
      {"a need of nothing or less is in hand", {{0, 0}, {-3, 0}, {2, 1}}, {2, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ed::Need> needs;
    for (std::size_t i = 0; i < c.needHave.size(); ++i) {
      ed::Need n;
      // The key holds the input index so the sorted order can be read back.
      n.Key = std::to_string(i);
      n.Need = c.needHave[i].first;
      n.Have = c.needHave[i].second;
      needs.push_back(n);
    }
    // A stable sort is used so needs that compare equal keep their input order, which the second
    // and third cases rely on.
    std::ranges::stable_sort(needs, shoppingBefore);
    std::vector<std::size_t> got;
    for (const ed::Need& n : needs) got.push_back(std::stoul(n.Key));
    EXPECT_EQ(got, c.order);
  }
}

}  // namespace
}  // namespace ostrevane::ui
