/*
 * Keeps the trading side of the game state: a cost basis per commodity, the cargo hold and the
 * last market snapshot. MarketBuy adds to a commodity's basis, and MarketSell or EjectCargo shrink
 * it at the average price paid. Cargo and market snapshots are each read into a new value and
 * moved into State only when every field reads, and then Version rises. After a new hold is
 * stored, each basis is cut down to the tons really held outside missions. Commodity names always
 * pass through CommodityKey, so basis, hold rows and market rows all match on one key.
 */
#include "ed/trade.h"

#include <array>
#include <expected>

#include "base/json.h"
#include "base/saturate.h"
#include "base/trim.h"
#include "base/unicase.h"
#include "ed/event.h"
#include "ed/jsonread.h"
#include "ed/padding.h"
#include "ed/state.h"

namespace ostrevane::ed {

namespace json = base::json;

namespace {

// Ship types that need a large pad. PadSize lowers its input before comparing, so entries must
// stay lower case.
constexpr std::array<std::string_view, 11> kLargePad = {
    "anaconda", "belugaliner", "cutter", "empire_trader", "explorer_nx", "federation_corvette",
    "orca", "panthermkii", "type7", "type9", "type9_military"};
// Ship types that need only a small pad. A type in neither list gets a medium pad.
constexpr std::array<std::string_view, 16> kSmallPad = {
    "adder", "cobramkiii", "cobramkiv", "cobramkv", "diamondback", "diamondbackxl",
    "dolphin", "eagle", "empire_courier", "empire_eagle", "hauler", "sidewinder",
    "smallcombat01_nx", "viper", "viper_mkiv", "vulture"};

// Compares bytes exactly against every entry, so the order of a list does not matter.
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::string_view n : names) {
    if (n == name) return true;
  }
  return false;
}

// Creates the basis at zero when it is absent. The std::string copy is needed because the map owns
// its keys, while find can take the view.
void addBasis(Trade& t, std::string_view key, int64_t tons, int64_t credits) {
  auto it = t.basis.find(key);
  if (it == t.basis.end()) it = t.basis.emplace(std::string(key), costBasis{}).first;
  it->second.Count = base::SatAdd(it->second.Count, tons);
  it->second.Cost = base::SatAdd(it->second.Cost, credits);
}

// Keeps the average price of what stays: tons leave, the rest is valued at the
// average paid so far; a basis left with nothing is removed.
void keepTons(Trade& t, std::map<std::string, costBasis, std::less<>>::iterator it,
              int64_t kept) {
  costBasis& b = it->second;
  // A kept of 0 or less erases the entry before the division below can see a zero Count.
  if (kept <= 0) {
    t.basis.erase(it);
    return;
  }
  // Integer division: Count 10, Cost 1005 and kept 4 give avg 100 and a new basis of {4, 400}, so
  // the 5-credit remainder is dropped. Callers pass kept below Count, so Count is above 0 here.
  int64_t avg = b.Cost / b.Count;
  b = {kept, base::SatMul(avg, kept)};
}

void reduceBasis(Trade& t, std::string_view key, int64_t tons) {
  auto it = t.basis.find(key);
  // Selling or ejecting goods with no recorded purchase changes nothing.
  if (it == t.basis.end() || it->second.Count <= 0) return;
  // Selling 15 of 10 tons clamps kept to 0 and removes the basis. Selling 4 of 10 keeps 6 tons at
  // the old average.
  keepTons(t, it, tons < it->second.Count ? it->second.Count - tons : 0);
}

// Goods also leave the hold without a sale (handed to a mission or a construction
// site, lost with the ship): each basis is held to the tons the hold really carries.
void capBasisAtHold(State& s) {
  for (auto it = s.Trade.basis.begin(); it != s.Trade.basis.end();) {
    // Taken before keepTons, which may erase the entry and invalidate it.
    auto next = std::next(it);
    // InHold leaves out mission cargo, so tons carried for a mission never back a basis.
    int64_t held = InHold(s, it->first);
    if (it->second.Count > held) keepTons(s.Trade, it, held);
    it = next;
  }
}

// Every field is bound before ok() is checked, so Name and Label are set even when a field failed.
// ApplyMarket then drops the whole snapshot.
bool readMarketItem(json::Value v, MarketItem& item) {
  std::string name, nameLoc;
  json::Fields f(v);
  f.Bind("Name", name)
      .Bind("Name_Localised", nameLoc)
      .Bind("Category_Localised", item.Category)
      .Bind("BuyPrice", item.Buy)
      .Bind("SellPrice", item.Sell)
      .Bind("MeanPrice", item.Mean)
      .Bind("Stock", item.Stock)
      .Bind("Demand", item.Demand)
      .Bind("Rare", item.Rare);
  item.Name = CommodityKey(name);
  item.Label = commodityLabel(nameLoc, item.Name);
  return f.ok();
}

bool readCargoItem(json::Value v, CargoItem& item) {
  std::string name, nameLoc;
  int64_t stolen = 0;
  json::Fields f(v);
  f.Bind("Name", name)
      .Bind("Name_Localised", nameLoc)
      .Bind("Count", item.Count)
      .Bind("Stolen", stolen)
      .Bind("MissionID", item.MissionID);
  item.Name = CommodityKey(name);
  item.Label = commodityLabel(nameLoc, item.Name);
  // Stolen is read as a number, and any count above 0 marks the row.
  item.Stolen = stolen > 0;
  // Derived from MissionID alone, so a row with id 0 is never mission cargo and InHold counts it.
  item.Mission = item.MissionID != 0;
  return f.ok();
}

}  // namespace

