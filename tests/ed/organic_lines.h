#pragma once
// Organic samples of the real sale lines, and analyses to carry them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sample_lines.h"

namespace ostrevane::ed::testing {

// Each sample listed by a sale line: its species key and the value the game paid for it.
inline std::vector<std::pair<std::string, int64_t>> soldSamples(const std::string& sale) {
  std::vector<std::pair<std::string, int64_t>> out;
  const std::string species = "\"Species\":\"", value = "\"Value\":";
  for (std::size_t at = sale.find(species); at != std::string::npos; at = sale.find(species, at)) {
    at += species.size();
    std::string key = sale.substr(at, sale.find('"', at) - at);
    std::size_t v = sale.find(value, at) + value.size();
    out.emplace_back(key, std::stoll(sale.substr(v)));
  }
  return out;
}

// An analysis of the species (its key as the journal writes it), shaped as the real one of
// ScanOrganic.jsonl; the shown name is the key without its "$" and ";".
inline std::string analysisOf(const std::string& species) {
  std::string line = sampleLine("ScanOrganic.jsonl", 3);
  const std::string from = "$Codex_Ent_Tussocks_09_Name;", shown = "Tussock Propagito";
  line.replace(line.find(from), from.size(), species);
  line.replace(line.find(shown), shown.size(), species.substr(1, species.size() - 2));
  return line;
}

// The analyses of every sample that the real sale lines 1 and 2 list: one Tussock Cultro,
// then the 17 samples of the second sale.
inline std::vector<std::pair<std::string, int64_t>> samplesOfBothSales() {
  std::vector<std::pair<std::string, int64_t>> all = soldSamples(sampleLine("SellOrganicData.jsonl", 1));
  for (auto& sample : soldSamples(sampleLine("SellOrganicData.jsonl", 2))) all.push_back(std::move(sample));
  return all;
}

}  // namespace ostrevane::ed::testing
