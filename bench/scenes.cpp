/*
 * Builds the fixed inputs the benchmarks draw from. Fonts are loaded once. Game states are
 * assembled from real sample lines and from journal lines made up here. VR options answer their
 * trade and system lookups at once from prepared results, and control-window views are filled in
 * by hand. busyState gives a commander state, and busyActivity adds missions, carrier,
 * construction and mining lines onto a state, as the panel benchmark does on one from busyState.
 * drawPass, writeFloor and bytesOf serve the whole-pass benchmark, and realJournals with
 * replayFromMemory apply real journals held in memory.
 */
#include "scenes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <fstream>
#include <iterator>
#include <utility>

#include "ed/gamefiles.h"
#include "base/utf.h"
#include "ed/journals.h"
#include "ed/locker.h"
#include "ed/status.h"
#include "ed/trade.h"
#include "gfx/fonts.h"
#include "gfx/image.h"
#include "spansh/result.h"
#include "trade/query.h"
#include "trade/result.h"
#include "ui/frame.h"
#include "ui/panel_specs.h"

namespace ostrevane::bench {

const gfx::Fonts& fonts() {
  // A function-local static is initialised once, on the first call, and C++ makes that
  // initialisation thread-safe; every later caller gets the same object.
  static const gfx::Fonts loaded = [] {
    auto f = gfx::LoadFonts();
    if (!f) {
      std::fprintf(stderr, "%s\n", f.error().c_str());
      // No benchmark can draw text without fonts, so the whole run stops here.
      std::abort();
    }
    return std::move(*f);
  }();
  return loaded;
}

// Line n (from 1) of a file of real game lines.
std::string sampleLine(const char* file, int n) {
  // Binary mode keeps each line's bytes as stored; if the file is missing, getline fails at once
  // and the function reaches the abort below.
  std::ifstream in(std::string(OSTREVANE_SAMPLES) + "/" + file, std::ios::binary);
  std::string line;
  for (int i = 1; std::getline(in, line); ++i) {
    if (i == n) return line;
  }
  std::fprintf(stderr, "%s has no line %d\n", file, n);
  std::abort();
}

// Unlike sampleLine, a missing file gives an empty string here, not an abort.
std::string sampleFile(const char* file) {
  std::ifstream in(std::string(OSTREVANE_SAMPLES) + "/" + file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A busy commander: in a named system with sixteen scanned bodies (one with five genera),
// unsold data, unclaimed bounties, a part-full tank and a twelve-jump route; a Master with
// rank progress, a scanned wanted target, six kills and a massacre stack (real lines); a
// hold of six commodities and the real market snapshot of a station left behind. Every
// line of every panel here shows.
std::unique_ptr<ed::State> busyState() {
  auto s = ed::NewState();
  // The second line of each sample file: rank and then progress.
  for (const char* file : {"Rank.jsonl", "Progress.jsonl"}) ed::ApplyLine(*s, sampleLine(file, 2));
  ed::ApplyLine(*s, sampleLine("ShipTargeted.jsonl", 1));
  // Six bounty lines give the six kills.
  for (int i = 1; i <= 6; ++i) ed::ApplyLine(*s, sampleLine("Bounty.jsonl", i));
  ed::ApplyLine(*s, sampleLine("MissionAccepted.jsonl", 6));
  ed::ApplyLine(*s, sampleLine("Loadout.jsonl", 2));
  ed::ApplyCargo(*s, R"({ "event":"Cargo", "Vessel":"Ship", "Inventory":[
    { "Name":"gold", "Count":12 }, { "Name":"silver", "Count":20 }, { "Name":"tea", "Count":15 },
    { "Name":"scrap", "Count":1 }, { "Name":"biowaste", "Count":3 }, { "Name":"coffee", "Count":8 } ] })");
  ed::ApplyMarket(*s, sampleFile("Market.json"));
  // The dereference needs the ShipTargeted line applied above to have set Target; the fixed
  // instant keeps the target's time the same on every run.
  s->Target->At = base::Time::FromUnix(1'750'000'000);

  // The system is built by hand, not from journal lines. BodyCount 22 against 16 bodies leaves six
  // unscanned.
  s->Sys = std::make_unique<ed::System>();
  s->Sys->Name = std::string("Col 285 Sector AB-C d12-34");
  s->Sys->Addr = 100;
  s->Sys->StarClass = std::string("K");
  s->Sys->Honked = true;
  s->Sys->BodyCount = 22;
  s->Sys->Pos = {-100.5, 30.25, 60.125};
  // For example, body 4 gets Short "4 a" (4 % 3 is 1), is a high metal content body (4 % 4 is 0),
  // is landable, has Bio 1 and is the one mapped body; body 0 is the terraformable one with Short
  // "0".
  for (int i = 0; i < 16; ++i) {
    auto b = std::make_unique<ed::Body>();
    b->ID = i;
    b->Name = s->Sys->Name + " " + std::to_string(i);
    b->Short = std::to_string(i) + (i % 3 ? " a" : "");
    b->Class = i % 4 == 0 ? "High metal content body" : (i % 4 == 1 ? "Water world" : "Rocky body");
    b->Terraformable = i % 5 == 0;
    b->Mass = 0.3 + i;
    b->DistLS = 120.5 * (i + 1);
    b->Landable = i % 2 == 0;
    b->Bio = i % 3;
    b->Mapped = i == 4;
    s->Sys->Bodies[i] = std::move(b);
  }
  // Body 2 gets codex keys such as "$Codex_Ent_Bacterial_Genus_Name;".
  for (const char* genus : {"Bacterial", "Stratum", "Tubus", "Shrubs", "Tussocks"}) {
    s->Sys->Bodies[2]->Genuses.push_back(
        {"$Codex_Ent_" + std::string(genus) + "_Genus_Name;", genus});
  }
  s->FuelCap = 32;
  s->FuelLevel = 28;
  s->FuelUsed = {8, 7.5, 8.2};
  // Unsold data is keyed by system name, and here only body 1 carries a value.
  s->unsold[std::string("Col 285 Sector AB-C d12-34")].Bodies[1].Value = 12'500'000;
  s->Combat.UnclaimedBounty = 3'400'000;
  // Hop 1 is the only class DA star; each hop moves 31.5 along x and −12 along z.
  for (int i = 0; i < 12; ++i) {
    ed::Hop hop;
    hop.Name = "Hop " + std::to_string(i);
    hop.Addr = 100 + i;
    hop.StarClass = std::string(i == 1 ? "DA" : "G");
    hop.Pos = {-100.5 + 31.5 * i, 30.25, 60.125 - 12 * i};
    s->Route.push_back(std::move(hop));
  }
  return s;
}

namespace {

// A journal line of event `ago` seconds before the render time.
std::string lineAgo(std::int64_t ago, std::string_view event, std::string_view members) {
  // For example, ago 600 stamps the line ten minutes before kNow. members goes in as written, so
  // it must already be valid JSON members.
  return "{ \"timestamp\":\"" + base::FormatRfc3339(kNow.Add(-std::chrono::seconds(ago))) +
         "\", \"event\":\"" + std::string(event) + "\", " + std::string(members) + " }";
}

void take(ed::State& s, const std::string& line) {
  // Aborting on a rejected line keeps a silently ignored line from thinning the scene while
  // timings still run.
  if (!ed::ApplyLine(s, line)) {
    std::fprintf(stderr, "not taken: %s\n", line.c_str());
    std::abort();
  }
}

}  // namespace

// An evening of everything at once: a stack of massacre missions with couriers beside it,
// the carrier with a booked jump, materials at their cap, a construction site of twenty
// needs, a mining session with collectors out, and engineers for the pins.
void busyActivity(ed::State& s) {
  // Nine wing massacre missions: factions cycle Giver 0 to 3, kill counts run 12 to 20, IDs run
  // 100 to 108, and timestamps step one second later each time, keeping their order.
  for (int i = 0; i < 9; ++i) {
    const std::string id = std::to_string(100 + i);
    take(s, lineAgo(3000 - i, "MissionAccepted",
                     "\"Faction\":\"Giver " + std::to_string(i % 4) +
                         "\", \"Name\":\"Mission_MassacreWing\", \"LocalisedName\":\"Kill "
                         "Herfjoturr Posse faction Pirates\", \"TargetType_Localised\":\"Pirates\", "
                         "\"TargetFaction\":\"Herfjoturr Posse\", \"KillCount\":" +
                         std::to_string(12 + i) +
                         ", \"Expiry\":\"2025-06-16T09:00:00Z\", \"Wing\":true, "
                         "\"Reward\":14429306, \"MissionID\":" + id));
  }
  // Four couriers with IDs 200 to 203, so they do not clash with the massacre IDs.
  for (int i = 0; i < 4; ++i)
    take(s, lineAgo(2000 - i, "MissionAccepted",
                     "\"Faction\":\"Carl Sagan Legends\", \"Name\":\"Mission_Courier_CivilUnrest\", "
                     "\"LocalisedName\":\"Sensitive Data Delivery\", \"DestinationSystem\":\"Chakpa\", "
                     "\"DestinationStation\":\"Chargaff Installation\", \"Expiry\":\"2025-06-15T16:30:00Z\", "
                     "\"Reward\":40404, \"MissionID\":" + std::to_string(200 + i)));
  for (int i = 0; i < 7; ++i)
    take(s, lineAgo(1500 - i,
                     "Bounty", "\"Target\":\"cobramkiii\", \"TotalReward\":159544, "
                               "\"VictimFaction\":\"Herfjoturr Posse\""));

  take(s, sampleLine("CarrierStats.jsonl", 6));
  take(s, sampleLine("CarrierLocation.jsonl", 2));
  take(s, lineAgo(600, "CarrierJumpRequest",
                   "\"CarrierID\":3707956480, \"SystemName\":\"Hemang\", "
                   "\"SystemAddress\":4756709905082, \"DepartureTime\":\"2025-06-15T15:20:00Z\""));
  take(s, sampleLine("Materials.jsonl", 2));
  take(s, sampleLine("EngineerProgress.jsonl", 2));
  take(s, sampleLine("ShipLocker.jsonl", 1));

  // Docking at the construction depot comes before the depot line below, which follows it.
  take(s, lineAgo(900, "Docked",
                   "\"StationName\":\"Orbital Construction Site: Marlowe Hub\", "
                   "\"StationType\":\"SpaceConstructionDepot\", \"StarSystem\":\"Col 285 "
                   "Sector PY-Y b14-3\", \"SystemAddress\":2278220926323, \"MarketID\":4256179715"));
  take(s, sampleLine("ColonisationConstructionDepot.jsonl", 2));

  // A ship with a collector controller is loaded before the drones are launched.
  take(s, lineAgo(800, "Loadout",
                   "\"Ship\":\"python\", \"ShipID\":12, \"CargoCapacity\":192, \"Modules\":[ "
                   "{ \"Slot\":\"Slot02_Size5\", \"Item\":\"int_dronecontrol_collection_size5_class3\" } ]"));
  // Three collectors go out at 300, 240 and 180 seconds ago.
  for (int i = 0; i < 3; ++i) take(s, lineAgo(300 - 60 * i, "LaunchDrone", "\"Type\":\"Collection\""));
  take(s, lineAgo(100, "ProspectedAsteroid",
                   "\"Materials\":[ { \"Name\":\"Painite\", \"Proportion\":27.31 }, { \"Name\":\"Alexandrite\", "
                   "\"Proportion\":12.05 }, { \"Name\":\"Bromellite\", \"Proportion\":8.4 }, { \"Name\":\"Monazite\", "
                   "\"Proportion\":6.2 } ], \"MotherlodeMaterial\":\"$LowTemperatureDiamond_name;\", "
                   "\"MotherlodeMaterial_Localised\":\"Low Temperature Diamonds\", "
                   "\"Content\":\"$AsteroidMaterialContent_High;\", \"Remaining\":37.4"));
  // Six refinings alternate platinum (even i) and painite (odd i).
  for (int i = 0; i < 6; ++i)
    take(s, lineAgo(60 - i, "MiningRefined",
                     i % 2 ? "\"Type\":\"$painite_name;\", \"Type_Localised\":\"Painite\""
                           : "\"Type\":\"$platinum_name;\", \"Type_Localised\":\"Platinum\""));
}

// Five engineering pins shown by the panels that list pins.
const std::vector<ed::Pin> kPins = {
    {"Frame Shift Drive", "Increased FSD Range", 5, 3},
    {"Thrusters", "Dirty Drive Tuning", 5, 1},
    {"Unlock", "Kit Fowler", 0, 1},
    {"Power Plant", "Armoured", 4, 1},
    {"Thrusters", "Drive Strengthening", 5, 2},
};

// The lookups as their caches answer once warm: a buyer for every commodity, and a charted
// system with valuable bodies for every hop.
ui::VROptions vrOptions() {
  // The lambdas capture the shared results, so the answers outlive this function and each lookup
  // hands back the same prepared object at once.
  ui::VROptions o;
  o.Scale = kVrScale;
  o.BgAlpha = 0.9;
  o.Now = kNow;
  o.Pins = kPins;
  auto offers = std::make_shared<trade::Result>();
  trade::Offer buyer;
  buyer.Station = "Hutton Orbital";
  buyer.Price = 900'000;
  buyer.DistLY = 14.6;
  buyer.Pad = 3;
  offers->Offers = {buyer};
  o.Trade = [offers](const trade::Query&) { return ui::LookupAnswer<trade::Result>{offers, false}; };
  auto charted = std::make_shared<spansh::Result>();
  charted->Sys.Known = true;
  charted->Sys.BodyCount = charted->Sys.Bodies = 14;
  charted->Sys.WW = 1;
  charted->Sys.Bio = 2;
  o.Spansh = [charted](std::int64_t) { return ui::LookupAnswer<spansh::Result>{charted, false}; };
  return o;
}

// A whole control-window paint at a scale of 1.00 or 1.75 (100 % and 175 % in Windows'
// display settings): the 1200 × 900 panel list with a strip preview, or the planner with
// four pins and a search.
ui::ControlView controlView(double scale, bool planner, bool smallest, ed::State& s) {
  ui::ControlView v;
  // The smallest view is 984 × 660; the other is 1200 × 900.
  v.W = smallest ? 984 : 1200;
  v.H = smallest ? 660 : 900;
  v.Scale = scale;
  v.VRStatus = "VR RUNNING";
  v.VRGood = true;
  v.Live = true;
  v.AutoLabel = "SURVEY";
  for (const ui::PanelSpec& spec : ui::PanelSpecs)
    v.Panels.push_back({"1  " + std::string(spec.Title), std::string(spec.About), true, "SHOWN", true});
  v.Selected = ui::kPanelStrip;
  // The preview is a real strip picture drawn from s with the same options the panel benchmarks
  // use.
  v.Preview = std::make_shared<const gfx::Image>(
      *ui::RenderVRPanel(ui::kPanelStrip, s, ui::kContextExploration, fonts(), vrOptions()));
  v.Perf = {{"UPLOAD PATH", "GPU TEXTURE", "good"}, {"DRAW TIME", "3.1 MS", ""}};
  for (int i = 0; i < 18; ++i) v.Rows.push_back({"KEY " + std::to_string(i), "Setting", "VALUE"});
  v.Message = "Hold Shift for fine steps. If panels drift after a session, reset your seated "
              "position in SteamVR.";
  if (planner) {
    ui::EngView eng;
    eng.Group = "Frame Shift Drive";
    eng.Query = "fsd";
    eng.Pins = {{"Frame Shift Drive", "Increased FSD Range", 5, 3},
                {"Thrusters", "Dirty Drive Tuning", 5, 2},
                {"Unlock", "Kit Fowler", 0, 1},
                {"Guardian", "Guardian FSD Booster", 0, 1}};
    v.Eng = std::move(eng);
    // The view keeps a pointer to s, so s must outlive it.
    v.State = &s;
  }
  return v;
}

std::unique_ptr<ed::State> realEvening(const char* language) {
  const std::string path = std::string(OSTREVANE_LANGUAGE_JOURNALS) + "/" + language + ".log";
  std::ifstream in(path, std::ios::binary);
  // A missing journal stops the run rather than timing an empty state.
  if (!in) {
    std::fprintf(stderr, "no journal %s\n", path.c_str());
    std::abort();
  }
  auto s = ed::NewState();
  // Lines of the event "Status" are the status snapshot's content.
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    // The test is a plain substring match on the compact "event":"Status" spelling.
    if (line.find("\"event\":\"Status\"") != std::string::npos) {
      ed::ApplyStatus(*s, line);
    } else {
      ed::ApplyLine(*s, line);
    }
  }
  return s;
}

ui::VROptions eveningOptions() {
  ui::VROptions o = vrOptions();
  // Same lookups as vrOptions, with the clock moved to an instant of its own; the parse result is
  // dereferenced directly.
  o.Now = *base::ParseRfc3339("2025-06-01T11:10:00Z");
  return o;
}

std::vector<gfx::Image> drawPass(ed::State& s, const ui::VROptions& o) {
  std::vector<gfx::Image> pictures;
  // Reserving the full count avoids reallocation; kinds that return no picture are skipped, so the
  // vector may end up shorter.
  pictures.reserve(ui::kPanelScreen);
  for (int kind = 0; kind < ui::kPanelScreen; ++kind) {
    if (std::optional<gfx::Image> img = ui::RenderVRPanel(kind, s, ui::kContextExploration, fonts(), o))
      pictures.push_back(std::move(*img));
  }
  return pictures;
}

void writeFloor(std::vector<gfx::Image>& pictures) {
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    gfx::PixelBytes& pix = pictures[i].Pix;
    // Each picture is filled with its own index byte, which gives the pass one write of every
    // pixel byte.
    std::memset(pix.data(), int(i & 0xFF), pix.size());
    // An empty asm statement that takes the pointer and clobbers memory stops the compiler from
    // dropping the memset as a dead store.
    asm volatile("" : : "g"(pix.data()) : "memory");
  }
}

std::size_t bytesOf(const std::vector<gfx::Image>& pictures) {
  std::size_t n = 0;
  for (const gfx::Image& p : pictures) n += p.Pix.size();
  return n;
}

std::vector<std::string> realJournals() {
  std::vector<std::string> texts;
  for (const std::string& path : ed::Journals(OSTREVANE_REAL_JOURNALS)) {
    std::string text;
    // Files that fail to read are skipped without notice.
    if (ed::ReadWhole(path, text)) texts.push_back(std::move(text));
  }
  return texts;
}

void replayFromMemory(ed::State& s, const std::vector<std::string>& journals) {
  // The state's mutex is held for the whole replay.
  std::lock_guard lock(s.Mu);
  ed::lockerBatch lockers;
  for (const std::string& text : journals) {
    // A single locker batch runs across all the journals: keepLockers after each text, and
    // settleLockers once at the end.
    ed::applyAll(s, text, lockers);
    ed::keepLockers(lockers);
  }
  ed::settleLockers(s, lockers);
}

}  // namespace ostrevane::bench
