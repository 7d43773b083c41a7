#pragma once
// One journal line decoded: the keys that the game state reads, by name. Keys that
// the record does not name are ignored; a missing key leaves its field zero or empty
// and an optional field absent; a value of the wrong kind fails the whole line (but
// for the few lenient keys noted below).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json_scan.h"
#include "base/time.h"
#include "ed/position.h"

namespace ostrevane::ed {

// A string that takes its value from a JSON string and ignores any other value.
using looseStr = std::string;

// A material or item with its count ("Materials", "Raw", locker lists, ...).
struct nameCount {
  std::string Name;
  std::string NameLoc;  // "Name_Localised"
  int64_t Count = 0;
  double Proportion = 0;
};

// A material paid or received in a trade.
struct matQty {
  std::string Material;
  int64_t Quantity = 0;
};

struct signalCount {
  std::string Type;
  std::string TypeLoc;  // "Type_Localised"
  int64_t Count = 0;
};

struct genusName {
  std::string Genus;
  std::string GenusLoc;  // "Genus_Localised"
};

struct systemRef {
  std::string SystemName;
};

struct missionRef {
  uint64_t MissionID = 0;  // the game also writes 18446744073709551615
};

struct carrierFinance {
  int64_t CarrierBalance = 0;
  int64_t AvailableBalance = 0;
};

struct carrierSpace {
  int64_t FreeSpace = 0;
};

struct moduleRef {
  std::string Slot;
  std::string Item;
};

struct engineerRef {
  std::string Engineer;
  std::string Progress;
  int64_t Rank = 0;
};

struct resourceNeed {
  std::string Name;
  std::string NameLoc;  // "Name_Localised"
  int64_t RequiredAmount = 0;
  int64_t ProvidedAmount = 0;
  int64_t Payment = 0;
};

struct contribution {
  std::string Name;
  int64_t Amount = 0;
};

// Readers of the elements above for the JSON scanner (found by argument-dependent
// lookup when a list of them is read).
bool Read(base::json::Scanner& s, nameCount& out);
bool Read(base::json::Scanner& s, matQty& out);
bool Read(base::json::Scanner& s, signalCount& out);
bool Read(base::json::Scanner& s, genusName& out);
bool Read(base::json::Scanner& s, systemRef& out);
bool Read(base::json::Scanner& s, missionRef& out);
bool Read(base::json::Scanner& s, carrierFinance& out);
bool Read(base::json::Scanner& s, carrierSpace& out);
bool Read(base::json::Scanner& s, moduleRef& out);
bool Read(base::json::Scanner& s, engineerRef& out);
bool Read(base::json::Scanner& s, resourceNeed& out);
bool Read(base::json::Scanner& s, contribution& out);

// "Body", read whatever its kind: a name on most events, a body id on organic scans.
struct rawBody {
  std::optional<std::string> Text;  // when a JSON string
  std::optional<int64_t> ID;        // when an integer within int64