// The trims run in this order: "$Drones_Name;" lowers to "$drones_name;", loses the "$", then the
// ";", then "_name", leaving "drones", the key that Limpets looks up. A name ending in "_name"
// without the ";" still loses that suffix.
std::string CommodityKey(std::string_view name) {
  std::string key = base::ToLower(base::TrimAsciiSpace(name));
  std::string_view k = key;
  if (k.starts_with('$')) k.remove_prefix(1);
  if (k.ends_with(';')) k.remove_suffix(1);
  if (k.ends_with("_name")) k.remove_suffix(5);
  return std::string(k);
}

std::string commodityLabel(std::string_view localised, std::string_view key) {
  return localised.empty() || untranslatedKey(localised) ? prettyCommodity(key) : std::string(localised);
}

std::string prettyCommodity(std::string_view key) {
  std::string shown(key);
  // Only an ASCII a-z first byte changes. "gold" shows as "Gold", while a key starting with a
  // digit or a multi-byte character stays as it is.
  if (!shown.empty() && shown[0] >= 'a' && shown[0] <= 'z') shown[0] = char(shown[0] - 'a' + 'A');
  return shown;
}

int PadSize(std::string_view shipType) {
  std::string type = base::ToLower(shipType);
  // An empty type counts as large, the strictest pad.
  if (type.empty() || listed(kLargePad, type)) return 3;
  if (listed(kSmallPad, type)) return 1;
  return 2;
}

int64_t AvgPaid(const Trade& t, std::string_view key) {
  // The key is only lowered, not passed through CommodityKey, so a raw "$Gold_Name;" finds nothing
  // and gives 0.
  auto it = t.basis.find(base::ToLower(key));
  if (it == t.basis.end() || it->second.Count <= 0) return 0;
  return it->second.Cost / it->second.Count;
}

int64_t InHold(const State& s, std::string_view key) {
  int64_t tons = 0;
  for (const CargoItem& c : s.Cargo) {
    // Matches an already normalised key exactly. Several rows with the same key add up.
    if (c.Name == key && c.MissionID == 0) tons = base::SatAdd(tons, c.Count);
  }
  return tons;
}

int64_t HoldUsed(const State& s) {
  int64_t tons = 0;
  // Counts every row, mission cargo included, unlike InHold.
  for (const CargoItem& c : s.Cargo) tons = base::SatAdd(tons, c.Count);
  return tons;
}

int64_t Limpets(const State& s) { return InHold(s, "drones"); }

std::optional<MarketItem> SoldHere(const State& s, std::string_view key) {
  // The snapshot must belong to the station docked at now. A snapshot from an earlier station, or
  // any snapshot while undocked, yields nothing.
  if (s.Market == nullptr || !s.Docked || s.Market->ID != s.DockedMarket) return std::nullopt;
  for (const MarketItem& item : s.Market->Items) {
    // Returns a copy of the first matching row that has both a price and stock.
    if (item.Name == key && item.Buy > 0 && item.Stock > 0) return item;
  }
  return std::nullopt;
}

void applyTrade(State& s, const ev& e) {
  // e.Type holds the raw commodity name. Normalising it here makes it meet the keys that snapshots
  // store.
  std::string key = CommodityKey(e.Type);
  if (e.Event == "MarketBuy") {
    addBasis(s.Trade, key, e.Count, e.TotalCost);
  } else {  // "MarketSell", "EjectCargo"
    // Every event other than MarketBuy reduces the basis, so only the three events named in the
    // header may be routed here.
    reduceBasis(s.Trade, key, e.Count);
  }
}

bool ApplyMarket(State& s, std::string_view content) {
  std::expected<json::Document, std::string> doc = json::Parse(skipPadding(content));
  if (!doc) return false;
  // Filled aside, so State keeps its old snapshot unless every field and item reads.
  auto m = std::make_unique<ed::Market>();
  json::Fields f(doc->root());
  f.Bind("MarketID", m->ID)
      .Bind("StationName", m->Station)
      .Bind("StationType", m->Type)
      .Bind("StarSystem", m->System);
  json::Value stamp = f.Get("timestamp");
  // A timestamp that fails to read fails the whole snapshot through f.
  if (!readTime(stamp, m->At)) f.Fail();
  f.Each("Items", [&](json::Value v) { return readMarketItem(v, m->Items.emplace_back()); });
  // A snapshot without a market id is refused, since SoldHere matches on it.
  if (!f.ok() || m->ID == 0) return false;
  s.Market = std::move(m);
  ++s.Version;
  return true;
}

bool ApplyCargo(State& s, std::string_view content) {
  std::expected<json::Document, std::string> doc = json::Parse(skipPadding(content));
  if (!doc) return false;
  json::Fields f(doc->root());
  // Defaults to "Ship", so a snapshot without a Vessel field counts as the ship's own hold.
  std::string vessel = "Ship";
  f.Bind("Vessel", vessel);
  if (!f.ok()) return false;
  if (vessel != "Ship") return true;  // the hold of another vessel
  std::vector<CargoItem> cargo;
  f.Each("Inventory", [&](json::Value v) { return readCargoItem(v, cargo.emplace_back()); });
  if (!f.ok()) return false;
  s.Cargo = std::move(cargo);
  // Must follow the assignment, so the basis is capped against the new hold.
  capBasisAtHold(s);
  ++s.Version;
  return true;
}

}  // namespace ostrevane::ed
