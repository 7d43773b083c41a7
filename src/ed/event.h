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
  // A locker or backpack item held for a mission: "MissionID" is there and not 0. Read
  // leniently, so that an odd value never refuses the whole locker.
  bool ForMission = false;
};

// A material or on-foot good that a completed mission gives ("MaterialsReward").
struct rewardItem {
  std::string Name;
  std::string Category;  // "$MICRORESOURCE_CATEGORY_Manufactured;" and the like
  int64_t Count = 0;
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

// One sample sold ("BioData" of "SellOrganicData").
struct soldSample {
  std::string Species;  // the species key, as "ScanOrganic" writes it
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

// Whether a "_Localised" text is the game's own key, "$" ... ";", left untranslated: it
// counts as no text wherever a shown name is taken from it.
bool untranslatedKey(std::string_view text);

// Readers of the elements above for the JSON scanner (found by argument-dependent
// lookup when a list of them is read).
bool Read(base::json::Scanner& s, nameCount& out);
bool Read(base::json::Scanner& s, rewardItem& out);
bool Read(base::json::Scanner& s, matQty& out);
bool Read(base::json::Scanner& s, signalCount& out);
bool Read(base::json::Scanner& s, genusName& out);
bool Read(base::json::Scanner& s, systemRef& out);
bool Read(base::json::Scanner& s, soldSample& out);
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

// The decoded journal event. Each field reads the key of its own name, and a field
// ending in Loc the key ending in _Localised (ShipLoc: "Ship_Localised"); a comment
// names the key where it is another.
struct ev {
  // Every event.
  base::Time Timestamp;  // "timestamp"
  std::string Event;  // "event"

  // The session, the ship and its loadout.
  std::optional<int64_t> Part;  // "part" of "Fileheader": 2 and above continue a session
  // The commander who plays: "FID" (the account's id) on "Commander" and "LoadGame", the
  // name in "Name" of "Commander" and in "Commander" of "LoadGame". Both lenient.
  looseStr FID;
  looseStr Commander;
  std::string Name;
  std::string Ship;
  int64_t ShipID = 0;
  std::string ShipLoc;
  double FuelLevel = 0;
  double MaxJump = 0;  // "MaxJumpRange"
  int64_t CargoCap = 0;  // "CargoCapacity"
  // "Main" of "FuelCapacity" when that is an object whose "Main" reads (0 without one);
  // absent for anything else.
  std::optional<double> FuelCap;

  // Location, jumps, docking and fuel.
  std::string StarSystem;
  int64_t SystemAddress = 0;
  Vec3 StarPos{};
  int64_t Population = 0;
  std::string StarClass;
  double FuelUsed = 0;
  // A jump or a trip in a taxi, or as crew in another commander's ship: its fuel is not
  // the commander's.
  bool Taxi = false;
  bool Multicrew = false;
  rawBody Body;  // of any kind: a name, or on an organic scan a body id
  bool Docked = false;
  std::string StationName;
  std::string JumpType;
  double Total = 0;
  double Amount = 0;

  // Scans of systems and bodies.
  std::string ScanType;
  std::string BodyName;
  int64_t BodyID = 0;
  double DistLS = 0;  // "DistanceFromArrivalLS"
  std::string StarType;
  double StellarMass = 0;
  std::string PlanetClass;
  std::string TerraformState;
  bool Landable = false;
  double MassEM = 0;
  bool WasDiscovered = false;
  bool WasMapped = false;
  std::optional<bool> WasFootfalled;
  int64_t BodyCount = 0;
  std::string SystemName;
  int64_t ProbesUsed = 0;
  int64_t Efficiency = 0;  // "EfficiencyTarget"
  std::vector<signalCount> Signals;
  std::vector<genusName> Genuses;
  std::vector<systemRef> Discovered;  // body-name strings are skipped
  std::vector<std::string> Systems;

  // Exobiology.
  std::string Genus;
  std::string GenusLoc;
  std::string SpeciesLoc;
  std::string VariantLoc;
  std::vector<soldSample> BioData;

