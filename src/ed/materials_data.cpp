/*
 * Holds four constant lookup tables: engineers with two further text columns, pseudo-engineer
 * names starting with '@' and their display names, short words mapped to longer module words, and
 * material keys with grade, kind and label. Each table's rows are copied into key order at compile
 * time. Static assertions check each table's row count and that its keys are unique. The accessors
 * return the sorted copies, and each finder searches one of them by the same field it was sorted
 * on, giving a pointer into the table or nullptr.
 */
#include "ed/materials_data.h"

#include "ed/table_lookup.h"

namespace ostrevane::ed {
namespace {

// Rows are written in the game's own grouping and sorted when compiled.
constexpr engineerHome kHomeRows[] = {
    {"Bill Turner", "Alioth", "Turner Metallics Inc"},
    {"Broo Tarquin", "Muang", "Broo's Legacy"},
    {"Chloe Sedesi", "Shenve", "Cinder Dock"},
    {"Colonel Bris Dekker", "Sol", "Dekker's Yard"},
    {"Didi Vatermann", "Leesti", "Vatermann LLC"},
    {"Elvira Martuuk", "Khun", "Long Sight Base"},
    {"Etienne Dorn", "Los", "Kraken's Retreat"},
    {"Felicity Farseer", "Deciat", "Farseer Inc"},
    {"Hera Tani", "Kuwemaki", "The Jet's Hole"},
    {"Juri Ishmaak", "Giryak", "Pater's Memorial"},
    {"Lei Cheung", "Laksak", "Trader's Rest"},
    {"Liz Ryder", "Eurybia", "Demolition Unlimited"},
    {"Lori Jameson", "Shinrarta Dezhra", "Jameson Base"},
    {"Marco Qwent", "Sirius", "Qwent Research Base"},
    {"Marsha Hicks", "Tir", "The Watchtower"},
    {"Mel Brandon", "Luchtaine", "The Brig"},
    {"Petra Olmanova", "Asura", "Sanctuary"},
    {"Professor Palin", "Maia", "Palin Research Centre"},
    {"Ram Tah", "Meene", "Phoenix Base"},
    {"Selene Jean", "Kuk", "Prospector's Rest"},
    {"The Dweller", "Wyrd", "Black Hide"},
    {"The Sarge", "Beta-3 Tucani", "The Beach"},
    {"Tiana Fortune", "Achenar", "Fortune's Loss"},
    {"Tod McQuinn", "Wolf 397", "Trophy Camp"},
    {"Zacariah Nemo", "Yoru", "Nemo Cyber Party Base"},
    {"Domino Green", "Orishis", "The Jackrabbit"},
    {"Hero Ferrari", "Siris", "Nevermore Terrace"},
    {"Jude Navarro", "Aurai", "Marshall's Drift"},
    {"Kit Fowler", "Capoya", "The Last Call"},
    {"Oden Geiger", "Candiaei", "Ankh's Promise"},
    {"Terra Velasquez", "Shou Xing", "Rascal's Choice"},
    {"Uma Laszlo", "Xuane", "Laszlo's Resolve"},
    {"Wellington Beck", "Jolapa", "Beck Facility"},
    {"Yarden Bond", "Bayan", "Salamander Bank"},
    {"Baltanos", "Deriso", ""},
    {"Eleanor Bresa", "Desy", ""},
    {"Rosa Dayette", "Kojeara", "Rosa's Shop"},
    {"Yi Shen", "Einheriar", ""},
};

// Keys start with '@', so they cannot equal any name in the engineer rows; findBrokerName looks
// them up by the same Engineer field.
constexpr brokerName kBrokerRows[] = {
    {"@Merchant", "Pioneer Supplies"},
    {"@Synthesis", "Synthesis (right panel)"},
    {"@Technology", "Technology broker"},
    {"@Bartender", "Bartender"},
};

// Several words share one target, such as "pd", "distro" and "distributor", which all give "power
// distributor". Only the Word column must be unique. Every word and target here is written in
// lower case.
constexpr engAlias kAliasRows[] = {
    {"fsd", "frame shift drive"},
    {"pd", "power distributor"},
    {"distro", "power distributor"},
    {"distributor", "power distributor"},
    {"pp", "power plant"},
    {"mc", "multi-cannon"},
    {"multicannon", "multi-cannon"},
    {"multi", "multi-cannon"},
    {"frag", "fragment cannon"},
    {"rail", "rail gun"},
    {"rails", "rail gun"},
    {"railgun", "rail gun"},
    {"hrp", "hull reinforcement"},
    {"sg", "shield generator"},
    {"shields", "shield generator"},
    {"scb", "shield cell bank"},
    {"sb", "shield booster"},
    {"booster", "shield booster"},
    {"boosters", "shield booster"},
    {"pa", "plasma accelerator"},
    {"ecm", "electronic countermeasure"},
    {"pdt", "point defence"},
    {"kws", "kill warrant scanner"},
    {"afmu", "auto field-maintenance"},
    {"interdictor", "frame shift drive interdictor"},
    {"fsdi", "fsd injection"},
    {"jumponium", "fsd injection"},
    {"dss", "surface scanner"},
    {"nv", "night vision"},
    {"torp", "torpedo"},
    {"torps", "torpedo"},
    {"missiles", "missile"},
    {"armor", "armour"},
    {"hull", "armour"},
    {"lasers", "laser"},
    {"cannons", "cannon"},
    {"limpet", "limpet controller"},
    {"sensor", "sensors"},
    {"thruster", "thrusters"},
    {"dd", "dirty drive"},
    {"dirty", "dirty drive"},
    {"ld", "long range"},
    {"lr", "long range"},
};

// The label of shielddensityreports ends in a blank, as the game writes it.
constexpr materialEntry kMaterialRows[] = {
    // Raw, grade 1
    {"iron", {1, "Raw", "Iron"}},
    {"nickel", {1, "Raw", "Nickel"}},
    {"carbon", {1, "Raw", "Carbon"}},
    {"sulphur", {1, "Raw", "Sulphur"}},
    {"phosphorus", {1, "Raw", "Phosphorus"}},
    {"rhenium", {1, "Raw", "Rhenium"}},
    {"lead", {1, "Raw", "Lead"}},
    // Raw, grade 2
    {"zinc", {2, "Raw", "Zinc"}},
    {"manganese", {2, "Raw", "Manganese"}},
    {"chromium", {2, "Raw", "Chromium"}},
    {"vanadium", {2, "Raw", "Vanadium"}},
    {"germanium", {2, "Raw", "Germanium"}},
    {"arsenic", {2, "Raw", "Arsenic"}},
    {"zirconium", {2, "Raw", "Zirconium"}},
    // Raw, grade 3
    {"tin", {3, "Raw", "Tin"}},
    {"cadmium", {3, "Raw", "Cadmium"}},
    {"tungsten", {3, "Raw", "Tungsten"}},
    {"molybdenum", {3, "Raw", "Molybdenum"}},
    {"niobium", {3, "Raw", "Niobium"}},
    {"mercury", {3, "Raw", "Mercury"}},
    {"boron", {3, "Raw", "Boron"}},
    // Raw, grade 4
    {"selenium", {4, "Raw", "Selenium"}},
    {"yttrium", {4, "Raw", "Yttrium"}},
    {"tellurium", {4, "Raw", "Tellurium"}},
    {"polonium", {4, "Raw", "Polonium"}},
    {"technetium", {4, "Raw", "Technetium"}},
    {"ruthenium", {4, "Raw", "Ruthenium"}},
    {"antimony", {4, "Raw", "Antimony"}},
    // Manufactured, grade 1
    {"gridresistors", {1, "Manufactured", "Grid Resistors"}},
    {"crystalshards", {1, "Manufactured", "Crystal Shards"}},
    {"temperedalloys", {1, "Manufactured", "Tempered Alloys"}},
    {"basicconductors", {1, "Manufactured", "Basic Conductors"}},
    {"mechanicalscrap", {1, "Manufactured", "Mechanical Scrap"}},
    {"heatconductionwiring", {1, "Manufactured", "Heat Conduction Wiring"}},
    {"wornshieldemitters", {1, "Manufactured", "Worn Shield Emitters"}},
    {"compactcomposites", {1, "Manufactured", "Compact Composites"}},
    {"salvagedalloys", {1, "Manufactured", "Salvaged Alloys"}},
    {"chemicalstorageunits", {1, "Manufactured", "Chemical Storage Units"}},
    {"guardian_powercell", {1, "Manufactured", "Guardian Power Cell"}},
    {"guardian_sentinel_wreckagecomponents", {1, "Manufactured", "Guardian Sentinel Wreckage Components"}},
    // Manufactured, grade 2
    {"hybridcapacitors", {2, "Manufactured", "Hybrid Capacitors"}},
    {"uncutfocuscrystals", {2, "Manufactured", "Flawed Focus Crystals"}},
    {"heatresistantceramics", {2, "Manufactured", "Heat Resistant Ceramics"}},
    {"conductivecomponents", {2, "Manufactured", "Conductive Components"}},
    {"mechanicalequipment", {2, "Manufactured", "Mechanical Equipment"}},
    {"heatdispersionplate", {2, "Manufactured", "Heat Dispersion Plate"}},
    {"shieldemitters", {2, "Manufactured", "Shield Emitters"}},
    {"filamentcomposites", {2, "Manufactured", "Filament Composites"}},
    {"galvanisingalloys", {2, "Manufactured", "Galvanising Alloys"}},
    {"chemicalprocessors", {2, "Manufactured", "Chemical Processors"}},
    {"unknowncarapace", {2, "Manufactured", "Thargoid Carapace"}},
    {"guardian_powerconduit", {2, "Manufactured", "Guardian Power Conduit"}},
    // Manufactured, grade 3
    {"electrochemicalarrays", {3, "Manufactured", "Electrochemical Arrays"}},
    {"focuscrystals", {3, "Manufactured", "Focus Crystals"}},
    {"precipitatedalloys", {3, "Manufactured", "Precipitated Alloys"}},
    {"conductiveceramics", {3, "Manufactured", "Conductive Ceramics"}},
    {"mechanicalcomponents", {3, "Manufactured", "Mechanical Components"}},
    {"heatexchangers", {3, "Manufactured", "Heat Exchangers"}},
    {"shieldingsensors", {3, "Manufactured", "Shielding Sensors"}},
    {"highdensitycomposites", {3, "Manufactured", "High Density Composites"}},
    {"phasealloys", {3, "Manufactured", "Phase Alloys"}},
    {"chemicaldistillery", {3, "Manufactured", "Chemical Distillery"}},
    {"unknownenergycell", {3, "Manufactured", "Thargoid Energy Cell"}},
    {"tg_biomechanicalconduits", {3, "Manufactured", "Bio-Mechanical Conduits"}},
    {"tg_wreckagecomponents", {3, "Manufactured", "Wreckage Components"}},
    {"guardian_techcomponent", {3, "Manufactured", "Guardian Technology Component"}},
    {"guardian_sentinel_weaponparts", {3, "Manufactured", "Guardian Sentinel Weapon Parts"}},
    // Manufactured, grade 4
    {"polymercapacitors", {4, "Manufactured", "Polymer Capacitors"}},
    {"refinedfocuscrystals", {4, "Manufactured", "Refined Focus Crystals"}},
    {"thermicalloys", {4, "Manufactured", "Thermic Alloys"}},
    {"conductivepolymers", {4, "Manufactured", "Conductive Polymers"}},
    {"configurablecomponents", {4, "Manufactured", "Configurable Components"}},
    {"heatvanes", {4, "Manufactured", "Heat Vanes"}},
    {"compoundshielding", {4, "Manufactured", "Compound Shielding"}},
    {"fedproprietarycomposites", {4, "Manufactured", "Proprietary Composites"}},
    {"protolightalloys", {4, "Manufactured", "Proto Light Alloys"}},
    {"chemicalmanipulators", {4, "Manufactured", "Chemical Manipulators"}},
    {"unknowntechnologycomponents", {4, "Manufactured", "Thargoid Technological Components"}},
    {"tg_weaponparts", {4, "Manufactured", "Weapon Parts"}},
    // Manufactured, grade 5
    {"militarysupercapacitors", {5, "Manufactured", "Military Supercapacitors"}},
    {"exquisitefocuscrystals", {5, "Manufactured", "Exquisite Focus Crystals"}},
    {"militarygradealloys", {5, "Manufactured", "Military Grade Alloys"}},
    {"biotechconductors", {5, "Manufactured", "Biotech Conductors"}},
    {"improvisedcomponents", {5, "Manufactured", "Improvised Components"}},
    {"protoheatradiators", {5, "Manufactured", "Proto Heat Radiators"}},
    {"imperialshielding", {5, "Manufactured", "Imperial Shielding"}},
    {"fedcorecomposites", {5, "Manufactured", "Core Dynamics Composites"}},
    {"protoradiolicalloys", {5, "Manufactured", "Proto Radiolic Alloys"}},
    {"pharmaceuticalisolators", {5, "Manufactured", "Pharmaceutical Isolators"}},
    {"unknownenergysource", {5, "Manufactured", "Sensor Fragment"}},
    {"unknownorganiccircuitry", {5, "Manufactured", "Thargoid Organic Circuitry"}},
    {"tg_propulsionelement", {5, "Manufactured", "Propulsion Elements"}},
    // Encoded, grade 1
    {"legacyfirmware", {1, "Encoded", "Specialised Legacy Firmware"}},
    {"encryptedfiles", {1, "Encoded", "Unusual Encrypted Files"}},
    {"bulkscandata", {1, "Encoded", "Anomalous Bulk Scan Data"}},
    {"disruptedwakeechoes", {1, "Encoded", "Atypical Disrupted Wake Echoes"}},
    {"scrambledemissiondata", {1, "Encoded", "Exceptional Scrambled Emission Data"}},
    {"shieldcyclerecordings", {1, "Encoded", "Distorted Shield Cycle Recordings"}},
    // Encoded, grade 2
    {"consumerfirmware", {2, "Encoded", "Modified Consumer Firmware"}},
    {"encryptioncodes", {2, "Encoded", "Tagged Encryption Codes"}},
    {"scanarchives", {2, "Encoded", "Unidentified Scan Archives"}},
    {"fsdtelemetry", {2, "Encoded", "Anomalous FSD Telemetry"}},
    {"archivedemissiondata", {2, "Encoded", "Irregular Emission Data"}},
    {"shieldsoakanalysis", {2, "Encoded", "Inconsistent Shield Soak Analysis"}},
    {"tg_structuraldata", {2, "Encoded", "Thargoid Structural Data"}},
    // Encoded, grade 3
    {"industrialfirmware", {3, "Encoded", "Cracked Industrial Firmware"}},
    {"symmetrickeys", {3, "Encoded", "Open Symmetric Keys"}},
    {"scandatabanks", {3, "Encoded", "Classified Scan Databanks"}},
    {"wakesolutions", {3, "Encoded", "Strange Wake Solutions"}},
    {"emissiondata", {3, "Encoded", "Unexpected Emission Data"}},
    {"shielddensityreports", {3, "Encoded", "Untypical Shield Scans "}},
    {"unknownshipsignature", {3, "Encoded", "Thargoid Ship Signature"}},
    {"tg_compositiondata", {3, "Encoded", "Thargoid Material Composition Data"}},
    {"tg_shipflightdata", {3, "Encoded", "Ship Flight Data"}},
    // Encoded, grade 4
    {"securityfirmware", {4, "Encoded", "Security Firmware Patch"}},
    {"encryptionarchives", {4, "Encoded", "Atypical Encryption Archives"}},
    {"encodedscandata", {4, "Encoded", "Divergent Scan Data"}},
    {"hyperspacetrajectories", {4, "Encoded", "Eccentric Hyperspace Trajectories"}},
    {"decodedemissiondata", {4, "Encoded", "Decoded Emission Data"}},
    {"shieldpatternanalysis", {4, "Encoded", "Aberrant Shield Pattern Analysis"}},
    {"unknownwakedata", {4, "Encoded", "Thargoid Wake Data"}},
    {"ancientlanguagedata", {4, "Encoded", "Pattern Delta Obelisk Data"}},
    {"ancientbiologicaldata", {4, "Encoded", "Pattern Alpha Obelisk Data"}},
    {"ancientculturaldata", {4, "Encoded", "Pattern Beta Obelisk Data"}},
    {"ancienthistoricaldata", {4, "Encoded", "Pattern Gamma Obelisk Data"}},
    {"ancienttechnologicaldata", {4, "Encoded", "Pattern Epsilon Obelisk Data"}},
    {"tg_residuedata", {4, "Encoded", "Thargoid Residue Data"}},
    {"tg_shipsystemsdata", {4, "Encoded", "Ship Systems Data"}},
    {"guardian_weaponblueprint", {4, "Encoded", "Guardian Weapon Blueprint Segment"}},
    {"guardian_moduleblueprint", {4, "Encoded", "Guardian Module Blueprint Segment"}},
    // Encoded, grade 5
    {"embeddedfirmware", {5, "Encoded", "Modified Embedded Firmware"}},
    {"adaptiveencryptors", {5, "Encoded", "Adaptive Encryptors Capture"}},
    {"classifiedscandata", {5, "Encoded", "Classified Scan Fragment"}},
    {"dataminedwake", {5, "Encoded", "Datamined Wake Exceptions"}},
    {"compactemissionsdata", {5, "Encoded", "Abnormal Compact Emissions Data"}},
    {"shieldfrequencydata", {5, "Encoded", "Peculiar Shield Frequency Data"}},
    {"guardian_vesselblueprint", {5, "Encoded", "Guardian Vessel Blueprint Segment"}},
};

// Rows are listed in the game's grouping, with the last rows out of alphabetical order; sorting
// makes the source order irrelevant. Three engineers have an empty third column, and callers get
// those empty strings as they are.
constexpr auto kHomes = sortedBy(kHomeRows, &engineerHome::Engineer);
constexpr auto kBrokers = sortedBy(kBrokerRows, &brokerName::Engineer);
constexpr auto kAliases = sortedBy(kAliasRows, &engAlias::Word);
// Material keys are lower case with no spaces, the form matKey produces, so
// findMaterial(matKey(name)) can match a journal name whatever its case or surrounding white
// space.
constexpr auto kMaterials = sortedBy(kMaterialRows, &materialEntry::Key);

// Adding or removing a row without updating its count fails the build, and so does a repeated key.
// A repeated key would leave a lookup with two possible rows.
static_assert(kHomes.size() == 38 && uniqueKeys(kHomes, &engineerHome::Engineer));
static_assert(kBrokers.size() == 4 && uniqueKeys(kBrokers, &brokerName::Engineer));
static_assert(kAliases.size() == 43 && uniqueKeys(kAliases, &engAlias::Word));
// The 137 materials include 28 raw rows, seven for each of grades 1 to 4. Grade 5 exists only for
// manufactured and encoded materials, so MaterialCap's 100 applies to those alone.
static_assert(kMaterials.size() == 137 && uniqueKeys(kMaterials, &materialEntry::Key));

}  // namespace

// Each span views a constexpr array with static storage. It stays valid for the whole program and
// lists rows in key order, not source order.
std::span<const engineerHome> engineerHomes() { return kHomes; }
std::span<const brokerName> brokerNames() { return kBrokers; }
std::span<const engAlias> engAliases() { return kAliases; }
std::span<const materialEntry> materialTable() { return kMaterials; }

const engineerHome* findEngineerHome(std::string_view engineer) {
  // Gives the engineer's row, or nullptr when the name is not in the table.
  return findSorted(engineerHomes(), &engineerHome::Engineer, engineer);
}

const brokerName* findBrokerName(std::string_view pseudoEngineer) {
  // Gives nullptr for any name without one of the four '@' keys.
  return findSorted(brokerNames(), &brokerName::Engineer, pseudoEngineer);
}

const engAlias* findEngAlias(std::string_view word) {
  // Gives nullptr for a word with no alias; callers then keep the word as it stands.
  return findSorted(engAliases(), &engAlias::Word, word);
}

const matInfo* findMaterial(std::string_view key) {
  // A null result reaches matAdd as cap 0, so the rise is not bounded. It reaches Materials as an
  // unknown material with a label from prettyMat.
  const materialEntry* entry = findSorted(materialTable(), &materialEntry::Key, key);
  // The pointer is to the Info nested in the static row, so it stays valid for the program's
  // lifetime.
  return entry ? &entry->Info : nullptr;
}

}  // namespace ostrevane::ed
