#pragma once
// Trade: the last market snapshot, the cargo hold and the average price paid for
// each commodity in it.

#include <cstdint>
#include <map>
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
  int64_t MissionID = 0;  // 0 when carried for none
};

// Journal steps, run by the dispatcher under Mu: "MarketBuy", "MarketSell", "EjectCargo".
void applyTrade(State& s, const ev& e);

// Snapshots ("Market.json", "Cargo.json"), called by the watcher under Mu; true
// when the content was taken.
bool ApplyMarket(State& s, std::string_view content);
bool ApplyCargo(State& s, std::string_view content);

}  // namespace ostrevane::ed
