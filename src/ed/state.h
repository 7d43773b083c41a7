#pragma once
// The commander's whole game state as the journal tells it. One State per process,
// built empty at start and never replaced; the journal watcher is its only writer. Of
// a folder that several commanders play from, it holds the part of the commander
// playing now, with the other commanders' parts set aside.
//
// Every field is guarded by Mu. Readers take Mu themselves and keep no pointer or
// reference into the State after releasing it: handlers replace the records held by
// pointer (Sys, Bio, Target, Market, ...) and reuse lists. Records held by pointer sit
// in their own allocation, so a reference stays valid for as long as Mu is held.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/time.h"
#include "ed/carrier.h"
#include "ed/colony.h"
#include "ed/combat.h"
#include "ed/engineers.h"
#include "ed/exobiology.h"
#include "ed/exploration.h"
#include "ed/mining.h"
#include "ed/missions.h"
#include "ed/position.h"
#include "ed/route.h"
#include "ed/status.h"
#include "ed/trade.h"

namespace ostrevane::ed {

// A map keyed by text that can be searched with a string_view.
template <typename V>
using textMap = std::map<std::string, V, std::less<>>;

// Who plays: the game's account id ("FID"), and the commander's name, which is all that
// journals from before the id was written tell.
struct commanderID {
  std::string FID;
  std::string Name;
};

// Everything the State holds about one commander: all that the game would not show
// another commander in the same seat. Whatever is not here is shared by every
// commander of the folder: what the galaxy knows, the session on screen and the
// snapshots' view of it.
struct commanderPart {
  std::string ShipType;                 // the current ship's internal name, lower case
  double FuelCap = 0;                   // main tank capacity in tons; 0 until known
  double FuelLevel = 0;                 // main tank fuel in tons as the journal last told it
  double MaxJump = 0;                   // maximum jump range in light years
  int64_t CargoCap = 0;                 // cargo capacity in tons
  textMap<int64_t> Rank;                // rank index per ladder key ("Combat", "Trade", ...)
  textMap<int64_t> Progress;            // percent towards the next rank, per ladder key
  std::unique_ptr<System> Sys;          // the current star system; absent until an arrival
  std::string Near;                     // the body last approached, landed on or dropped at
  bool Docked = false;
  std::string Station;                  // the station of the last "Docked" or "Location"
  std::vector<double> FuelUsed;         // fuel used by the last jumps, oldest first, at most 12
  std::unique_ptr<ed::Bio> Bio;         // the organism being sampled; absent when none
  textMap<unsoldSystem> unsold;         // exploration data not yet sold, by system name
  int64_t UnsoldBio = 0;                // organisms analysed and not yet sold
  int64_t UnsoldBioValue = 0;           // their credit value
  std::string nextStar;                 // star class announced by the last hyperspace jump start
  std::string nextStarSys;              // the system it was announced for
  int64_t shipID = 0;                   // ship id of the last "LoadGame"
  textMap<targetSeen> targets;          // rank last seen per lower-cased ship type
  std::vector<combatPoint> combatPts;   // combat progress checkpoints, oldest first
  double cumW = 0;                      // running kill weight
  ed::Combat Combat;                    // combat counters and kill log
  std::unique_ptr<ed::Target> Target;   // the ship targeted; absent when none
  ed::Trade Trade;                      // trade cost basis
  std::vector<CargoItem> Cargo;         // the ship's cargo
  int64_t DockedMarket = 0;             // market id of the station docked at; 0 when not docked
  std::unique_ptr<ed::Carrier> Carrier; // the commander's fleet carrier
  std::map<uint64_t, std::unique_ptr<Mission>> missions;  // accepted missions by mission id
  textMap<int64_t> mats;                // engineering material counts by material key
  bool matsKnown = false;               // a full material list has been seen
  std::set<std::string, std::less<>> analysed;  // species keys the commander has analysed
  textMap<int64_t> locker;              // on-foot ship locker counts by lower-case name
  textMap<int64_t> backpack;            // on-foot backpack counts by lower-case name
  bool lockerKnown = false;             // a ship locker snapshot has been taken
  textMap<EngineerStatus> engineers;    // engineer progress by engineer name
  std::unique_ptr<ed::Mining> Mining;   // the mining session
  Controller Collector;                 // the fitted collector limpet controller
  std::map<int64_t, std::unique_ptr<Site>> sites;  // construction sites by market id
  int64_t activeSite = 0;               // market id of the site last touched
  std::vector<Claim> claims;            // systems claimed for colonisation
};

// The State is the current commander's part with the shared fields beside it, so every
// reader and handler names a field the same way whoever plays (commanders.h switches
// the parts).
struct State : commanderPart {
  // Guards every other field. Exclusive: some readers also write (a query that forgets
  // expired collector launches), so there is no shared reading.
  std::mutex Mu;

  std::vector<Hop> Route;               // the plotted route
  ed::Status Status;                    // the last status snapshot
  bool Running = false;                 // the game runs ("LoadGame" .. "Shutdown")
  base::Time LastEvent;                 // time stamp of the last applied event
  std::unique_ptr<ed::Market> Market;   // the last market snapshot
  textMap<Vec3> sysPos;                 // galactic position of every system named with one
  uint64_t Version = 0;                 // rises on every applied line and significant snapshot
  uint64_t StatusVersion = 0;           // the rises of Version that status snapshots gave
  uint64_t InventoryVersion = 0;        // the rises of Version that the ship locker and backpack gave

  commanderID commander;                // who the current part belongs to; empty until named
  // The parts of the other commanders named in the folder, set aside until they play again.
  std::vector<std::pair<commanderID, commanderPart>> others;
};

// Rises on every change of the State but those of its status snapshot and of the on-foot
// inventory (ship locker and backpack): every rise of Version that neither gave. Caller
// holds Mu.
inline uint64_t GameRevision(const State& s) { return s.Version - s.StatusVersion - s.InventoryVersion; }

// A new, empty State (every map empty, every pointer absent, every number zero).
std::unique_ptr<State> NewState();

// Applies one journal line (caller holds Mu); true when the line was taken, which
// raises Version. Lines of events that are not handled, or that do not decode, change
// nothing at all.
bool ApplyLine(State& s, std::string_view line);

// Splits a buffer into lines at line feeds and applies each non-blank one (a carriage
// return before the line feed stays in the line). Caller holds Mu.
void applyAll(State& s, std::string_view text);
struct lockerBatch;
// The same for a part of a longer batch: locker and backpack lines are held in lockers,
// for the caller to settle (locker.h). Caller holds Mu.
void applyAll(State& s, std::string_view text, lockerBatch& lockers);

}  // namespace ostrevane::ed