  std::optional<int64_t> AsInt64() const { return ID; }
};

// The decoded journal event.
struct ev {
  base::Time Timestamp;              // "timestamp"
  std::string Event;                 // "event"
  std::optional<int64_t> Part;       // "part" of "Fileheader": 2 and above continue a session
  std::string Name;                  // "Name"
  std::string Ship;                  // "Ship"
  int64_t ShipID = 0;                // "ShipID"
  std::string ShipLoc;               // "Ship_Localised"
  double FuelLevel = 0;              // "FuelLevel"
  double MaxJump = 0;                // "MaxJumpRange"
  int64_t CargoCap = 0;              // "CargoCapacity"
  std::optional<double> FuelCap;     // "Main" of "FuelCapacity" when that is an object whose
                                     // "Main" reads (0 without one); absent for anything else
  std::string StarSystem;            // "StarSystem"
  int64_t SystemAddress = 0;         // "SystemAddress"
  Vec3 StarPos{};                    // "StarPos"
  int64_t Population = 0;            // "Population"
  std::string StarClass;             // "StarClass"
  double FuelUsed = 0;               // "FuelUsed"
  rawBody Body;                      // "Body", of any kind
  bool Docked = false;               // "Docked"
  std::string StationName;           // "StationName"
  std::string JumpType;              // "JumpType"
  double Total = 0;                  // "Total"
  double Amount = 0;                 // "Amount"
  std::string ScanType;              // "ScanType"
  std::string BodyName;              // "BodyName"
  int64_t BodyID = 0;                // "BodyID"
  double DistLS = 0;                 // "DistanceFromArrivalLS"
  std::string StarType;              // "StarType"
  double StellarMass = 0;            // "StellarMass"
  std::string PlanetClass;           // "PlanetClass"
  std::string TerraformState;        // "TerraformState"
  bool Landable = false;             // "Landable"
  double MassEM = 0;                 // "MassEM"
  bool WasDiscovered = false;        // "WasDiscovered"
  bool WasMapped = false;            // "WasMapped"
  std::optional<bool> WasFootfalled; // "WasFootfalled"
  int64_t BodyCount = 0;             // "BodyCount"
  std::string SystemName;            // "SystemName"
  int64_t ProbesUsed = 0;            // "ProbesUsed"
  int64_t Efficiency = 0;            // "EfficiencyTarget"
  std::vector<signalCount> Signals;  // "Signals"
  std::vector<genusName> Genuses;    // "Genuses"
  std::vector<systemRef> Discovered; // "Discovered"; body-name strings are skipped
  std::vector<std::string> Systems;  // "Systems"
  std::string Genus;                 // "Genus"
  std::string GenusLoc;              // "Genus_Localised"
  std::string SpeciesLoc;            // "Species_Localised"
  std::string VariantLoc;            // "Variant_Localised"
  std::optional<int64_t> Combat;     // "Combat"
  std::optional<int64_t> Trade;      // "Trade"
  std::optional<int64_t> Explore;    // "Explore"
  std::optional<int64_t> Soldier;    // "Soldier"
  std::optional<int64_t> Exobiologist; // "Exobiologist"
  std::optional<int64_t> Empire;     // "Empire"
  std::optional<int64_t> Federation; // "Federation"
  std::optional<int64_t> CQC;        // "CQC"
  int64_t Reward = 0;                // "Reward"
  int64_t TotalReward = 0;           // "TotalReward"
  bool TargetLocked = false;         // "TargetLocked"
  int64_t ScanStage = 0;             // "ScanStage"
  std::string PilotNameLoc;          // "PilotName_Localised"
  std::string PilotRank;             // "PilotRank"
  double ShieldHealth = 0;           // "ShieldHealth"
  double HullHealth = 0;             // "HullHealth"
  std::string LegalStatus;           // "LegalStatus"
  int64_t BountyAmt = 0;             // "Bounty"
  std::string Faction;               // "Faction"
  std::string Target;                // "Target"
  std::string TargetLoc;             // "Target_Localised"
  std::string VictimFaction;         // "VictimFaction"
  std::string VictimFactionLoc;      // "VictimFaction_Localised"
  std::string Victim;                // "Victim"
  std::optional<int64_t> CombatRank; // "CombatRank"
  int64_t MarketID = 0;              // "MarketID"
  std::string Type;                  // "Type"
  std::string TypeLoc;               // "Type_Localised"
  int64_t Count = 0;                 // "Count"
  int64_t TotalCost = 0;             // "TotalCost"
  double BrokerPct = 0;              // "BrokerPercentage"
  uint64_t MissionID = 0;            // "MissionID"
  std::string LocalisedName;         // "LocalisedName"
  std::string TargetFaction;         // "TargetFaction"
  std::string TargetTypeLoc;         // "TargetType_Localised"
  int64_t KillCount = 0;             // "KillCount"
  base::Time Expiry;                 // "Expiry"
  bool Wing = false;                 // "Wing"
  std::string DestinationSystem;     // "DestinationSystem"
  std::string DestinationStation;    // "DestinationStation"
  std::string DestinationSettlement; // "DestinationSettlement"
  std::string NewDestinationStation; // "NewDestinationStation"
  std::string NewDestinationSystem;  // "NewDestinationSystem"
  std::string Commodity;             // "Commodity"
  int64_t PassengerCount = 0;        // "PassengerCount"
  std::string Donation;              // "Donation"
  int64_t ItemsDelivered = 0;        // "ItemsDelivered"
  int64_t TotalItemsToDeliver = 0;   // "TotalItemsToDeliver"
  std::vector<missionRef> Active;    // "Active"
  std::vector<missionRef> Complete;  // "Complete"
  int64_t CarrierID = 0;             // "CarrierID"
  std::string Callsign;              // "Callsign"
  std::string DockingAccess;         // "DockingAccess"
  base::Time DepartureTime;          // "DepartureTime"
  carrierFinance Finance;            // "Finance"
  carrierSpace SpaceUsage;           // "SpaceUsage"
  std::vector<nameCount> Raw;        // "Raw"
  std::vector<nameCount> Manufactured; // "Manufactured"
  std::vector<nameCount> Encoded;    // "Encoded"
  std::vector<nameCount> Ingredients; // "Ingredients"
  std::vector<nameCount> Materials;  // "Materials"
  matQty Paid;                       // "Paid"
  matQty Received;                   // "Received"
  std::string Species;               // "Species"
  std::string Content;               // "Content"
  std::string ContentLoc;            // "Content_Localised"
  double Remaining = 0;              // "Remaining"
  std::string MotherlodeMat;         // "MotherlodeMaterial"
  std::string MotherlodeLoc;         // "MotherlodeMaterial_Localised"
  std::vector<moduleRef> Modules;    // "Modules"
  std::string Engineer;              // "Engineer"
  looseStr Progress;                 // "Progress", lenient
  int64_t Rank = 0;                  // "Rank"
  std::vector<engineerRef> EngineersList; // "Engineers"
  std::string StationType;           // "StationType"
  std::string StationNameLoc;        // "StationName_Localised"
  double ConstructionProgress = 0;   // "ConstructionProgress"
  bool ConstructionComplete = false; // "ConstructionComplete"
  bool ConstructionFailed = false;   // "ConstructionFailed"
  std::vector<resourceNeed> ResourcesRequired; // "ResourcesRequired"
  std::vector<contribution> Contributions;     // "Contributions"
};

// Binds the members of a journal line's object to e in one pass over the line; false
// when the line is no JSON object or a value has the wrong kind.
bool decodeEvent(std::string_view line, ev& e);

// The event name cut from the raw line without decoding it: the string after the
// first "event" key; empty when there is none.
std::string_view eventName(std::string_view line);

// The body of an event: "Body" when it is a JSON string, else "BodyName".
std::string_view eventBody(const ev& e);

}  // namespace ostrevane::ed
