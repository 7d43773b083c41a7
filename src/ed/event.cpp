/*
 * Decodes one journal line into the flat ev record that the game state steps read. A compile-time
 * table pairs each read journal key with a reader function and is sorted, checked for repeats and
 * hashed; decodeEvent scans the line's top-level members, sends each known key to its reader and
 * skips the rest. The Read overloads decode the list elements and nested objects those readers
 * meet, keeping only the members the state uses. rawStringField and eventName pull a string value
 * straight out of the raw text without parsing, for events handled on the raw line.
 */
#include "ed/event.h"

#include <algorithm>
#include <array>

#include "ed/jsonread.h"
#include "ed/table_lookup.h"

namespace ostrevane::ed {

namespace json = base::json;

// Example: "$x;" counts as untranslated, while "$" alone or "x;" does not.
bool untranslatedKey(std::string_view text) {
  return text.size() >= 2 && text.front() == '$' && text.back() == ';';
}

namespace {

// A "_Localised" text: the game's own untranslated key reads as no text, so that the
// name falls back as for a missing one.
bool readShown(json::Scanner& s, std::string& out) {
  // The text is read first and only then blanked, so a failed read still fails the member.
  if (!Read(s, out)) return false;
  if (untranslatedKey(out)) out.clear();
  return true;
}

// Whether an item's "MissionID" names a mission: any value but null or a zero.
bool readMissionMark(json::Scanner& s, bool& out) {
  // Integers are read and tested for zero; any other kind counts unless it is null, and its value
  // is skipped.
  json::Kind kind = s.Peek();
  if (kind == json::Kind::Integer) {
    json::Number n;
    s.Num(n);
    out = n.AsDouble() != 0.0;  // also a number beyond a double's range
    return true;
  }
  out = kind != json::Kind::Null;
  return s.Skip();
}

}  // namespace

// Element readers of the event's lists and nested objects, found by the JSON
// scanner's list reading through argument-dependent lookup.
bool Read(json::Scanner& s, nameCount& out) {
  // The lambda runs once per member with the scanner at its value; each branch must read or skip
  // that value, so unknown keys are skipped to keep the scan in step.
  return json::Members(s, [&](std::string_view key) {
    if (key == "Name") return Read(s, out.Name);
    if (key == "Name_Localised") return readShown(s, out.NameLoc);
    if (key == "Count") return Read(s, out.Count);
    if (key == "Proportion") return Read(s, out.Proportion);
    if (key == "MissionID") return readMissionMark(s, out.ForMission);
    return s.Skip();
  });
}

// Only name, category and count of a reward item are kept; other members are skipped.
bool Read(json::Scanner& s, rewardItem& out) {
  return json::Members(s, [&](std::string_view key) {
    if (key == "Name") return Read(s, out.Name);
    if (key == "Category") return Read(s, out.Category);
    if (key == "Count") return Read(s, out.Count);
    return s.Skip();
  });
}

bool Read(json::Scanner& s, matQty& out) {
  return json::Members(s, [&](std::string_view key) {
    if (key == "Material") return Read(s, out.Material);
    if (key == "Quantity") return Read(s, out.Quantity);
    return s.Skip();
  });
}

bool Read(json::Scanner& s, soldSample& out) {
  return json::Members(s, [&](std::string_view key) {
    if (key == "Species") return Read(s, out.Species);
    return s.Skip();
  });
}

bool Read(json::Scanner& s, signalCount& out) {
  return json::Members(s, [&](std::string_view key) {
    if (key == "Type") return Read(s, out.Type);
    if (key == "Type_Localised") return readShown(s, out.TypeLoc);
    if (key == "Count") return Read(s, out.Count);
    return s.Skip();
  });
}

bool Read(json::Scanner& s, genusName& out) {
  return json::Members(s, [&](std::string_view key) {
    if (key == "Genus") return Read(s, out.Genus);
    if (key == "Genus_Localised") return readShown(s, out.GenusLoc);
    return s.Skip();
  });
}

// Only the system name of each discovered entry is kept.
bool Read(json::Scanner& s, systemRef& out) {
  return json::Members(s, [&](std::string_view key) {
    if (key == "SystemName") return Read(s, out.SystemName);
    return s.Skip();
  });
}

bool Read(json::Scanner& s, missionRef& out) {
  return json::Members(s, [&](std::string_view key) {
    if (key == "MissionID") return Read(s, out.MissionID);
    return s.Skip();
  });
}

bool Read(json::Scanner& s, carrierFinance& out) {
  return json::Members(s, [&](std::string_view key) {
    if (key == "CarrierBalance") return Read(s, out.CarrierBalance);
    if (key == "AvailableBalance") return Read(s, out.AvailableBalance);
    return s.Skip();
  });
}

bool Read(json::Scanner& s, carrierSpace& out) {
  return json::Members(s, [&](std::string_view key) {
    if (key == "FreeSpace") return Read(s, out.FreeSpace);
    return s.Skip();
  });
}

bool Read(json::Scanner& s, moduleRef& out) {
  return json::Members(s, [&](std::string_view key) {
    if (key == "Slot") return Read(s, out.Slot);
    if (key == "Item") return Read(s, out.Item);
    return s.Skip();
  });
}

// Progress here goes through the strict string reader, unlike the top-level Progress key, which
// takes any value.
bool Read(json::Scanner& s, engineerRef& out) {
  return json::Members(s, [&](std::string_view key) {
    if (key == "Engineer") return Read(s, out.Engineer);
    if (key == "Progress") return Read(s, out.Progress);
    if (key == "Rank") return Read(s, out.Rank);
    return s.Skip();
  });
}

bool Read(json::Scanner& s, resourceNeed& out) {
  return json::Members(s, [&](std::string_view key) {
    if (key == "Name") return Read(s, out.Name);
    if (key == "Name_Localised") return readShown(s, out.NameLoc);
    if (key == "RequiredAmount") return Read(s, out.RequiredAmount);
    if (key == "ProvidedAmount") return Read(s, out.ProvidedAmount);
    if (key == "Payment") return Read(s, out.Payment);
    return s.Skip();
  });
}

bool Read(json::Scanner& s, contribution& out) {
  return json::Members(s, [&](std::string_view key) {
    if (key == "Name") return Read(s, out.Name);
    if (key == "Amount") return Read(s, out.Amount);
    return s.Skip();
  });
}

namespace {

using reader = bool (*)(json::Scanner&, ev&);

// One table entry: a journal key and the function that reads its value into ev.
struct keyReader {
  std::string_view key;
  reader read;
};

// Reads through the member pointer with the Read overload of the field's type; the templates give
// every key a plain function pointer, so the table can be built at compile time.
template <auto Field>
bool plain(json::Scanner& s, ev& e) {
  return Read(s, e.*Field);
}

// The same for localised texts, blanking an untranslated key.
template <auto Field>
bool shown(json::Scanner& s, ev& e) {
  return readShown(s, e.*Field);
}

// Time fields go through readTime instead of the plain Read.
template <auto Field>
bool timeField(json::Scanner& s, ev& e) {
  return readTime(s, e.*Field);
}

// A JSON string, or nothing for any other value.
template <auto Field>
bool looseField(json::Scanner& s, ev& e) {
  // The outcome of String is not checked, so this field never fails the decode.
  s.String(e.*Field);
  return true;
}

// A reward list that does not read as the game writes it gives no reward, and the mission
// still completes.
bool materialsReward(json::Scanner& s, ev& e) {
  // clear drops any items read before the failure, so a half-read list never counts as a reward.
  if (!Read(s, e.MaterialsReward)) e.MaterialsReward.clear();
  return true;
}

// Its result decides the member, so a StarPos that readVec3 rejects fails the line.
bool starPos(json::Scanner& s, ev& e) { return readVec3(s, e.StarPos); }

// Any value: a string or an integer is kept; the last "Body" of the line counts.
bool body(json::Scanner& s, ev& e) {
  // Reset first so an earlier Body of the same line leaves nothing behind: a text followed by an
  // integer keeps only the ID.
  e.Body = {};
  json::Kind kind = s.Peek();
  if (kind == json::Kind::String) {
    s.String(e.Body.Text.emplace());
  } else if (kind == json::Kind::Integer) {
    json::Number n;
    s.Num(n);
    e.Body.ID = n.AsInt64();
  } else {
    s.Skip();
  }
  return true;
}

// Any value: an object gives its "Main" tank (a plain number, as "LoadGame" writes,
// gives nothing); the last "FuelCapacity" of the line counts.
bool fuelCapacity(json::Scanner& s, ev& e) {
  // Reset for the same reason as Body: only the last FuelCapacity of a line counts.
  e.FuelCap.reset();
  if (s.Peek() != json::Kind::Object) {
    s.Skip();
    return true;
  }
  double main = 0;
  bool ok = json::Members(s, [&](std::string_view key) {
    if (key == "Main") return json::Read(s, main);
    return s.Skip();
  });
  // An object without Main still sets a capacity of 0, while an object that fails to read leaves
  // none.
  if (ok) e.FuelCap = main;
  return true;
}

// Old sales list the body names as strings, newer ones objects naming the system;
// the strings are skipped (the sold systems are listed in "Systems" as well).
bool discovered(json::Scanner& s, ev& e) {
  // A null list succeeds and leaves Discovered untouched; any other non-array result fails the
  // member.
  json::Got got = s.EnterArray();
  if (got != json::Got::Value) return got == json::Got::Null;
  std::vector<systemRef> refs;
  bool ok = true;
  while (s.NextElement()) {
    if (s.Peek() == json::Kind::String) {
      s.Skip();
      continue;
    }
    // Read is called before the && so every element is still read after a failure, keeping the
    // scanner in step.
    ok = Read(s, refs.emplace_back()) && ok;
  }
  // Assigned even after a failure, so the list keeps the elements read, including a failed one as
  // it was left.
  e.Discovered = std::move(refs);
  return ok;
}

// Every key that the game state reads from a journal line (sorted, to check that each
// is read once).
constexpr auto kKeys = [] {
  // The order of entries here is free; the lambda sorts them during compilation.
  std::array table{
      keyReader{"timestamp", &timeField<&ev::Timestamp>},
      keyReader{"event", &plain<&ev::Event>},
      keyReader{"part", &plain<&ev::Part>},
      keyReader{"FID", &looseField<&ev::FID>},
      keyReader{"Commander", &looseField<&ev::Commander>},
      keyReader{"Name", &plain<&ev::Name>},
      keyReader{"Ship", &plain<&ev::Ship>},
      keyReader{"ShipID", &plain<&ev::ShipID>},
      keyReader{"Ship_Localised", &shown<&ev::ShipLoc>},
      keyReader{"FuelLevel", &plain<&ev::FuelLevel>},
      keyReader{"MaxJumpRange", &plain<&ev::MaxJump>},
      keyReader{"CargoCapacity", &plain<&ev::CargoCap>},
      keyReader{"FuelCapacity", &fuelCapacity},
      keyReader{"StarSystem", &plain<&ev::StarSystem>},
      keyReader{"SystemAddress", &plain<&ev::SystemAddress>},
      keyReader{"StarPos", &starPos},
      keyReader{"Population", &plain<&ev::Population>},
      keyReader{"StarClass", &plain<&ev::StarClass>},
      keyReader{"FuelUsed", &plain<&ev::FuelUsed>},
      keyReader{"Taxi", &plain<&ev::Taxi>},
      keyReader{"Multicrew", &plain<&ev::Multicrew>},
      keyReader{"Body", &body},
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
      keyReader{"Genus_Localised", &shown<&ev::GenusLoc>},
      keyReader{"Species_Localised", &shown<&ev::SpeciesLoc>},
      keyReader{"Variant_Localised", &shown<&ev::VariantLoc>},
      keyReader{"BioData", &plain<&ev::BioData>},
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
      keyReader{"PilotName_Localised", &shown<&ev::PilotNameLoc>},
      keyReader{"PilotRank", &plain<&ev::PilotRank>},
      keyReader{"ShieldHealth", &plain<&ev::ShieldHealth>},
      keyReader{"HullHealth", &plain<&ev::HullHealth>},
      keyReader{"LegalStatus", &plain<&ev::LegalStatus>},
      keyReader{"Bounty", &plain<&ev::BountyAmt>},
      keyReader{"Faction", &plain<&ev::Faction>},
      keyReader{"Target", &plain<&ev::Target>},
      keyReader{"Target_Localised", &shown<&ev::TargetLoc>},
      keyReader{"VictimFaction", &plain<&ev::VictimFaction>},
      keyReader{"VictimFaction_Localised", &shown<&ev::VictimFactionLoc>},
      keyReader{"Victim", &plain<&ev::Victim>},
      keyReader{"CombatRank", &plain<&ev::CombatRank>},
      keyReader{"MarketID", &plain<&ev::MarketID>},
      keyReader{"Type", &plain<&ev::Type>},
      keyReader{"Type_Localised", &shown<&ev::TypeLoc>},
      keyReader{"Count", &plain<&ev::Count>},
      keyReader{"TotalCost", &plain<&ev::TotalCost>},
      keyReader{"BrokerPercentage", &plain<&ev::BrokerPct>},
      keyReader{"MissionID", &plain<&ev::MissionID>},
      keyReader{"LocalisedName", &plain<&ev::LocalisedName>},
      keyReader{"TargetFaction", &plain<&ev::TargetFaction>},
      keyReader{"TargetType_Localised", &shown<&ev::TargetTypeLoc>},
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
      keyReader{"MaterialsReward", &materialsReward},
      keyReader{"Active", &plain<&ev::Active>},
      keyReader{"Complete", &plain<&ev::Complete>},
      keyReader{"CarrierID", &plain<&ev::CarrierID>},
      keyReader{"CarrierType", &plain<&ev::CarrierType>},
      keyReader{"Callsign", &plain<&ev::Callsign>},
      keyReader{"DockingAccess", &plain<&ev::DockingAccess>},
      keyReader{"DepartureTime", &timeField<&ev::DepartureTime>},
      keyReader{"Finance", &plain<&ev::Finance>},
      keyReader{"SpaceUsage", &plain<&ev::SpaceUsage>},
      keyReader{"CarrierBalance", &plain<&ev::CarrierBalance>},
      keyReader{"Location", &looseField<&ev::Location>},
      keyReader{"Raw", &plain<&ev::Raw>},
      keyReader{"Manufactured", &plain<&ev::Manufactured>},
      keyReader{"Encoded", &plain<&ev::Encoded>},
      keyReader{"Ingredients", &plain<&ev::Ingredients>},
      keyReader{"Materials", &plain<&ev::Materials>},
      keyReader{"Paid", &plain<&ev::Paid>},
      keyReader{"Received", &plain<&ev::Received>},
      keyReader{"Species", &plain<&ev::Species>},
      keyReader{"Content", &plain<&ev::Content>},
      keyReader{"Content_Localised", &shown<&ev::ContentLoc>},
      keyReader{"Remaining", &plain<&ev::Remaining>},
      keyReader{"MotherlodeMaterial", &plain<&ev::MotherlodeMat>},
      keyReader{"MotherlodeMaterial_Localised", &shown<&ev::MotherlodeLoc>},
      keyReader{"Modules", &plain<&ev::Modules>},
      keyReader{"Engineer", &plain<&ev::Engineer>},
      keyReader{"Progress", &looseField<&ev::Progress>},
      keyReader{"Rank", &plain<&ev::Rank>},
      keyReader{"Engineers", &plain<&ev::EngineersList>},
      keyReader{"StationType", &plain<&ev::StationType>},
      keyReader{"StationName_Localised", &shown<&ev::StationNameLoc>},
      keyReader{"ConstructionProgress", &plain<&ev::ConstructionProgress>},
      keyReader{"ConstructionComplete", &plain<&ev::ConstructionComplete>},
      keyReader{"ConstructionFailed", &plain<&ev::ConstructionFailed>},
      keyReader{"ResourcesRequired", &plain<&ev::ResourcesRequired>},
      keyReader{"Contributions", &plain<&ev::Contributions>},
  };
  // std::sort is constexpr from C++20, so the sorted table is built during compilation.
  std::sort(table.begin(), table.end(),
            [](const keyReader& a, const keyReader& b) { return a.key < b.key; });
  return table;
}();

// Repeated keys sit next to each other once sorted, so adjacent_find finds any key listed twice
// and stops the build.
static_assert(std::adjacent_find(kKeys.begin(), kKeys.end(), [](const keyReader& a,
                                                               const keyReader& b) {
                return a.key == b.key;
              }) == kKeys.end(),
              "every journal key is read once");

// A compile-time hash index over the sorted table, used to find a key's entry without a linear
// scan.
constexpr auto kKeyIndex = hashedIndex<512>(kKeys, &keyReader::key);

reader readerFor(std::string_view key) {
  // A key not in the table gives nullptr, and decodeEvent then skips its value.
  const keyReader* k = findHashed(kKeys, kKeyIndex, &keyReader::key, key);
  return k != nullptr ? k->read : nullptr;
}

// Only space and tab count; rawStringField takes any other character after the key as a mismatch.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool decodeEvent(std::string_view line, ev& e) {
  json::Scanner s(line);
  // A line that is not a JSON object fails before anything is written into e.
  if (s.Peek() != json::Kind::Object) return false;
  bool ok = json::Members(s, [&](std::string_view key) {
    // Keys are matched exactly, case included; every key outside kKeys has its value skipped.
    if (reader read = readerFor(key)) return read(s, e);
    return s.Skip();
  });
  // Both the scanner's final check and every member must succeed; fields read before a failure
  // stay in e.
  return s.Done() && ok;
}

std::optional<std::string_view> rawStringField(std::string_view line, std::string_view quotedKey) {
  // A text search without parsing: the first occurrence of the quoted key wins, even inside a
  // nested object. Example: for {"event": "Docked"}, blanks around the colon are skipped and
  // Docked is returned.
  std::size_t at = line.find(quotedKey);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t i = at + quotedKey.size();
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i >= line.size() || line[i] != ':') return std::nullopt;
  ++i;
  while (i < line.size() && isBlank(line[i])) ++i;
  if (i >= line.size() || line[i] != '"') return std::nullopt;
  ++i;
  // Escape sequences are not decoded: the value runs to the next quote character and is returned
  // as it stands in the line.
  std::size_t end = line.find('"', i);
  if (end == std::string_view::npos) return std::nullopt;
  return line.substr(i, end - i);
}

std::string_view eventName(std::string_view line) {
  // A line without a readable event string gives an empty name, which findHandler treats as not
  // handled.
  return rawStringField(line, "\"event\"").value_or(std::string_view());
}

// A text Body wins; a numeric Body or none falls back to BodyName.
std::string_view eventBody(const ev& e) {
  if (e.Body.Text) return *e.Body.Text;
  return e.BodyName;
}

}  // namespace ostrevane::ed
