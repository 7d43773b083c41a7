/*
 * Tests the pin text builders. engineerLine turns a list of engineer records into one line: the
 * first engineer's rank or progress, home and rounded distance, a count of the others, and an ink
 * chosen by whether the first is usable. pinEngineerLine picks that list for a pin from a state
 * built from a journal sample and three jumps. gradeTag and shortOrigin label a material need and
 * its sources. The engineer and broker helpers build the records that engineerLine reads.
 */
#include "ui/pin_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "../ed/journal_lines.h"
#include "../ed/sample_lines.h"
#include "test_support/draw_support.h"
#include "ed/engineers.h"
#include "ed/pins.h"
#include "ed/shopping.h"
#include "ed/state.h"
#include "gfx/palette.h"

namespace ostrevane::ui {
namespace {

using ed::testing::feed;

// Usable follows from the progress being exactly Unlocked, and Name and Display receive the same
// text.
ed::EngineerInfo engineer(std::string display, std::string progress, int64_t rank,
                          std::string system, std::string base, double dist) {
  ed::EngineerInfo e;
  e.Name = e.Display = std::move(display);
  e.Status = {std::move(progress), rank};
  e.Usable = e.Status.Progress == "Unlocked";
  e.System = std::move(system);
  e.Base = std::move(base);
  e.Dist = dist;
  return e;
}

// A broker is always usable and has no progress, home or distance set.
ed::EngineerInfo broker(std::string display) {
  ed::EngineerInfo e;
  e.Name = "@Technology";
  e.Display = std::move(display);
  e.Usable = e.Broker = true;
  return e;
}

TEST(PinText, EngineerLine) {
  struct Case {
    const char* name;
    std::vector<ed::EngineerInfo> engineers;
    const char* want;
    gfx::Color ink;
  };
  // Only the first engineer is described, and the rest are counted as (+N MORE). A negative or NaN
  // distance is left out, while 0 is shown, and distances round half away from zero (99.5 gives
  // 100). Rank 0 shows no R tag, and a progress other than Unlocked is shown in capitals, LOCKED
  // when empty. The ink is blue only when the first engineer is usable.
  const Case cases[] = {
      {"none", {}, "NO ENGINEER NEEDED", gfx::ColorAccentDim},
      {"usable with home and distance",
       {engineer("Felicity Farseer", "Unlocked", 5, "Deciat", "Farseer Inc", 99.5)},
       "FELICITY FARSEER  R5  ·  DECIAT, FARSEER INC  ·  100 LY", gfx::ColorBlue},
      {"distance rounds half away from zero and groups",
       {engineer("Ram Tah", "Unlocked", 2, "Meene", "Phoenix Base", 22345.5)},
       "RAM TAH  R2  ·  MEENE, PHOENIX BASE  ·  22,346 LY", gfx::ColorBlue},
      {"locked engineer with its progress",
       {engineer("Mel Brandon", "Invited", 0, "Luchtaine", "The Brig", -1)},
       "MEL BRANDON  INVITED  ·  LUCHTAINE, THE BRIG", gfx::ColorAccentDim},
      {"no progress reads locked; a home without a base",
       {engineer("Yi Shen", "", 0, "Einheriar", "", 0)},
       "YI SHEN  LOCKED  ·  EINHERIAR  ·  0 LY", gfx::ColorAccentDim},
      {"unknown engineer: no home, no distance",
       {engineer("Nobody Known", "", 0, "", "", -1)}, "NOBODY KNOWN  LOCKED",
       gfx::ColorAccentDim},
      {"a broker shows only its name",
       {broker("Guardian tech broker"),
        engineer("Felicity Farseer", "Unlocked", 5, "Deciat", "Farseer Inc", 10)},
       "GUARDIAN TECH BROKER  (+1 MORE)", gfx::ColorBlue},
      {"more engineers are counted",
       {engineer("Elvira Martuuk", "Unlocked", 3, "Khun", "Long Sight Base", 50),
        engineer("Felicity Farseer", "Unlocked", 5, "Deciat", "Farseer Inc", 100),
        engineer("Mel Brandon", "Known", 0, "Luchtaine", "The Brig", -1)},
       "ELVIRA MARTUUK  R3  ·  KHUN, LONG SIGHT BASE  ·  50 LY  (+2 MORE)", gfx::ColorBlue},
      {"unlocked below the pin's grade: the rank reached, dimmed",
       {[] {
         // Progress is Unlocked but Usable is cleared, so the line still shows the rank reached
         // and only the ink changes.
         ed::EngineerInfo e = engineer("Felicity Farseer", "Unlocked", 4, "Deciat", "Farseer Inc", 100);
         e.Usable = false;
         return e;
       }()},
       "FELICITY FARSEER  R4  ·  DECIAT, FARSEER INC  ·  100 LY", gfx::ColorAccentDim},
      {"an engineer without ranks shows none",
       {engineer("Domino Green", "Unlocked", 0, "Orishis", "The Jackrabbit", 20)},
       "DOMINO GREEN  ·  ORISHIS, THE JACKRABBIT  ·  20 LY", gfx::ColorBlue},
      {"a distance that is not a number is left out",
       {engineer("Liz Ryder", "Unlocked", 3, "Eurybia", "Demolition Unlimited",
                 std::numeric_limits<double>::quiet_NaN())},
       "LIZ RYDER  R3  ·  EURYBIA, DEMOLITION UNLIMITED", gfx::ColorBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InkedText line = engineerLine(c.engineers);
    EXPECT_EQ(line.Text, c.want);
    EXPECT_EQ(line.Ink, c.ink);
  }
}

// The engineers' progress from a real journal line; the commander jumped through Khun and
// Deciat and is now 50 ly from Khun and 100 ly from Deciat.
TEST(PinText, PinEngineerLineFromTheJournal) {
  auto s = ed::NewState();
  ASSERT_TRUE(ed::ApplyLine(*s, ed::sampleLine("EngineerProgress.jsonl", 2)));
  // The star positions put the commander, after the last jump to the origin, 50 ly from Khun (30
  // and 40 on two axes) and 100 ly from Deciat.
  feed(*s, 0, "FSDJump", R"("StarSystem":"Khun", "SystemAddress":1, "StarPos":[1,30,40])");
  feed(*s, 60, "FSDJump", R"("StarSystem":"Deciat", "SystemAddress":2, "StarPos":[1,0,100])");
  feed(*s, 120, "FSDJump", R"("StarSystem":"Home", "SystemAddress":3, "StarPos":[1,0,0])");

  struct Case {
    const char* name;
    ed::Pin pin;
    const char* want;
    gfx::Color ink;
  };
  // The pin's third field is the grade. At grade 3 the nearest usable engineer leads, at grade 5
  // one whose rank reaches 5 leads and fewer others are counted, and at grade 6, which the
  // blueprint lacks, the line falls back to NO ENGINEER NEEDED.
  const Case cases[] = {
      {"the nearest usable engineer first",
       {"Frame Shift Drive", "Increased FSD Range", 3, 1},
       "ELVIRA MARTUUK  R3  ·  KHUN, LONG SIGHT BASE  ·  50 LY  (+5 MORE)", gfx::ColorBlue},
      {"of a grade above the nearest one's rank, the one who can make it",
       {"Frame Shift Drive", "Increased FSD Range", 5, 1},
       "FELICITY FARSEER  R5  ·  DECIAT, FARSEER INC  ·  100 LY  (+2 MORE)", gfx::ColorBlue},
      {"an unlock granted by a usable engineer without ranks and the bartender",
       {"Unlock", "Kit Fowler", 0, 1}, "DOMINO GREEN  ·  ORISHIS, THE JACKRABBIT  (+1 MORE)",
       gfx::ColorBlue},
      {"a row that no longer exists", {"Frame Shift Drive", "Increased FSD Range", 6, 1},
       "NO ENGINEER NEEDED", gfx::ColorAccentDim},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const InkedText line = pinEngineerLine(*s, c.pin);
    EXPECT_EQ(line.Text, c.want);
    EXPECT_EQ(line.Ink, c.ink);
  }
}

TEST(PinText, GradeTag) {
  struct Case {
    const char* kind;
    int64_t grade;
    const char* want;
  };
  // Materials and data show G with their grade. Data without a positive grade reads DATA, while a
  // material without one reads empty. Commodity reads CARGO and OdysseyIngredient reads SUIT
  // whatever the grade, and other kinds read empty.
  const Case cases[] = {
      {"Material", 3, "G3"},          {"Material", 0, ""},      {"Data", 5, "G5"},
      {"Data", 0, "DATA"},            {"Data", -2, "DATA"},     {"Commodity", 0, "CARGO"},
      {"Commodity", 4, "CARGO"},      {"OdysseyIngredient", 0, "SUIT"},
      {"Xeno", 2, ""},                {"", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.grade));
    ed::Need n;
    n.Kind = c.kind;
    n.Grade = c.grade;
    EXPECT_EQ(gradeTag(n), c.want);
  }
}

TEST(PinText, ShortOrigin) {
  struct Case {
    const char* name;
    std::vector<std::string> origins;
    const char* want;
  };
  // At most the first two origins are uppercased and joined with a middle dot, letters beyond
  // ASCII included (à becomes À).
  const Case cases[] = {
      {"none", {}, ""},
      {"one", {"Mining (metallic rings)"}, "MINING (METALLIC RINGS)"},
      {"two", {"Ship scanning (combat ships)", "Mission reward"},
       "SHIP SCANNING (COMBAT SHIPS) · MISSION REWARD"},
      {"only the first two",
       {"Deep space data beacon", "Ship scanning (combat ships)", "Mission reward"},
       "DEEP SPACE DATA BEACON · SHIP SCANNING (COMBAT SHIPS)"},
      {"letters beyond ASCII", {"Ruines guardiennes à Synuefe"}, "RUINES GUARDIENNES À SYNUEFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shortOrigin(c.origins), c.want);
  }
}

}  // namespace
}  // namespace ostrevane::ui
