/*
 * Tests loading and saving the VR settings file under a redirected folder tree. Files that cannot
 * be used, whether missing, malformed, of the wrong JSON kind or held open, load as the defaults.
 * The first save after such a load keeps the old bytes beside the new file and writes one log
 * line. Field-level rules are also covered: wrong types, case-insensitive keys, migrations of old
 * keys and values, save order, and the fallback path when there is no config folder.
 */
#include "vr/config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/folders.h"
#include "test_support/user_files.h"
#include "test_support/temp_dir.h"
#include "ui/panel_specs.h"

namespace ostrevane::vr {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::StartsWith;

class ConfigTest : public ::testing::Test {
 protected:
  // Redirects the config, cache and tmp folders into the temporary directory, so configPath() and
  // every write land there. TearDown drops the override so later tests see the normal folders.
  void SetUp() override { base::OverrideFolders({dir.path() / "config", dir.path() / "cache", dir.path() / "tmp"}); }
  void TearDown() override { base::ClearFolderOverride(); }

  // Creates the config folder first, since the cases below delete it before writing.
  void writeFile(std::string_view text) {
    base::MakeDirs(configPath().parent_path());
    std::ofstream(configPath(), std::ios::binary) << text;
  }
  std::string fileText(const std::filesystem::path& path) { return base::ReadFile(path).value_or("<none>"); }
  std::vector<std::string> names() { return test_support::FolderNames(configPath().parent_path()); }

  test_support::TempDir dir;
  test_support::KeptFileLog log;
  // Collects the log lines written while the fixture lives; tests clear and count them.
  std::vector<std::string>& lines = log.lines;
};

// Every panel in the catalogue must be present with its default placement, and only "strip" and
// "auto" start switched on.
void expectDefaults(const Config& c) {
  ASSERT_EQ(c.Panels.size(), ui::PanelSpecs.size());
  for (const auto& spec : ui::PanelSpecs) {
    SCOPED_TRACE(spec.Key);
    auto it = c.Panels.find(std::string(spec.Key));
    ASSERT_NE(it, c.Panels.end());
    EXPECT_EQ(it->second, defaultPanel(spec.Key));
    EXPECT_EQ(it->second.On, spec.Key == "strip" || spec.Key == "auto");
  }
  EXPECT_EQ(c.BgAlpha, 0.78);
  EXPECT_TRUE(c.HideInMaps);
  EXPECT_TRUE(c.Galactic);
  EXPECT_EQ(c.JoyButton, -1);
  EXPECT_EQ(c.TradeLY, 50);
  EXPECT_EQ(c.TradeDays, 7);
}

TEST_F(ConfigTest, UnusableFilesGiveTheDefaults) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file, and no folder either
  };
  const Case cases[] = {
      {"missing folder", nullptr},
      {"empty file", ""},
      {"broken JSON", "{\"BgAlpha\": 0.5,"},
      {"not an object", "[1, 2, 3]"},
      {"trailing text", "{\"BgAlpha\": 0.5} {}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no config folder at all; the nullptr case leaves it that way.
    std::filesystem::remove_all(dir.path() / "config");
    if (c.text) writeFile(c.text);
    Config cfg = loadConfig();
    expectDefaults(cfg);
    // The next save writes a complete, valid file that loads back the same.
    cfg.save();
    auto saved = base::ReadFile(configPath());
    ASSERT_TRUE(saved.has_value());
    // A round trip: re-encoding what loads from the saved file must give the saved bytes exactly.
    EXPECT_EQ(encodeConfig(loadConfig()), *saved);
  }
}

