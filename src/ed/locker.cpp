#include "ed/locker.h"

#include <expected>
#include <optional>
#include <vector>

#include "base/json.h"
#include "base/saturate.h"
#include "base/unicase.h"
#include "ed/event.h"
#include "ed/state.h"
#include "ed/trim.h"

namespace ostrevane::ed {

namespace json = base::json;

namespace {

// The four lists of a ship locker or backpack, as the journal line and the snapshot
// both write them.
struct lockerFile {
  std::vector<nameCount> Items, Components, Consumables, Data;
  bool anyList = false;  // at least one of the lists is present
};

std::optional<lockerFile> decodeLocker(std::string_view content) {
  std::expected<json::Document, std::string> doc = json::Parse(skipPadding(content));
  if (!doc) return std::nullopt;
  json::Fields f(doc->root());
  lockerFile l;
  f.Bind("Items", l.Items).Bind("Components", l.Components);
  f.Bind("Consumables", l.Consumables).Bind("Data", l.Data);
  if (!f.ok()) return std::nullopt;
  l.anyList = f.Has("Items") || f.Has("Components") || f.Has("Consumables") || f.Has("Data");
  return l;
}

textMap<int64_t> countLocker(const lockerFile& l) {
  textMap<int64_t> counts;
  for (const std::vector<nameCount>* list : {&l.Items, &l.Components, &l.Consumables, &l.Data}) {
    for (const nameCount& item : *list) {
      int64_t& count = counts[base::ToLower(item.Name)];
      count = base::SatAdd(count, item.Count);
    }
  }
  return counts;
}

}  // namespace

bool ApplyShipLocker(State& s, std::string_view content) {
  std::optional<lockerFile> l = decodeLocker(content);
  if (!l || !l->anyList) return false;
  s.locker = countLocker(*l);
  s.lockerKnown = true;
  ++s.Version;
  return true;
}

bool ApplyBackpack(State& s, std::string_view content) {
  std::optional<lockerFile> l = decodeLocker(content);
  if (!l || !l->anyList) return false;
  s.backpack = countLocker(*l);
  ++s.Version;
  return true;
}

bool LockerKnown(const State& s) { return s.lockerKnown; }

}  // namespace ostrevane::ed
