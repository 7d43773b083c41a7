#include "ed/trade.h"

#include <expected>

#include "base/json.h"
#include "ed/event.h"
#include "ed/state.h"

// Not folded in yet: the trade events are decoded and counted by ApplyLine and change
// nothing else; a market or cargo snapshot that would be taken only counts.

namespace ostrevane::ed {

namespace json = base::json;

void applyTrade(State&, const ev&) {}

bool ApplyMarket(State& s, std::string_view content) {
  std::expected<json::Document, std::string> doc = json::Parse(content);
  if (!doc) return false;
  json::Fields f(doc->root());
  int64_t id = 0;
  f.Bind("MarketID", id);
  if (!f.ok() || id == 0) return false;
  ++s.Version;
  return true;
}

bool ApplyCargo(State& s, std::string_view content) {
  std::expected<json::Document, std::string> doc = json::Parse(content);
  if (!doc) return false;
  json::Fields f(doc->root());
  std::string vessel = "Ship";
  f.Bind("Vessel", vessel);
  if (!f.ok()) return false;
  if (vessel != "Ship") return true;  // the hold of another vessel
  ++s.Version;
  return true;
}

}  // namespace ostrevane::ed
