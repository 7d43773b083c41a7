// Pins, their labels and the pins file's bytes.
#include "ed/pins.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/folders.h"
#include "test_support/user_files.h"
#include "test_support/temp_dir.h"

namespace ostrevane::ed {
namespace {

using ::testing::ElementsAre;

// Gives each pin as its label plus " x" and its roll count, so a whole list can be compared, rolls
// included, in one vector or ElementsAre check.
std::vector<std::string> labels(const std::vector<Pin>& pins) {
  std::vector<std::string> out;
  for (const Pin& p : pins) out.push_back(p.Label() + " x" + std::to_string(p.Rolls));
  return out;
}

// Label shortens some types (FSD, ECM, Hull reinforcement, FSD Interdictor) and writes Unlock with
// no colon. Limpets, whose type and name are the same, shows the name alone. " G" and the grade
// are added only when the grade is above 0.
TEST(Pin, Labels) {
  struct Case {
    Pin pin;
    std::string label;
  };
  const Case cases[] = {
      {{"Frame Shift Drive", "Increased FSD Range", 5, 1}, "FSD: Increased FSD Range G5"},
      {{"Unlock", "Kit Fowler", 0, 1}, "Unlock Kit Fowler"},
      {{"Electronic Countermeasure", "Shielded", 2, 1}, "ECM: Shielded G2"},
      {{"Hull Reinforcement Package", "Deep Plating", 0, 1}, "Hull reinforcement: Deep Plating"},
      {{"Frame Shift Drive Interdictor", "Long Range FSD Interdictor", 1, 1},
       "FSD Interdictor: Long Range FSD Interdictor G1"},
      {{"Guardian", "Guardian FSD Booster", 0, 1}, "Guardian: Guardian FSD Booster"},
      {{"Limpets", "Limpets", 1, 1}, "Limpets G1"},
      {{"FSD Injection", "+25% Jump Range", 1, 1}, "FSD Injection: +25% Jump Range G1"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.pin.Label(), c.label);
}

// encodePins writes two-space indented JSON with keys in the order Type, Name, Grade, Rolls,
// escapes quotes inside names, and ends with no line feed.
TEST(PinsFile, ExactBytes) {
  const std::vector<Pin> two = {{"Frame Shift Drive", "Increased FSD Range", 5, 3},
                                {"Unlock", "Kit \"Fowler\"", 0, 1}};
  EXPECT_EQ(encodePins(two),
            "[\n"
            "  {\n"
            "    \"Type\": \"Frame Shift Drive\",\n"
            "    \"Name\": \"Increased FSD Range\",\n"
            "    \"Grade\": 5,\n"
            "    \"Rolls\": 3\n"
            "  },\n"
            "  {\n"
            "    \"Type\": \"Unlock\",\n"
            "    \"Name\": \"Kit \\\"Fowler\\\"\",\n"
            "    \"Grade\": 0,\n"
            "    \"Rolls\": 1\n"
            "  }\n"
            "]");
  // EmptyPins::Null changes only the empty case, turning "[]" into "null"; a non-empty list is
  // written as by default.
  EXPECT_EQ(encodePins({}), "[]");
  EXPECT_EQ(encodePins({}, EmptyPins::Null), "null");
  EXPECT_EQ(encodePins(two, EmptyPins::Null), encodePins(two)) << "null is for an empty list only";
}

// decodePins keeps each element that names a known blueprint with a grade it has, in order and
// with duplicates included. Anything that is not a whole JSON array gives no pins.
TEST(PinsFile, TolerantReader) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> pins;  // labels with rolls
  };
  // 4294967301 is 2^32 + 5, so a reader that cut it to 32 bits would see grade 5; it must be
  // dropped instead. A missing Grade reads as 0, and missing or low Rolls as 1. Grade 5.0 counts
  // as the wrong kind, which leaves grade 0, a grade the FSD blueprint lacks.
  const Case cases[] = {
      {"two pins", R"([{"Type":"Frame Shift Drive","Name":"Increased FSD Range","Grade":5,"Rolls":2},
                      {"Type":"Unlock","Name":"Kit Fowler","Grade":0,"Rolls":1}])",
       {"FSD: Increased FSD Range G5 x2", "Unlock Kit Fowler x1"}},
      {"keys in any case, other keys ignored",
       R"([{"type":"Frame Shift Drive","NAME":"Mass Manager","grade":0,"rOLLS":4,"Note":"x"}])",
       {"FSD: Mass Manager x4"}},
      {"a grade the blueprint lacks is dropped",
       R"([{"Type":"Frame Shift Drive","Name":"Increased FSD Range","Grade":6,"Rolls":1}])", {}},
      {"a grade that only wraps round to a real one is dropped",
       R"([{"Type":"Frame Shift Drive","Name":"Increased FSD Range","Grade":4294967301,"Rolls":1}])", {}},
      {"an unknown blueprint is dropped, the rest kept in order, twice stays twice",
       R"([{"Type":"Unlock","Name":"Kit Fowler"},{"Type":"Nope","Name":"Nope","Grade":1,"Rolls":1},
          {"Type":"Unlock","Name":"Kit Fowler","Grade":0,"Rolls":1}])",
       {"Unlock Kit Fowler x1", "Unlock Kit Fowler x1"}},
      {"rolls below 1 become 1",
       R"([{"Type":"Unlock","Name":"Kit Fowler","Grade":0,"Rolls":-2},{"Type":"Unlock","Name":"Kit Fowler","Grade":0}])",
       {"Unlock Kit Fowler x1", "Unlock Kit Fowler x1"}},
      {"rolls above the planner's limit become 99",
       R"([{"Type":"Unlock","Name":"Kit Fowler","Grade":0,"Rolls":9223372036854775807}])",
       {"Unlock Kit Fowler x99"}},
      {"a value of the wrong kind leaves only its field zero",
       R"([{"Type":"Unlock","Name":"Kit Fowler","Grade":"0","Rolls":"many"},
          {"Type":"Frame Shift Drive","Name":"Increased FSD Range","Grade":5.0,"Rolls":1}])",
       {"Unlock Kit Fowler x1"}},
      {"an element that is no object", R"([7,{"Type":"Unlock","Name":"Kit Fowler","Grade":0,"Rolls":1}])",
       {"Unlock Kit Fowler x1"}},
      {"null", "null", {}},
      {"empty array", "[]", {}},
      {"an object", R"({"Type":"Unlock","Name":"Kit Fowler","Grade":0,"Rolls":1})", {}},
      {"not JSON", R"([{"Type":"Unlock","Name":"Kit Fowler","Grade":0,"Rolls":1})", {}},
      {"trailing text", R"([{"Type":"Unlock","Name":"Kit Fowler","Grade":0,"Rolls":1}] x)", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(labels(decodePins(c.text)), c.pins);
  }
}

