#include "ed/locker.h"

#include <optional>
#include <vector>

#include "base/json_scan.h"
#include "base/saturate.h"
#include "base/unicase.h"
#include "ed/event.h"
#include "ed/padding.h"
#include "ed/state.h"

namespace ostrevane::ed {

namespace json = base::json;

namespace {

// The four lists of a ship locker or backpack, as the journal line and the snapshot
// both write them.
constexpr std::string_view kLists[] = {"Items", "Components", "Consumables", "Data"};

// Reads a locker: true when it decodes and holds at least one of the lists. With
// counts, the counts of its items by lower-case name, leaving out those held for a
// mission; without, the text is only checked (with the same rules), which costs no
// allocation per item.
bool readLocker(std::string_view content, textMap<int64_t>* counts) {
  json::Scanner s(skipPadding(content));
  std::vector<nameCount> lists[std::size(kLists)];
  bool present[std::size(kLists)] = {};  // the list's last member is not null
  nameCount scratch;
  bool ok = json::Members(s, [&](std::string_view key) {
    std::size_t at = 0;
    while (at < std::size(kLists) && kLists[at] != key) ++at;
    if (at == std::size(kLists)) return s.Skip();
    present[at] = s.Peek() != json::Kind::Null;
    if (counts != nullptr) return json::Read(s, lists[at]);
    json::Got got = s.EnterArray();
    if (got != json::Got::Value) return got == json::Got::Null;
    bool good = true;
    while (s.NextElement()) good = Read(s, scratch) && good;
    return good;
  });
  if (!s.Done() || !ok) return false;
  if (!present[0] && !present[1] && !present[2] && !present[3]) return false;
  if (counts != nullptr) {
    counts->clear();
    for (const std::vector<nameCount>& list : lists) {
      for (const nameCount& item : list) {
        if (item.ForMission) continue;  // not the commander's to spend
        int64_t& count = (*counts)[base::ToLower(item.Name)];
        count = base::SatAdd(count, item.Count);
      }
    }
  }
  return true;
}

// The line after its leading time stamp, when it opens as the game writes it: an object
// whose first member is "timestamp" with a plain string (no escape). Two such lines that
// differ only in the time stamp are read alike; empty for a line of another form.
std::string_view afterTimeStamp(std::string_view line) {
  constexpr std::string_view kOpening = "{ \"timestamp\":\"";
  if (!line.starts_with(kOpening)) return {};
  for (std::size_t i = kOpening.size(); i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == '"') return line.substr(i);
    if (c == '\\' || c < 0x20) return {};
  }
  return {};
}

// Whether a locker line is taken, from the batch's recent answers when it repeats one.
bool lockerTaken(lockerBatch& batch, std::string_view line) {
  std::string_view rest = afterTimeStamp(skipPadding(line));
  if (rest.empty()) return readLocker(line, nullptr);
  for (const lockerBatch::checked& c : batch.recent) {
    if (c.rest == rest) return c.taken;
  }
  bool taken = readLocker(line, nullptr);
  batch.recent[batch.next] = {rest, taken};
  batch.next = (batch.next + 1) % std::size(batch.recent);
  return taken;
}

}  // namespace

bool ApplyShipLocker(State& s, std::string_view content) {
  textMap<int64_t> counts;
  if (!readLocker(content, &counts)) return false;
  s.locker = std::move(counts);
  s.lockerKnown = true;
  ++s.Version;
  ++s.InventoryVersion;
  return true;
}

bool ApplyBackpack(State& s, std::string_view content) {
  textMap<int64_t> counts;
  if (!readLocker(content, &counts)) return false;
  s.backpack = std::move(counts);
  ++s.Version;
  ++s.InventoryVersion;
  return true;
}

bool LockerKnown(const State& s) { return s.lockerKnown; }

bool holdLockerLine(State& s, lockerBatch& batch, std::string_view name, std::string_view line) {
  bool locker = name == "ShipLocker";
  if (!locker && name != "Backpack") return false;
  if (lockerTaken(batch, line)) {
    (locker ? batch.locker : batch.backpack) = line;
    if (locker) s.lockerKnown = true;
    ++s.Version;
    ++s.InventoryVersion;
  }
  return true;
}

void keepLockers(lockerBatch& batch) {
  std::string_view* views[2 + lockerBatch::kRecent] = {&batch.locker, &batch.backpack};
  for (std::size_t i = 0; i < lockerBatch::kRecent; ++i) views[2 + i] = &batch.recent[i].rest;
  for (std::size_t i = 0; i < std::size(views); ++i) {
    std::string& copy = batch.kept[i];
    std::string_view& view = *views[i];
    if (view.data() == copy.data() && view.size() == copy.size()) continue;  // kept already
    copy.assign(view);
    view = copy;
  }
}

void settleLockers(State& s, lockerBatch& batch) {
  if (!batch.locker.empty()) readLocker(batch.locker, &s.locker);
  if (!batch.backpack.empty()) readLocker(batch.backpack, &s.backpack);
  batch.locker = batch.backpack = {};
  for (lockerBatch::checked& c : batch.recent) c = {};
}

}  // namespace ostrevane::ed
