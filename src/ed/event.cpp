#include "ed/event.h"

#include <algorithm>
#include <array>

#include "ed/jsonread.h"

namespace ostrevane::ed {

namespace json = base::json;

namespace {

// Binds an object's members in one pass, with the binder's rules: bind(key, value)
// gives false for a value of the wrong kind; null binds nothing; any other kind fails.
template <typename Fn>
bool eachMember(json::Value v, Fn&& bind) {
  if (v.IsNull()) return true;
  if (v.kind() != json::Kind::Object) return false;
  bool ok = true;
  for (json::Member m : v.members()) ok = bind(m.key, m.value) && ok;
  return ok;
}

}  // namespace

// Element readers of the event's lists and nested objects, found by the JSON
// binder's list reading through argument-dependent lookup. Lockers and material lists
// hold hundreds of elements, so each reader makes one pass over the members.
bool Read(json::Value v, nameCount& out) {
  return eachMember(v, [&](std::string_view key, json::Value value) {
    if (key == "Name") return Read(value, out.Name);
    if (key == "Name_Localised") return Read(value, out.NameLoc);
    if (key == "Count") return Read(value, out.Count);
    if (key == "Proportion") return Read(value, out.Proportion);
    return true;
  });
}

bool Read(json::Value v, matQty& out) {
  return eachMember(v, [&](std::string_view key, json::Value value) {
    if (key == "Material") return Read(value, out.Material);
    if (key == "Quantity") return Read(value, out.Quantity);
    return true;
  });
}

bool Read(json::Value v, signalCount& out) {
  return eachMember(v, [&](std::string_view key, json::Value value) {
    if (key == "Type") return Read(value, out.Type);
    if (key == "Type_Localised") return Read(value, out.TypeLoc);
    if (key == "Count") return Read(value, out.Count);
    return true;
  });
}

bool Read(json::Value v, genusName& out) {
  return eachMember(v, [&](std::string_view key, json::Value value) {
    if (key == "Genus") return Read(value, out.Genus);
    if (key == "Genus_Localised") return Read(value, out.GenusLoc);
    return true;
  });
}

bool Read(json::Value v, systemRef& out) {
  return eachMember(v, [&](std::string_view key, json::Value value) {
    if (key == "SystemName") return Read(value, out.SystemName);
    return true;
  });
}

bool Read(json::Value v, missionRef& out) {
  return eachMember(v, [&](std::string_view key, json::Value value) {
    if (key == "MissionID") return Read(value, out.MissionID);
    return true;
  });
}

bool Read(json::Value v, carrierFinance& out) {
  return eachMember(v, [&](std::string_view key, json::Value value) {
    if (key == "CarrierBalance") return Read(value, out.CarrierBalance);
    if (key == "AvailableBalance") return Read(value, out.AvailableBalance);
    return true;
  });
}

bool Read(json::Value v, carrierSpace& out) {
  return eachMember(v, [&](std::string_view key, json::Value value) {
    if (key == "FreeSpace") return Read(value, out.FreeSpace);
    return true;
  });
}

bool Read(json::Value v, moduleRef& out) {
  return eachMember(v, [&](std::string_view key, json::Value value) {
    if (key == "Slot") return Read(value, out.Slot);
    if (key == "Item") return Read(value, out.Item);
    return true;
  });
}

bool Read(json::Value v, engineerRef& out) {
  return eachMember(v, [&](std::string_view key, json::Value value) {
    if (key == "Engineer") return Read(value, out.Engineer);
    if (key == "Progress") return Read(value, out.Progress);
    if (key == "Rank") return Read(value, out.Rank);
    return true;
  });
}

bool Read(json::Value v, resourceNeed& out) {
  return eachMember(v, [&](std::string_view key, json::Value value) {
    if (key == "Name") return Read(value, out.Name);
    if (key == "Name_Localised") return Read(value, out.NameLoc);
    if (key == "RequiredAmount") return Read(value, out.RequiredAmount);
    if (key == "ProvidedAmount") return Read(value, out.ProvidedAmount);
    if (key == "Payment") return Read(value, out.Payment);
    return true;
  });
}

bool Read(json::Value v, contribution& out) {
  return eachMember(v, [&](std::string_view key, json::Value value) {
    if (key == "Name") return Read(value, out.Name);
    if (key == "Amount") return Read(value, out.Amount);
    return true;
  });
}

namespace {

using reader = bool (*)(json::Value, ev&);

struct keyReader {
  std::string_view key;
  reader read;
};

template <auto Field>
bool plain(json::Value v, ev& e) {
  return Read(v, e.*Field);
}

template <auto Field>
bool timeField(json::Value v, ev& e) {
  return readTime(v, e.*Field);
}

template <auto Field>
bool rawField(json::Value v, ev& e) {
  e.*Field = v;
  return true;
}

// A JSON string, or nothing for any other value.
template <auto Field>
bool looseField(json::Value v, ev& e) {
  if (std::optional<std::string_view> text = v.AsString()) (e.*Field).assign(*text);
  return true;
}

bool starPos(json::Value v, ev& e) { return readVec3(v, e.StarPos); }

// Old sales list the body names as strings, newer ones objects naming the system;
// the strings are skipped (the sold systems are listed in "Systems" as well).
bool discovered(json::Value v, ev& e) {
  if (v.IsNull()) return true;
  if (v.kind() != json::Kind::Array) return false;
  std::vector<systemRef> refs;
  bool ok = true;
  for (json::Value item : v.elements()) {
    if (item.kind() == json::Kind::String) continue;
    ok = Read(item, refs.emplace_back()) && ok;
  }
  e.Discovered = std::move(refs);
  return ok;
}

// Every key that the game state reads from a journal line, sorted by key when the
// program starts so that each member of a line is found by one binary search.
constexpr auto kKeys = [] {
  std::array table{
      keyReader{"timestamp", &timeField<&ev::Timestamp>},
      keyReader{"event", &plain<&ev::Event>},
      keyReader{"part", &plain<&ev::Part>},
      keyReader{"Name", &plain<&ev::Name>},
      keyReader{"Ship", &plain<&ev::Ship>},
      keyReader{"ShipID", &plain<&ev::ShipID>},
      keyReader{"Ship_Localised", &plain<&ev::ShipLoc>},
      keyReader{"FuelLevel", &plain<&ev::FuelLevel>},
      keyReader{"MaxJumpRange", &plain<&ev::MaxJump>},
      keyReader{"CargoCapacity", &plain<&ev::CargoCap>},
      keyReader{"FuelCapacity", &rawField<&ev::FuelCap>},
      keyReader{"StarSystem", &plain<&ev::StarSystem>},
      keyReader{"SystemAddress", &plain<&ev::SystemAddress>},
      keyReader{"StarPos", &starPos},
      keyReader{"Population", &plain<&ev::Population>},
      keyReader{"StarClass", &plain<&ev::StarClass>},
      keyReader{"FuelUsed", &plain<&ev::FuelUsed>},
      keyReader{"Body", &rawField<&ev::Body>},
      keyReader{"Docked", &plain<&ev::Docked>},
      keyReader{"StationName", &plain<&ev::StationName>},
      keyReader{"JumpType", &plain<&ev::JumpType>},
      keyReader{"Total", &plain<&ev::Total>},
      keyReader{"Amount", &plain<&ev::Amount>},
      keyReader{"ScanType", &plain<&ev::ScanType>},
      keyReader{"BodyName", &plain<&ev::BodyName>},
      keyReader{"BodyID", &plain<&ev::BodyID>},
      keyReader{"DistanceFromArrivalLS", &plain<&ev::DistLS>},
      keyReader{"StarType", &plain<&ev::StarType>},
      keyReader{"StellarMass", &plain<&ev::StellarMass>},
      keyReader{"PlanetClass", &plain<&ev::PlanetClass>},
      keyReader{"TerraformState", &plain<&ev::TerraformState>},
      keyReader{"Landable", &plain<&ev::Landable>},
      keyReader{"MassEM", &plain<&ev::MassEM>},
      keyReader{"WasDiscovered", &plain<&ev::WasDiscovered>},
      keyReader{"WasMapped", &plain<&ev::WasMapped>},
      keyReader{"WasFootfalled", &plain<&ev::WasFootfalled>},
      keyReader{"BodyCount", &plain<&ev::BodyCount>},
      keyReader{"SystemName", &plain<&ev::SystemName>},
      keyReader{"ProbesUsed", &plain<&ev::ProbesUsed>},
      keyReader{"EfficiencyTarget", &plain<&ev::Efficiency>},
      keyReader{"Signals", &plain<&ev::Signals>},
      keyReader{"Genuses", &plain<&ev::Genuses>},
      keyReader{"Discovered", &discovered},
      keyReader{"Systems", &plain<&ev::Systems>},
      keyReader{"Genus", &plain<&ev::Genus>},
      keyReader{"Genus_Localised", &plain<&ev::GenusLoc>},
      keyReader{"Species_Localised", &plain<&ev::SpeciesLoc>},
      keyReader{"Variant_Localised", &plain<&ev::VariantLoc>},
      keyReader{"Combat", &plain<&ev::Combat>},
      keyReader{"Trade", &plain<&ev::Trade>},
      keyReader{"Explore", &plain<&ev::Explore>},
      keyReader{"Soldier", &plain<&ev::Soldier>},
      keyReader{"Exobiologist", &plain<&ev::Exobiologist>},
      keyReader{"Empire", &plain<&ev::Empire>},
      keyReader{"Federation", &plain<&ev::Federation>},
      keyReader{"CQC", &plain<&ev::CQC>},
      keyReader{"Reward", &plain<&ev::Reward>},
      keyReader{"TotalReward", &plain<&ev::TotalReward>},
      keyReader{"TargetLocked", &plain<&ev::TargetLocked>},
      keyReader{"ScanStage", &plain<&ev::ScanStage>},
      keyReader{"PilotName_Localised", &plain<&ev::PilotNameLoc>},
      keyReader{"PilotRank", &plain<&ev::PilotRank>},
      keyReader{"ShieldHealth", &plain<&ev::ShieldHealth>},
      keyReader{"HullHealth", &plain<&ev::HullHealth>},
      keyReader{"LegalStatus", &plain<&ev::LegalStatus>},
      keyReader{"Bounty", &plain<&ev::BountyAmt>},
      keyReader{"Faction", &plain<&ev::Faction>},
      keyReader{"Target", &plain<&ev::Target>},
      keyReader{"Target_Localised", &plain<&ev::TargetLoc>},
      keyReader{"VictimFaction", &plain<&ev::VictimFaction>},
      keyReader{"VictimFaction_Localised", &plain<&ev::VictimFactionLoc>},
      keyReader{"Victim", &plain<&ev::Victim>},
      keyReader{"CombatRank", &plain<&ev::CombatRank>},
      keyReader{"MarketID", &plain<&ev::MarketID>},
      keyReader{"Type", &plain<&ev::Type>},
      keyReader{"Type_Localised", &plain<&ev::TypeLoc>},
      keyReader{"Count", &plain<&ev::Count>},
      keyReader{"TotalCost", &plain<&ev::TotalCost>},
      keyReader{"BrokerPercentage", &plain<&ev::BrokerPct>},
      keyReader{"MissionID", &plain<&ev::MissionID>},
      keyReader{"LocalisedName", &plain<&ev::LocalisedName>},
      keyReader{"TargetFaction", &plain<&ev::TargetFaction>},
      keyReader{"TargetType_Localised", &plain<&ev::TargetTypeLoc>},
      keyReader{"KillCount", &plain<&ev::KillCount>},
      keyReader{"Expiry", &timeField<&ev::Expiry>},
      keyReader{"Wing", &plain<&ev::Wing>},
      keyReader{"DestinationSystem", &plain<&ev::DestinationSystem>},
      keyReader{"DestinationStation", &plain<&ev::DestinationStation>},
      keyReader{"DestinationSettlement", &plain<&ev::DestinationSettlement>},
      keyReader{"NewDestinationStation", &plain<&ev::NewDestinationStation>},
      keyReader{"NewDestinationSystem", &plain<&ev::NewDestinationSystem>},
      keyReader{"Commodity", &plain<&ev::Commodity>},
      keyReader{"PassengerCount", &plain<&ev::PassengerCount>},
      keyReader{"Donation", &plain<&ev::Donation>},
      keyReader{"ItemsDelivered", &plain<&ev::ItemsDelivered>},
      keyReader{"TotalItemsToDeliver", &plain<&ev::TotalItemsToDeliver>},
      keyReader{"Active", &plain<&ev::Active>},
      keyReader{"Complete", &plain<&ev::Complete>},
      keyReader{"CarrierID", &plain<&ev::CarrierID>},
      keyReader{"Callsign", &plain<&ev::Callsign>},
      keyReader{"DockingAccess", &plain<&ev::DockingAccess>},
      keyReader{"DepartureTime", &timeField<&ev::DepartureTime>},
      keyReader{"Finance", &plain<&ev::Finance>},
      keyReader{"SpaceUsage", &plain<&ev::SpaceUsage>},
      keyReader{"Raw", &plain<&ev::Raw>},
      keyReader{"Manufactured", &plain<&ev::Manufactured>},
      keyReader{"Encoded", &plain<&ev::Encoded>},
      keyReader{"Ingredients", &plain<&ev::Ingredients>},
      keyReader{"Materials", &plain<&ev::Materials>},
      keyReader{"Paid", &plain<&ev::Paid>},
      keyReader{"Received", &plain<&ev::Received>},
      keyReader{"Species", &plain<&ev::Species>},
      keyReader{"Content", &plain<&ev::Content>},
      keyReader{"Content_Localised", &plain<&ev::ContentLoc>},
      keyReader{"Remaining", &plain<&ev::Remaining>},
      keyReader{"MotherlodeMaterial", &plain<&ev::MotherlodeMat>},
      keyReader{"MotherlodeMaterial_Localised", &plain<&ev::MotherlodeLoc>},
      keyReader{"Modules", &plain<&ev::Modules>},
      keyReader{"Engineer", &plain<&ev::Engineer>},
      keyReader{"Progress", &looseField<&ev::Progress>},
      keyReader{"Rank", &plain<&ev::Rank>},
      keyReader{"Engineers", &plain<&ev::EngineersList>},
      keyReader{"StationType", &plain<&ev::StationType>},
      keyReader{"StationName_Localised", &plain<&ev::StationNameLoc>},
      keyReader{"ConstructionProgress", &plain<&ev::ConstructionProgress>},
      keyReader{"ConstructionComplete", &plain<&ev::ConstructionComplete>},
      keyReader{"ConstructionFailed", &plain<&ev::ConstructionFailed>},
      keyReader{"ResourcesRequired", &plain<&ev::ResourcesRequired>},
      keyReader{"Contributions", &plain<&ev::Contributions>},
  };
  std::sort(table.begin(), table.end(),
            [](const keyReader& a, const keyReader& b) { return a.key < b.key; });
  return table;
}();

static_assert(std::adjacent_find(kKeys.begin(), kKeys.end(), [](const keyReader& a,
                                                               const keyReader& b) {
                return a.key == b.key;
              }) == kKeys.end(),
              "every journal key is read once");

reader readerFor(std::string_view key) {
  auto it = std::lower_bound(kKeys.begin(), kKeys.end(), key,
                             [](const keyReader& k, std::string_view want) { return k.key < want; });
  return it != kKeys.end() && it->key == key ? it->read : nullptr;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool decodeEvent(json::Value root, ev& e) {
  if (root.kind() != json::Kind::Object) return false;
  bool ok = true;
  for (json::Member m : root.members()) {
    if (reader read = readerFor(m.key)) ok = read(m.value, e) && ok;
  }
  return ok;
}

std::string_view eventName(std::string_view line) {
  constexpr std::string_view kKey = "\"event\"";
  std::size_t at = line.find(kKey);
  if (at == std::string_view::npos) return {};
  std::size_t i = at + kKey.size();
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i >= line.size() || line[i] != ':') return {};
  ++i;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i >= line.size() || line[i] != '"') return {};
  ++i;
  std::size_t end = line.find('"', i);
  if (end == std::string_view::npos) return {};
  return line.substr(i, end - i);
}

std::string_view eventBody(const ev& e) {
  if (std::optional<std::string_view> body = e.Body.AsString()) return *body;
  return e.BodyName;
}

}  // namespace ostrevane::ed