// Fixture that points the config, cache and temp folders into a fresh temporary directory for each
// test, so PinsPath lands under root_/config, and clears the override afterwards.
class PinsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    base::OverrideFolders({.config = root_ / "config", .cache = root_ / "cache", .temp = root_});
  }
  void TearDown() override { base::ClearFolderOverride(); }

  // Writes text as the pins file byte for byte, making its folder first and going round SavePins,
  // so tests can plant broken files.
  void put(std::string_view text) {
    base::MakeDirs(PinsPath().parent_path());
    std::ofstream(PinsPath(), std::ios::binary) << text;
  }
  // Lists the names in the pins file's folder, to see which files a load or save leaves there.
  std::vector<std::string> names() { return test_support::FolderNames(PinsPath().parent_path()); }

  // Returns the pins file's contents; a failed read fails the test and gives an empty string.
  std::string fileText() {
    std::expected<std::string, std::string> text = base::ReadFile(PinsPath());
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
  }

  // Members are initialised in declaration order, so dir_ must stay before root_, and log_ before
  // lines_, which names the lines log_ gathers.
  test_support::TempDir dir_;
  std::filesystem::path root_ = dir_.path();
  test_support::KeptFileLog log_;
  std::vector<std::string>& lines_ = log_.lines;
};

// A pins file that cannot be used gives no pins, and the first save keeps it, byte for
// byte, beside the new file under a name that says why, with one log line.
TEST_F(PinsFolder, TheFirstSaveKeepsAFileThatCouldNotBeUsed) {
  const std::string pinned = R"([{"Type":"Unlock","Name":"Kit Fowler","Grade":0,"Rolls":1}])";
  struct Case {
    const char* name;
    std::string text;
    bool hold;  // the file cannot be opened while it is loaded
    const char* kept;
    const char* why;
  };
  const Case cases[] = {
      {"malformed", R"([{"Type":"Unlock","Name":"Kit Fowler","Grade":0,"Rolls":1})", false,
       "engineering.json.invalid", "could not be used (invalid JSON at byte "},
      {"the wrong JSON kind", R"({"Type":"Unlock","Name":"Kit Fowler","Grade":0,"Rolls":1})", false,
       "engineering.json.invalid", "could not be used (not a JSON array)"},
      {"cannot be opened", pinned, true, "engineering.json.unreadable", "could not be read"},
  };
  // TogglePin on an empty list appends one pin with one roll; this is the list each case saves.
  const std::vector<Pin> mine = TogglePin({}, "Frame Shift Drive", "Increased FSD Range", 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no config folder, so the names() checks see only the files this case
    // made.
    std::filesystem::remove_all(root_ / "config");
    lines_.clear();
    put(c.text);
    std::vector<Pin> loaded;
    if (c.hold) {
      test_support::HeldFile held(PinsPath());
      loaded = LoadPins();
    } else {
      loaded = LoadPins();
    }
    EXPECT_TRUE(loaded.empty());
    // Loading a bad file leaves it alone; the copy is made by the save.
    EXPECT_THAT(names(), ElementsAre("engineering.json")) << "loading writes nothing";
    ASSERT_TRUE(SavePins(mine).has_value());
    // After the first save the folder holds the new file and the kept copy, whose suffix says
    // whether the file was invalid or unreadable. The single log line gives the reason and the
    // kept path.
    EXPECT_THAT(names(), ElementsAre("engineering.json", c.kept));
    const std::filesystem::path kept = PinsPath().parent_path() / c.kept;
    EXPECT_EQ(base::ReadFile(kept).value_or("<none>"), c.text);
    EXPECT_EQ(fileText(), encodePins(mine));
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_THAT(lines_[0], ::testing::StartsWith("engineering.json " + std::string(c.why)));
    EXPECT_THAT(lines_[0], ::testing::EndsWith(": kept as " + base::PathToUtf8(kept)));
    // The pins task reloads the new file; later saves write it only.
    EXPECT_THAT(labels(LoadPins()), ElementsAre("FSD: Increased FSD Range G5 x1"));
    // A second save, here the null clear-all, makes no other copy, leaves the kept copy as it was
    // and logs nothing more.
    ASSERT_TRUE(SavePins({}, EmptyPins::Null).has_value());
    EXPECT_THAT(names(), ElementsAre("engineering.json", c.kept));
    EXPECT_EQ(base::ReadFile(kept).value_or("<none>"), c.text);
    EXPECT_EQ(lines_.size(), 1u);
  }
}

