// The built-in tables against the game's content as the shared facts file lists it, with
// each fact's public source: every ship with its shown name and pad, every genus with its
// sample distance, every species with its genus and value.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/trim.h"
#include "ed/combat.h"
#include "ed/exobiology.h"
#include "ed/trade.h"
#include "ed/values.h"

namespace ostrevane::ed {
namespace {

using Row = std::vector<std::string>;

std::filesystem::path factsFile() {
  return std::filesystem::path(OSTREVANE_SAMPLES).parent_path() / "game-content-2026.md";
}

// The cells of every row of the first table under the heading that starts with the text,
// without its heading row and its rule; a test failure when there is none.
std::vector<Row> tableUnder(std::string_view heading) {
  std::ifstream in(factsFile(), std::ios::binary);
  std::vector<Row> rows;
  bool under = false, header = true;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("## ")) {
      if (under) break;
      under = line.starts_with(heading);
      continue;
    }
    if (!under) continue;
    if (!line.starts_with('|')) {
      if (!rows.empty()) break;
      continue;
    }
    if (header || line.starts_with("|---")) {
      header = false;
      continue;
    }
    Row cells;
    std::istringstream parts(line.substr(1));
    for (std::string cell; std::getline(parts, cell, '|');) cells.emplace_back(base::TrimAsciiSpace(cell));
    rows.push_back(cells);
  }
  EXPECT_FALSE(rows.empty()) << "no table under \"" << heading << "\" in " << factsFile().string();
  return rows;
}

// Every figure of a cell, in order: "19,010,800 (B: 16,777,215)" gives both.
std::vector<int64_t> figures(std::string_view cell) {
  std::vector<int64_t> out;
  bool in = false;
  for (char c : cell) {
    if (c >= '0' && c <= '9') {
      if (!in) out.push_back(0);
      out.back() = out.back() * 10 + (c - '0');
      in = true;
    } else if (c != ',') {
      in = false;
    }
  }
  return out;
}

// "Aleoids_Genus" as the journal writes it.
std::string codexKey(std::string_view shortKey) { return "$Codex_Ent_" + std::string(shortKey) + "_Name;"; }

// The ship table: key, id, shown name, the game's own spelling where it differs, pad.
TEST(GameContent, EveryShipHasItsNameAndPad) {
  const std::vector<Row> ships = tableUnder("## 1. Ship types");
  EXPECT_EQ(ships.size(), 48u);
  for (const Row& row : ships) {
    ASSERT_GE(row.size(), 5u);
    SCOPED_TRACE(row[0]);
    // Journals write the shown names with a blank before the mark ("Viper Mk III").
    const std::string& shown = row[3] == "=" ? row[2] : row[3];
    EXPECT_EQ(prettyShip(row[0]), shown);
    EXPECT_EQ(PadSize(row[0]), std::stoi(row[4]));
  }
  // A ship no list knows keeps the fallbacks: its key made readable, a medium pad.
  EXPECT_EQ(prettyShip("anacondamkii"), "Anacondamkii");
  EXPECT_EQ(PadSize("anacondamkii"), 2);
}

// The genus table: key, shown name, metres; where sources differ, the figure first given is
// the one of the source that changed it last.
TEST(GameContent, EveryGenusHasItsSampleDistance) {
  const std::vector<Row> genera = tableUnder("## 2. Exobiology genera");
  EXPECT_EQ(genera.size(), 22u);
  std::set<std::string, std::less<>> keys;
  for (const bioSp& row : speciesValues()) keys.emplace(row.Genus);
  for (const Row& row : genera) {
    ASSERT_GE(row.size(), 3u);
    std::string key = row[0];
    std::erase(key, '*');
    key = key.substr(0, key.find(' '));
    SCOPED_TRACE(key);
    const std::vector<int64_t> metres = figures(row[2]);
    ASSERT_FALSE(metres.empty());
    EXPECT_EQ(ColonyRangeOfKey(key), double(metres[0]));
    EXPECT_EQ(ColonyRange(row[1]), double(metres[0])) << row[1];
    EXPECT_TRUE(keys.contains(key)) << "a genus of the species table";
  }
  EXPECT_EQ(keys.size(), genera.size());
}

// The species table: key, genus key, shown name, value. Where the sources differ, the value
// kept is one of those given.
TEST(GameContent, EverySpeciesHasItsGenusAndValue) {
  const std::vector<Row> species = tableUnder("## 3. Exobiology species");
  EXPECT_EQ(species.size(), 118u);
  EXPECT_EQ(speciesValues().size(), species.size());
  for (const Row& row : species) {
    ASSERT_GE(row.size(), 5u);
    const std::string key = codexKey(row[0]);
    SCOPED_TRACE(key);
    const bioSp* found = nullptr;
    for (const bioSp& sp : speciesValues()) {
      if (sp.Species == key) found = &sp;
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Genus, codexKey(row[1]));
    const std::vector<int64_t> values = figures(row[3]);
    ASSERT_FALSE(values.empty());
    if (row[4].starts_with("disputed")) {
      EXPECT_NE(std::find(values.begin(), values.end(), found->Value), values.end()) << found->Value;
    } else {
      EXPECT_EQ(found->Value, values[0]);
    }
    EXPECT_EQ(SpeciesValue(key), found->Value);
  }
}

}  // namespace
}  // namespace ostrevane::ed