  // Ranks.
  std::optional<int64_t> Combat;
  std::optional<int64_t> Trade;
  std::optional<int64_t> Explore;
  std::optional<int64_t> Soldier;
  std::optional<int64_t> Exobiologist;
  std::optional<int64_t> Empire;
  std::optional<int64_t> Federation;
  std::optional<int64_t> CQC;

  // Combat: bounties, bonds, targets and kills.
  int64_t Reward = 0;
  int64_t TotalReward = 0;
  bool TargetLocked = false;
  int64_t ScanStage = 0;
  std::string PilotNameLoc;
  std::string PilotRank;
  double ShieldHealth = 0;
  double HullHealth = 0;
  std::string LegalStatus;
  int64_t BountyAmt = 0;  // "Bounty"
  std::string Faction;
  std::string Target;
  std::string TargetLoc;
  std::string VictimFaction;
  std::string VictimFactionLoc;
  std::string Victim;
  std::optional<int64_t> CombatRank;

  // Market, cargo and vouchers.
  int64_t MarketID = 0;
  std::string Type;
  std::string TypeLoc;
  int64_t Count = 0;
  int64_t TotalCost = 0;
  double BrokerPct = 0;  // "BrokerPercentage"

  // Missions.
  uint64_t MissionID = 0;
  std::string LocalisedName;
  std::string TargetFaction;
  std::string TargetTypeLoc;
  int64_t KillCount = 0;
  base::Time Expiry;
  bool Wing = false;
  std::string DestinationSystem;
  std::string DestinationStation;
  std::string DestinationSettlement;
  std::string NewDestinationStation;
  std::string NewDestinationSystem;
  std::string Commodity;
  int64_t PassengerCount = 0;
  std::string Donation;
  int64_t ItemsDelivered = 0;
  int64_t TotalItemsToDeliver = 0;
  std::vector<rewardItem> MaterialsReward;  // lenient: a list that does not read is empty
  std::vector<missionRef> Active;
  std::vector<missionRef> Complete;

  // Fleet carrier.
  int64_t CarrierID = 0;
  // "FleetCarrier" for the commander's own, "SquadronCarrier" for their squadron's; absent
  // in lines written before squadron carriers.
  std::optional<std::string> CarrierType;
  std::string Callsign;
  std::string DockingAccess;
  base::Time DepartureTime;
  carrierFinance Finance;
  carrierSpace SpaceUsage;
  int64_t CarrierBalance = 0;  // of a bank transfer
  looseStr Location;           // the system where a carrier was bought; lenient

  // Materials.
  std::vector<nameCount> Raw;
  std::vector<nameCount> Manufactured;
  std::vector<nameCount> Encoded;
  std::vector<nameCount> Ingredients;
  std::vector<nameCount> Materials;
  matQty Paid;
  matQty Received;

  // Mining.
  std::string Species;  // of an organic scan
  std::string Content;
  std::string ContentLoc;
  double Remaining = 0;
  std::string MotherlodeMat;  // "MotherlodeMaterial"
  std::string MotherlodeLoc;  // "MotherlodeMaterial_Localised"
  std::vector<moduleRef> Modules;

  // Engineers.
  std::string Engineer;
  looseStr Progress;  // lenient: a value of another kind leaves it empty
  int64_t Rank = 0;
  std::vector<engineerRef> EngineersList;  // "Engineers"

  // Colonisation.
  std::string StationType;
  std::string StationNameLoc;
  double ConstructionProgress = 0;
  bool ConstructionComplete = false;
  bool ConstructionFailed = false;
  std::vector<resourceNeed> ResourcesRequired;
  std::vector<contribution> Contributions;
};

// Binds the members of a journal line's object to e in one pass over the line; false
// when the line is no JSON object or a value has the wrong kind.
bool decodeEvent(std::string_view line, ev& e);

// The event name cut from the raw line without decoding it: the string after the
// first "event" key; empty when there is none.
std::string_view eventName(std::string_view line);

// The string after the first quotedKey (the key with its quotes, "\"timestamp\"") of the
// raw line, cut without decoding; nullopt when the key is missing or not followed by a
// whole string.
std::optional<std::string_view> rawStringField(std::string_view line, std::string_view quotedKey);

// The body of an event: "Body" when it is a JSON string, else "BodyName".
std::string_view eventBody(const ev& e);

}  // namespace ostrevane::ed