// The pins task reads the file again whenever it changes: a broken file mended before
// the next save is taken whole then, and nothing is kept.
TEST_F(PinsFolder, AFileMendedBeforeTheSaveIsNotKept) {
  // The trailing comma makes this invalid JSON. The mended file has no Grade or Rolls, which read
  // as grade 0 and one roll.
  put(R"([{"Type":"Unlock","Name":"Kit Fowler",}])");
  EXPECT_TRUE(LoadPins().empty());
  put(R"([{"Type":"Unlock","Name":"Kit Fowler"}])");
  EXPECT_THAT(labels(LoadPins()), ElementsAre("Unlock Kit Fowler x1"));
  // Since the last load succeeded, this save keeps nothing and logs nothing.
  ASSERT_TRUE(SavePins({}).has_value());
  EXPECT_THAT(names(), ElementsAre("engineering.json"));
  EXPECT_TRUE(lines_.empty());
}

TEST_F(PinsFolder, SaveAndLoadThroughTheConfigurationFolder) {
  // PinsPath joins the config folder with Ostrevane and engineering.json.
  EXPECT_EQ(PinsPath(), root_ / "config" / "Ostrevane" / "engineering.json");
  EXPECT_TRUE(LoadPins().empty()) << "a missing file is no pins";

  std::vector<Pin> pins = TogglePin({}, "Frame Shift Drive", "Increased FSD Range", 5);
  pins = TogglePin(pins, "Unlock", "Kit Fowler", 0);
  pins[0].Rolls = 3;
  ASSERT_TRUE(SavePins(pins).has_value());
  EXPECT_EQ(fileText(), encodePins(pins));
  // SavePins writes through a ".tmp" file next to the pins file, which the failed-write test also
  // relies on; none may remain after success.
  EXPECT_FALSE(std::filesystem::exists(base::WithSuffix(PinsPath(), ".tmp")));
  EXPECT_THAT(labels(LoadPins()), ElementsAre("FSD: Increased FSD Range G5 x3", "Unlock Kit Fowler x1"));

  // Removing the pins one by one leaves an empty array; the clear-all leaves null.
  pins = TogglePin(pins, "Frame Shift Drive", "Increased FSD Range", 5);
  pins = TogglePin(pins, "Unlock", "Kit Fowler", 0);
  ASSERT_TRUE(pins.empty());
  ASSERT_TRUE(SavePins(pins).has_value());
  EXPECT_EQ(fileText(), "[]");
  ASSERT_TRUE(SavePins({}, EmptyPins::Null).has_value());
  EXPECT_EQ(fileText(), "null");
  EXPECT_TRUE(LoadPins().empty());
}