// A settings file that cannot be used gives the defaults, and the first save keeps it,
// byte for byte, beside the new file under a name that says why, with one log line.
TEST_F(ConfigTest, TheFirstSaveKeepsAFileThatCouldNotBeUsed) {
  const std::string placed =
      R"({"Panels": {"combat": {"X": 0.2, "Y": 0.1, "Z": -0.9, "Width": 0.5, "On": true}}, "BgAlpha": 0.6})";
  struct Case {
    const char* name;
    std::string text;
    // When true, the file is held open only while loading; the held object's scope ends before the
    // save.
    bool hold;  // the file cannot be opened at start
    const char* kept;
    const char* why;
  };
  const Case cases[] = {
      {"malformed", R"({"Panels": {"combat": {"X": 0.2, "Y": 0.1,, "On": true}}})", false, "vr.json.invalid",
       "could not be used (invalid JSON at byte "},
      {"the wrong JSON kind", "[" + placed + "]\r\n", false, "vr.json.invalid", "could not be used (not a JSON object)"},
      {"cannot be opened", placed, true, "vr.json.unreadable", "could not be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir.path() / "config");
    lines.clear();
    writeFile(c.text);
    Config cfg;
    if (c.hold) {
      test_support::HeldFile held(configPath());
      cfg = loadConfig();
    } else {
      cfg = loadConfig();
    }
    expectDefaults(cfg);
    // A failed load leaves the folder untouched; keeping the old file waits for the first save.
    EXPECT_THAT(names(), ElementsAre("vr.json")) << "loading writes nothing";
    cfg.Panels["auto"].On = false;
    cfg.save();
    EXPECT_THAT(names(), ElementsAre("vr.json", c.kept));
    const std::filesystem::path kept = configPath().parent_path() / c.kept;
    EXPECT_EQ(fileText(kept), c.text);
    EXPECT_EQ(fileText(configPath()), encodeConfig(cfg));
    ASSERT_EQ(lines.size(), 1u);
    // The line names the reason, and for malformed JSON also a byte offset, so only the prefix is
    // fixed.
    EXPECT_THAT(lines[0], StartsWith("vr.json " + std::string(c.why)));
    EXPECT_THAT(lines[0], EndsWith(": kept as " + base::PathToUtf8(kept)));
    // Later saves write the new file only; the next start reads it.
    cfg.TradeLY = 80;
    cfg.save();
    EXPECT_THAT(names(), ElementsAre("vr.json", c.kept));
    EXPECT_EQ(fileText(kept), c.text);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(encodeConfig(loadConfig()), encodeConfig(cfg));
  }
}

// A file held at two starts in a row: the second start's copy of the program's own file
// goes beside the first copy and never replaces what the user wrote.
TEST_F(ConfigTest, ASecondBadStartKeepsTheFirstCopy) {
  // The first start keeps the user's text as vr.json.unreadable and writes the defaults to
  // vr.json. The second start holds that new file, so its copy must take the name with ".2" rather
  // than overwrite the user's copy.
  const std::string user = R"({"Panels": {"combat": {"X": 0.2, "Y": 0.1, "Z": -0.9, "Width": 0.5, "On": true}}})";
  writeFile(user);
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    Config cfg;
    {
      test_support::HeldFile held(configPath());
      cfg = loadConfig();
    }
    expectDefaults(cfg);
    cfg.save();
  }
  const std::filesystem::path folder = configPath().parent_path();
  EXPECT_THAT(names(), ElementsAre("vr.json", "vr.json.unreadable", "vr.json.unreadable.2"));
  EXPECT_EQ(fileText(folder / "vr.json.unreadable"), user);
  // After the second save vr.json holds the defaults again, so reloading it gives the same text
  // the first save wrote.
  EXPECT_EQ(fileText(folder / "vr.json.unreadable.2"), encodeConfig(loadConfig()));
  EXPECT_EQ(lines.size(), 2u);
}

// Each bad field falls back on its own while its neighbours load. BgAlpha "high" keeps 0.78 and
// JoyButton 2.5 keeps -1. Inside a panel, the bad X "left" becomes 0 rather than the panel's
// default X.
TEST_F(ConfigTest, WrongTypedFieldsKeepTheirDefaultsBesideGoodOnes) {
  writeFile(R"({"BgAlpha": "high", "TradeLY": 20, "JoyMid": 70000, "JoyPid": 1234,
               "hideinmaps": false, "JoyButton": 2.5, "JoyName": "T.16000M",
               "Panels": {"combat": {"X": "left", "Y": 0.1, "Z": -0.9, "Width": 0.5, "On": true}}})");
  Config c = loadConfig();
  EXPECT_EQ(c.BgAlpha, 0.78);
  EXPECT_EQ(c.TradeLY, 20);
  EXPECT_EQ(c.JoyMid, 0);  // does not fit 16 bits
  EXPECT_EQ(c.JoyPid, 1234);
  EXPECT_FALSE(c.HideInMaps);  // keys match without regard to case
  EXPECT_EQ(c.JoyButton, -1);  // not a whole number
  EXPECT_EQ(c.JoyName, "T.16000M");
  EXPECT_EQ(c.Panels["combat"], (PanelPos{0, 0.1, -0.9, 0.5, true}));
}

