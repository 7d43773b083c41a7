/*
 * Builds the blueprint picker over blueprint rows. recCategory and groupName place every row, and
 * EngGroups and EngBlueprints list a category's groups and a group's blueprints, merging the grade
 * rows of one Type and Name. EngSearch scores each row with scoreRow, merges hits of one blueprint
 * into one entry keeping the best score and the grades that matched, then sorts and cuts to the
 * limit. Each public function has an overload over a given span and one over blueprintTable().
 */
#include "ed/engsearch.h"

#include <algorithm>
#include <map>
#include <utility>

#include "base/unicase.h"
#include "base/words.h"
#include "ed/engineering_data.h"
#include "ed/materials_data.h"

namespace ostrevane::ed {

namespace {

// A row counts as synthesis when any of its makers is the synthesis pseudo-engineer, whatever its
// Type.
bool makesSynthesis(const blueprintRec& row) {
  return std::ranges::find(row.Engineers, std::string_view("@Synthesis")) != row.Engineers.end();
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Every word is in text, or stands for a phrase that is.
bool allWordsIn(std::string_view text, std::span<const std::string> words) {
  return std::ranges::all_of(words, [&](const std::string& word) {
    // A plain substring test, so a word also matches inside a longer word; callers pass lowered
    // text and lowered words.
    if (contains(text, word)) return true;
    const engAlias* alias = findEngAlias(word);
    return alias != nullptr && contains(text, alias->Phrase);
  });
}

// Falls back to the key itself when the table has no name for it, so the row can still be found by
// its key.
std::string_view ingredientName(std::string_view key) {
  std::string_view name = ingredient(key).Name;
  return name.empty() ? key : name;
}

// One merged search result, with its best score so far and its category's rank for ordering ties.
struct hit {
  SearchRow row;
  int score = 0;
  int order = 0;
};

// The score of one row (0: no hit) and, for a hit through an ingredient, its name.
int scoreRow(const blueprintRec& rec, std::string_view group, std::string_view phrase,
             std::span<const std::string> words, std::string_view& uses) {
  // Tests run from best to worst and the first success returns, so a row gets only its highest
  // score.
  std::string name = base::ToLower(rec.Name);
  if (name.starts_with(phrase)) return 4;
  if (contains(name, phrase)) return 3;
  std::string text = base::ToLower(std::string(rec.Type) + " " + std::string(rec.Name) + " " +
                                   std::string(group));
  if (allWordsIn(text, words)) return 2;
  for (const ingredientUse& use : rec.Ingredients) {
    std::string_view display = ingredientName(use.Key);
    if (allWordsIn(base::ToLower(std::string(display) + " " + std::string(use.Key)), words)) {
      // uses is set only for a score of 1, naming the first ingredient whose text holds every
      // word.
      uses = display;
      return 1;
    }
  }
  return 0;
}

}  // namespace

std::string_view recCategory(const blueprintRec& row) {
  if (row.Type == "Suit") return "SUIT";
  if (row.Type == "Weapon") return "WEAPON";
  if (row.Type == "Human" || row.Type == "Unlock" || row.Type == "Guardian") return "OTHER";
  // Any other type is a ship module, unless a synthesis maker puts it under OTHER.
  return makesSynthesis(row) ? "OTHER" : "SHIP";
}

std::string groupName(const blueprintRec& row) {
  if (row.Type == "Suit")
    return row.Grade > 0 ? std::string(row.Name) + " grades" : "Suit modifications";
  if (row.Type == "Weapon")
    return row.Grade > 0 ? std::string(row.Name) + " grades" : "Weapon modifications";
  if (row.Type == "Human") return "Human tech broker";
  if (row.Type == "Unlock") return "Engineer unlocks";
  if (row.Type == "Guardian") return "Guardian tech broker";
  return std::string(row.Type);
}

int catOrder(std::string_view cat) {
  auto it = std::ranges::find(EngCategories, cat);
  // find gives the end when cat is absent, so an unknown category sorts after every listed one.
  return static_cast<int>(it - std::ranges::begin(EngCategories));
}

std::vector<std::string> EngGroups(std::string_view cat) { return EngGroups(blueprintTable(), cat); }

std::vector<std::string> EngGroups(std::span<const blueprintRec> rows, std::string_view cat) {
  std::vector<std::string> groups;
  for (const blueprintRec& row : rows) {
    if (recCategory(row) == cat) groups.push_back(groupName(row));
  }
  std::ranges::sort(groups);
  groups.erase(std::ranges::unique(groups).begin(), groups.end());
  return groups;
}

std::vector<BlueprintRow> EngBlueprints(std::string_view cat, std::string_view group) {
  return EngBlueprints(blueprintTable(), cat, group);
}

std::vector<BlueprintRow> EngBlueprints(std::span<const blueprintRec> rows, std::string_view cat,
                                        std::string_view group) {
  std::vector<BlueprintRow> out;
  for (const blueprintRec& row : rows) {
    if (recCategory(row) != cat || groupName(row) != group) continue;
    // Merges every grade row of one Type and Name into a single entry, kept in first-seen order.
    auto it = std::ranges::find_if(
        out, [&](const BlueprintRow& b) { return b.Type == row.Type && b.Name == row.Name; });
    if (it == out.end()) {
      it = out.insert(out.end(), BlueprintRow{std::string(row.Type), std::string(row.Name)});
    }
    if (row.Grade >= 1) it->Grades.push_back(row.Grade);
    it->Effects = row.Effects;
  }
  std::ranges::stable_sort(out, [](const BlueprintRow& a, const BlueprintRow& b) {
    if (a.Grades.empty() != b.Grades.empty()) return !a.Grades.empty();
    return a.Name < b.Name;
  });
  for (BlueprintRow& b : out) std::ranges::sort(b.Grades);
  return out;
}

std::vector<SearchRow> EngSearch(std::string_view query, int64_t limit) {
  return EngSearch(blueprintTable(), query, limit);
}

std::vector<SearchRow> EngSearch(std::span<const blueprintRec> rows, std::string_view query,
                                 int64_t limit) {
  std::string lowered = base::ToLower(query);
  std::vector<std::string> words;
  for (std::string_view word : base::SplitWords(lowered)) words.emplace_back(word);
  if (words.empty()) return {};
  // The phrase keeps inner blanks, so a multi-word name can match the query as a whole.
  std::string phrase(base::TrimUnicodeSpace(lowered));

  std::vector<hit> hits;
  // The key holds category and group, so one Type and Name can split: a suit's graded rows fall
  // under its grades group and its grade-0 rows under Suit modifications.
  std::map<std::string, std::size_t, std::less<>> byKey;  // "cat|group|type|name" -> hits index
  for (const blueprintRec& rec : rows) {
    std::string_view cat = recCategory(rec);
    std::string group = groupName(rec);
    std::string_view uses;
    int score = scoreRow(rec, group, phrase, words, uses);
    if (score == 0) continue;
    std::string key = std::string(cat) + "|" + group + "|" + std::string(rec.Type) + "|" +
                      std::string(rec.Name);
    // try_emplace stores the index the new hit will take, before that hit is pushed below.
    auto [at, isNew] = byKey.try_emplace(std::move(key), hits.size());
    if (isNew) {
      hit h;
      h.row = SearchRow{.Type = std::string(rec.Type), .Name = std::string(rec.Name),
                        .Cat = std::string(cat), .Group = group, .Uses = std::string(uses)};
      h.order = catOrder(cat);
      hits.push_back(std::move(h));
    }
    hit& h = hits[at->second];
    // A blueprint scores its best row; only rows that scored add a grade, so an ingredient hit
    // lists just the grades using that ingredient.
    h.score = std::max(h.score, score);
    if (rec.Grade >= 1) h.row.Grades.push_back(rec.Grade);
    h.row.Effects = rec.Effects;
  }

  // Score descending, then category order, group, graded before ungraded, name; stable, so equal
  // hits keep table order.
  std::ranges::stable_sort(hits, [](const hit& a, const hit& b) {
    if (a.score != b.score) return a.score > b.score;
    if (a.order != b.order) return a.order < b.order;
    if (a.row.Group != b.row.Group) return a.row.Group < b.row.Group;
    if (a.row.Grades.empty() != b.row.Grades.empty()) return !a.row.Grades.empty();
    return a.row.Name < b.row.Name;
  });
  std::vector<SearchRow> out;
  for (hit& h : hits) {
    // A limit of 0 or below means no cap; cmp_greater_equal compares the unsigned size with the
    // signed limit by value.
    if (limit > 0 && std::cmp_greater_equal(out.size(), limit)) break;
    std::ranges::sort(h.row.Grades);
    out.push_back(std::move(h.row));
  }
  return out;
}

}  // namespace ostrevane::ed