TEST_F(PinsFolder, AFailedWriteKeepsThePreviousFile) {
  std::vector<Pin> pins = TogglePin({}, "Unlock", "Kit Fowler", 0);
  ASSERT_TRUE(SavePins(pins).has_value());
  // A folder in the way of the ".tmp" file makes the write fail.
  std::filesystem::create_directories(base::WithSuffix(PinsPath(), ".tmp") / "x");
  // With the ".tmp" path blocked, SavePins returns an error naming the file, and the old contents
  // stay in place.
  std::expected<void, std::string> saved = SavePins({});
  ASSERT_FALSE(saved.has_value());
  EXPECT_THAT(saved.error(), ::testing::HasSubstr("engineering.json"));
  EXPECT_EQ(fileText(), encodePins(pins));
}

// With no config folder, PinsPath falls back to a relative path under the current directory.
TEST_F(PinsFolder, NoConfigurationFolderMeansTheCurrentOne) {
  base::OverrideFolders({.config = std::nullopt, .temp = root_});
  EXPECT_EQ(PinsPath(), std::filesystem::path(".") / "Ostrevane" / "engineering.json");
}

// TogglePin matches type, name and grade exactly, with case. It removes only the first match (the
// x4 copy, keeping x7), or else appends a one-roll pin at the end. It returns a new list, so pins
// keeps all three entries between the two calls.
TEST(TogglePin, RemovesTheFirstOrAppends) {
  std::vector<Pin> pins = {{"Unlock", "Kit Fowler", 0, 4},
                           {"Frame Shift Drive", "Increased FSD Range", 5, 2},
                           {"Unlock", "Kit Fowler", 0, 7}};
  EXPECT_TRUE(Pinned(pins, "Frame Shift Drive", "Increased FSD Range", 5));
  EXPECT_FALSE(Pinned(pins, "Frame Shift Drive", "Increased FSD Range", 4));
  EXPECT_FALSE(Pinned(pins, "frame shift drive", "Increased FSD Range", 5));
  EXPECT_THAT(labels(TogglePin(pins, "Unlock", "Kit Fowler", 0)),
              ElementsAre("FSD: Increased FSD Range G5 x2", "Unlock Kit Fowler x7"));
  EXPECT_THAT(labels(TogglePin(pins, "Frame Shift Drive", "Increased FSD Range", 4)),
              ElementsAre("Unlock Kit Fowler x4", "FSD: Increased FSD Range G5 x2",
                          "Unlock Kit Fowler x7", "FSD: Increased FSD Range G4 x1"));
}

}  // namespace
}  // namespace ostrevane::ed