// The old "Main" and "Strip" objects move into the "auto" and "strip" panels and are then dropped.
// A panel still at an old default placement and switched off takes the new default, while the same
// placement switched on is kept. Out-of-range panel fields and settings such as BgAlpha 0.2,
// TradeDays 0 and TradeLY 0 go back to the values listed below. Keys outside the catalogue load
// untouched.
TEST_F(ConfigTest, MigrationsAndClamps) {
  writeFile(R"({
    "Main": {"X": -0.3, "Y": -0.2, "Z": -0.7, "Width": 0.45, "On": true},
    "Strip": {"X": 0.1, "Y": 0.3, "Z": -0.9, "Width": 0.5, "On": false},
    "Panels": {
      "auto": {"X": 1, "Y": 1, "Z": -1, "Width": 1, "On": false},
      "combat": {"X": 0.38, "Y": -0.24, "Z": -0.62, "Width": 0.4, "On": false},
      "trade": {"X": 0.38, "Y": -0.24, "Z": -0.62, "Width": 0.4, "On": true},
      "bio": {"X": 0.4, "Y": 0.02, "Z": -0.66, "Width": 0.36, "On": false},
      "screen": {"X": 0, "Y": 0.25, "Z": -1.6, "Width": 2.5, "On": true},
      "route": {"X": 4, "Y": -7, "Z": -0.1, "Width": 2.5, "On": true},
      "mining": {"X": 0.2, "Y": 0.1, "Z": -3.5, "Width": 0.05, "On": true},
      "missions": {"Y": 0.3},
      "legacy": {"X": 9, "Y": 9, "Z": 9, "Width": 9, "On": true}
    },
    "BgAlpha": 0.2, "TradeDays": 0, "TradeLY": 0,
    "ScreenMon": 2, "ScreenTitle": "Display 2", "ScreenExe": "vlc.exe"})");
  Config c = loadConfig();
  struct Case {
    const char* key;
    PanelPos want;
  };
  const Case cases[] = {
      {"auto", {-0.3, -0.2, -0.7, 0.45, true}},   // from "Main"
      {"strip", {0.1, 0.3, -0.9, 0.5, false}},    // from "Strip"
      {"combat", {0.44, 0.04, -0.64, 0.38, false}},  // old default moves
      {"trade", {0.38, -0.24, -0.62, 0.4, true}},    // same place but on: kept
      {"bio", {-0.44, 0.3, -0.72, 0.34, false}},
      {"screen", {0, 0.25, -1.6, 2.5, true}},        // the screen may be wide
      {"route", {1.5, -1.5, -0.66, 0.36, true}},     // too wide, too near, clamped
      {"mining", {0.2, 0.1, -0.44, 0.38, true}},     // too far, too narrow
      {"missions", {0, 0.3, -0.72, 0.34, false}},    // missing fields start at zero
      {"legacy", {9, 9, 9, 9, true}},                // not in the catalogue: untouched
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.key);
    EXPECT_EQ(c.Panels[k.key], k.want);
  }
  EXPECT_FALSE(c.Main.has_value());
  EXPECT_FALSE(c.Strip.has_value());
  EXPECT_EQ(c.BgAlpha, 0.78);
  EXPECT_EQ(c.TradeDays, 7);
  EXPECT_EQ(c.TradeLY, 50);
  EXPECT_EQ(c.ScreenMon, 0);
  EXPECT_EQ(c.ScreenTitle, "");
  EXPECT_EQ(c.ScreenExe, "vlc.exe");
  // Saving after the migration must not write the retired keys back.
  c.save();
  std::string saved = base::ReadFile(configPath()).value_or("");
  EXPECT_EQ(saved.find("\"Main\""), std::string::npos);
  EXPECT_EQ(saved.find("\"Strip\""), std::string::npos);
  EXPECT_EQ(saved.find("ScreenMon"), std::string::npos);
}

TEST_F(ConfigTest, SaveWritesFieldsInOrderAndLeavesEmptyOnesOut) {
  Config c;
  c.Panels["trade"] = {0.66, -0.2, -0.44, 0.38, true};
  c.Panels["auto"] = {-0.38, -0.24, -0.62, 0.4, false};
  c.JoyName = "Throttle <X>";
  c.JoyButton = 3;
  c.JournalDir = "D:\\Journals";
  c.WinW = 900;
  c.save();
  EXPECT_EQ(base::ReadFile(configPath()).value_or(""), R"({
  "Panels": {
    "auto": {
      "X": -0.38,
      "Y": -0.24,
      "Z": -0.62,
      "Width": 0.4,
      "On": false
    },
    "trade": {
      "X": 0.66,
      "Y": -0.2,
      "Z": -0.44,
      "Width": 0.38,
      "On": true
    }
  },
  "BgAlpha": 0.78,
  "HideInMaps": true,
  "Galactic": true,
  "JoyMid": 0,
  "JoyPid": 0,
  "JoyName": "Throttle \u003cX\u003e",
  "JoyButton": 3,
  "TradeLY": 50,
  "TradeDays": 7,
  "TradeOff": false,
  "SpanshOff": false,
  "JournalDir": "D:\\Journals",
  "WinX": 0,
  "WinY": 0,
  "WinW": 900,
  "WinH": 0
})");
  // Saving must leave no ".tmp" file beside the settings.
  EXPECT_FALSE(std::filesystem::exists(base::WithSuffix(configPath(), ".tmp")));
}

TEST_F(ConfigTest, WithoutConfigFolderTheFileIsInTheCurrentFolder) {
  // With no config folder, the path is relative to the current folder.
  base::OverrideFolders({std::nullopt, std::nullopt, dir.path()});
  EXPECT_EQ(configPath(), std::filesystem::path(".") / "Ostrevane" / "vr.json");
}

}  // namespace
}  // namespace ostrevane::vr
