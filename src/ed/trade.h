#pragma once
// Trade: the last market snapshot, the cargo hold and the average price paid for
// each commodity in it; the commodity key that the whole game state uses, and the
// landing-pad size of each ship type.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/time.h"
#include "ed/forward.h"

namespace ostrevane::ed {

// Tons bought and still held of one commodity, and what was paid for them.
struct costBasis {
  int64_t Count = 0;  // tons
  int64_t Cost = 0;   // credits
};

// Trade totals; the value field Trade of State.
struct Trade {
  std::map<std::string, costBasis, std::less<>> basis;  // by commodity key
};

struct MarketItem {
  std::string Name;      // commodity key
  std::string Label;     // shown name
  std::string Category;  // shown category
  int64_t Buy = 0;       // price the station sells at
  int64_t Sell = 0;      // price the station buys at
  int64_t Mean = 0;      // galactic mean price
  int64_t Stock = 0;     // tons on offer
  int64_t Demand = 0;    // tons wanted
  bool Rare = false;
};

// The last market snapshot; held by Market of State, absent until the first.
struct Market {
  int64_t ID = 0;
  std::string Station;
  std::string Type;    // station type
  std::string System;
  base::Time At;
  std::vector<MarketItem> Items;  // in the snapshot's order
};

// One row of the cargo hold; Cargo of State.
struct CargoItem {
  std::string Name;       // commodity key
  std::string Label;      // shown name
  int64_t Count = 0;      // tons
  bool Stolen = false;
  bool Mission = false;   // carried for a mission
  uint64_t MissionID = 0; // 0 when carried for none
};

// The identity of a commodity: trimmed, lower case, without a leading "$", a
// trailing ";" and then a trailing "_name" ("$Gold_Name;" and " Gold " give "gold").
std::string CommodityKey(std::string_view name);
// The name shown for a key that comes without a localised one: its first byte upper case.
std::string prettyCommodity(std::string_view key);
// The name shown for a commodity: its localised name, or prettyCommodity of its key when
// that is empty or the game's untranslated key.
std::string commodityLabel(std::string_view localised, std::string_view key);
// Landing pad needed by a ship type (any case): 1 small, 2 medium, 3 large (also for "").
int PadSize(std::string_view shipType);

// Average credits paid per ton still held of a commodity (key in any case); 0 when none.
int64_t AvgPaid(const Trade& t, std::string_view key);

// Tons of a commodity key in the hold, not counting cargo carried for a mission.
int64_t InHold(const State& s, std::string_view key);
// Tons in the hold, all rows.
int64_t HoldUsed(const State& s);
// Limpets in the hold.
int64_t Limpets(const State& s);
// The docked station's market row for a key, when that station's snapshot is held and
// it sells the commodity (price and stock above 0). Caller holds Mu.
std::optional<MarketItem> SoldHere(const State& s, std::string_view key);

// Journal steps, run by the dispatcher under Mu: "MarketBuy", "MarketSell", "EjectCargo".
void applyTrade(State& s, const ev& e);

// Snapshots, called by the watcher under Mu; false changes nothing. "Market.json": true
// when taken (it decodes and has a market id), which raises Version. "Cargo.json": false
// when it does not decode (not JSON, or a "Vessel" or "Inventory" of the wrong kind);
// true for the hold of another vessel, which changes nothing, Version included; else the
// hold is replaced and Version rises.
bool ApplyMarket(State& s, std::string_view content);
bool ApplyCargo(State& s, std::string_view content);

}  // namespace ostrevane::ed
