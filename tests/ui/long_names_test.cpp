// Long names as the game writes them, on every panel that shortens text, in the control
// panel and in the planner: every text that was shortened to a room ends inside it as
// drawn, tracking included, and every text lies inside its panel's content.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../ed/journal_lines.h"
#include "../ed/sample_lines.h"
#include "ed/state.h"
#include "gfx/draw_log.h"
#include "panel_support.h"
#include "test_support/draw_support.h"
#include "ui/control.h"
#include "ui/control_fixture.h"
#include "ui/panel_specs.h"
#include "ui/panels.h"

namespace ostrevane::ui {
namespace {

using ed::testing::clockAt;

// This tolerance absorbs floating-point rounding in the width and bounds comparisons.
constexpr double kSlack = 1e-9;
const base::Time kNow = clockAt(3600);

// Realistic long names: a station and a system of the kind the game makes up, a carrier
// owner's name, commodity and material names from the game's lists.
constexpr const char* kStation = "Brunel Hub Orbital Construction Site";
constexpr const char* kSystem = "Col 285 Sector AB-C d12-345";
constexpr const char* kOtherSystem = "Synuefe XR-H d11-102";

// This wraps a string in double quotes so it can be spliced into the JSON members of a test event.
std::string q(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A text counts as shortened only if it was given a room and ends in three dots or a single
// ellipsis character.
bool shortened(const gfx::TextRun& t) {
  return t.Room && (t.Text.ends_with("...") || t.Text.ends_with("\u2026"));
}

// Every text fitted to a room is at most that wide, and every text lies inside content.
::testing::AssertionResult textsFit(const gfx::DrawLog& log, gfx::Rect content) {
  // Every failure is collected into one message, so one run reports all texts out of place.
  std::ostringstream out;
  for (const gfx::TextRun& t : log.Texts) {
    if (t.Text.empty()) continue;
    // X is the left edge for left-aligned text, the right edge for right-aligned text and the
    // middle for centred text, so the left edge is worked back from the width.
    double left = t.X;
    if (t.Alignment == gfx::Align::Right) left -= t.Width;
    if (t.Alignment == gfx::Align::Center) left -= t.Width / 2;
    if (t.Room && t.Width > *t.Room + kSlack)
      out << "\"" << t.Text << "\" is " << t.Width << " wide in a room of " << *t.Room << "; ";
    // The baseline Y must lie inside the content, and Y minus the font size is taken as the text's
    // top.
    if (left < content.X - kSlack || left + t.Width > content.X + content.W + kSlack ||
        t.Y - t.Size < content.Y - kSlack || t.Y > content.Y + content.H + kSlack)
      out << "\"" << t.Text << "\" spans x " << left << ".." << left + t.Width << " at baseline "
          << t.Y << ", outside the content; ";
  }
  if (out.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << out.str();
}

// A commander in kSystem, its position known.
void arrive(ed::State& s) {
  // The position is also stored under the system name in sysPos.
  s.Sys = std::make_unique<ed::System>();
  s.Sys->Name = kSystem;
  s.Sys->Addr = 5031654888146;
  s.Sys->StarClass = "K";
  s.Sys->Pos = {-33.65625, 72.46875, -20.65625};
  s.sysPos[kSystem] = s.Sys->Pos;
}

void accept(ed::State& s, std::int64_t at, const std::string& members) {
  ed::testing::feed(s, at, "MissionAccepted", members);
}

struct Drawn {
  gfx::DrawLog log;
  gfx::Rect content;
};

// The strip's content spans 22 to 738 at full height. Other panels are inset 24 units at the sides
// and 18 at top and bottom. Their height is in units: an 840-pixel image at scale 1.4 is 600
// units, which gives a content height of 564.
Drawn panel(int kind, ed::State& s, const VROptions& o, int context = kContextExploration) {
  DrawnPanel p = drawPanel(kind, s, o, context);
  const PanelSpec& spec = PanelSpecs[kind];
  const gfx::Rect content = kind == kPanelStrip ? gfx::Rect{22, 0, 716, spec.H}
                                                : gfx::Rect{24, 18, spec.W - 48, double(p.img.Height) / o.Scale - 36};
  return {std::move(p.log), content};
}

Drawn control(ControlView v) {
  Painted p = paint(std::move(v));
  // In the control panel the whole view counts as content.
  return {std::move(p.log), {0, 0, p.view.W, p.view.H}};
}

Drawn strip() {
  auto s = ed::NewState();
  arrive(*s);
  // This replaces the name arrive set with a longer one, keeping the same address and position.
  s->Sys->Name = "Hypiae Aoscs ZZ-Y g1234 Outer Arm Survey Beacon";
  return panel(kPanelStrip, *s, panelOptions(kNow));
}

Drawn trade() {
  auto s = ed::NewState();
  arrive(*s);
  s->MaxJump = 32.5;
  s->Cargo = {{"microweavecoolinghoses", "Micro-weave Cooling Hoses", 64},
              {"hardwarediagnosticsensor", "Hardware Diagnostic Sensor", 32},
              {"lowtemperaturediamond", "Low Temperature Diamonds", 120}};
  FakeTrade fake;
  // Every cargo item gets the same single answer, a buyer at the long station name.
  for (const auto& item : s->Cargo)
    fake.Answers[item.Name] = offersAnswer({buyer(kStation, 1'234'567, 148.4)});
  VROptions o = panelOptions(kNow);
  o.Trade = fake.Lookup();
  return panel(kPanelTrade, *s, o, kContextTrade);
}

Drawn route() {
  auto s = ed::NewState();
  arrive(*s);
  s->FuelCap = 32;
  s->FuelLevel = 30;
  s->MaxJump = 40;
  // The route starts at the current system. Four more follow, 30 units apart along x, and each
  // gets the same Spansh answer.
  s->Route = {{kSystem, 5031654888146, "K", s->Sys->Pos}};
  const char* names[] = {"Pru Euq WX-L d7-1234", "Thuecheae JM-W f1-4321",
                         "Swoiwns SB-X d1-1234 Outer Nebula", kOtherSystem};
  FakeSpansh spansh;
  for (int i = 0; i < 4; ++i) {
    const std::int64_t addr = 1001 + i;
    s->Route.push_back({names[i], addr, i == 2 ? "DA" : "M", {-33.0 + 30 * (i + 1), 72, -20}});
    auto r = std::make_shared<spansh::Result>();
    r->Sys.Known = true;
    r->Sys.BodyCount = 48;
    r->Sys.Bodies = 24;
    r->Sys.ELW = 2, r->Sys.WW = 3, r->Sys.AW = 1, r->Sys.Terraform = 12, r->Sys.Bio = 17;
    spansh.Answers[addr] = {r, false};
  }
  VROptions o = panelOptions(kNow);
  o.Spansh = spansh.Lookup();
  return panel(kPanelRoute, *s, o);
}

Drawn missions() {
  auto s = ed::NewState();
  // Both missions expire 150 minutes after kNow, given as a quoted RFC 3339 time.
  const std::string expiry = q(base::FormatRfc3339(kNow.Add(std::chrono::minutes(150))));
  accept(*s, 0,
         R"("Faction":"Sirius Corporation Interstellar Security Division", "Name":"Mission_Massacre", )"
         R"("LocalisedName":"Kill Herfjoturr Posse of the Eighth Ring faction Pirates", )"
         R"("TargetType":"$MissionUtil_FactionTag_Pirate;", "TargetType_Localised":"Pirates", )"
         R"("TargetFaction":"Herfjoturr Posse of the Eighth Ring", "KillCount":24, )"
         R"("DestinationSystem":"Col 285 Sector AB-C d12-345", "Expiry":)" + expiry +
             R"(, "Wing":true, "Reward":12000000, "MissionID":1)");
  accept(*s, 10,
         R"("Faction":"Carl Sagan Legends of the Outer Reaches", "Name":"Mission_Courier_CivilUnrest", )"
         R"("LocalisedName":"Sensitive Data Delivery to the Federal Intelligence Service", )"
         R"("TargetFaction":"Explorer on Tour", "DestinationSystem":)" + q(kSystem) +
             R"(, "DestinationStation":)" + q(kStation) + R"(, "Expiry":)" + expiry +
             R"(, "Wing":false, "Reward":40404, "MissionID":2)");
  return panel(kPanelMissions, *s, panelOptions(kNow));
}

Drawn carrier() {
  auto s = ed::NewState();
  s->Carrier = std::make_unique<ed::Carrier>();
  ed::Carrier& c = *s->Carrier;
  c.Callsign = "K7Q-BQL";
  c.Name = "The Fuel Rats Mischief Long Range Rescue Tender";
  c.System = kSystem;
  // This case is expected to shorten nothing, so each of these long texts must fit whole.
  c.Tritium = 812;
  c.Balance = 4'400'000'000;
  c.JumpTo = "Thuecheae JM-W f1-4321 Abyssal Plain";
  c.Departure = kNow.Add(std::chrono::minutes(14));
  // Materials count as known, so the five at 300 are drawn as capped counts.
  s->matsKnown = true;
  for (const char* key : {"scrambledemissiondata", "tg_compositiondata", "shieldcyclerecordings",
                          "hyperspacetrajectories", "fedcorecomposites"})
    s->mats[key] = 300;
  return panel(kPanelCarrier, *s, panelOptions(kNow));
}

Drawn colony() {
  auto s = ed::NewState();
  auto site = std::make_unique<ed::Site>();
  site->MarketID = 3'960'000'001;
  site->Name = "Planetary Construction Site: Brunel Hub of the Pilots Federation";
  site->System = kSystem;
  site->Progress = 0.37;
  site->Known = true;
  site->Snapshot = kNow.Add(-std::chrono::minutes(3));
  site->Needs = {{"microweavecoolinghoses", "Micro-weave Cooling Hoses", 900, 12, 0},
                 {"hardwarediagnosticsensor", "Hardware Diagnostic Sensor", 640, 0, 0},
                 {"surfacestabilisers", "Surface Stabilisers", 2300, 400, 0},
                 {"evacuationshelter", "Evacuation Shelter", 120, 0, 0}};
  // The site is made active by its market ID, and then moved into the state's site map under that
  // ID.
  s->activeSite = site->MarketID;
  s->sites[site->MarketID] = std::move(site);
  return panel(kPanelColony, *s, panelOptions(kNow));
}

Drawn mining() {
  auto s = ed::NewState();
  s->Mining = std::make_unique<ed::Mining>();
  ed::Mining& m = *s->Mining;
  // The session started 40 minutes ago. The last refinement and the prospect are both 1 minute
  // old.
  m.Start = kNow.Add(-std::chrono::minutes(40));
  m.Last = kNow.Add(-std::chrono::minutes(1));
  m.Prospect = std::make_unique<ed::Prospect>();
  m.Prospect->Materials = {{"lowtemperaturediamond", "Low Temperature Diamonds", 31.2},
                           {"methanolmonohydratecrystals", "Methanol Monohydrate Crystals", 12.5}};
  m.Prospect->Content = "HIGH";
  m.Prospect->Motherlode = "Low Temperature Diamonds";
  m.Prospect->Remaining = 100;
  m.Prospect->At = m.Last;
  const char* refined[][2] = {{"lowtemperaturediamond", "Low Temperature Diamonds"},
                              {"methanolmonohydratecrystals", "Methanol Monohydrate Crystals"},
                              {"painite", "Painite"}};
  for (const auto& [key, label] : refined)
    m.Refined[key] = std::make_unique<ed::Refined>(ed::Refined{key, label, 24, m.Last});
  return panel(kPanelMining, *s, panelOptions(kNow));
}

// Engineers and materials from the samples; long blueprint and material names.
std::unique_ptr<ed::State> engineering() {
  // The same engineers and materials as the engineering panel test, but without the locker. arrive
  // gives the commander a position.
  auto s = ed::NewState();
  EXPECT_TRUE(ed::ApplyLine(*s, ed::sampleLine("EngineerProgress.jsonl", 2)));
  EXPECT_TRUE(ed::ApplyLine(*s, ed::sampleLine("Materials.jsonl", 2)));
  arrive(*s);
  return s;
}

// These slot and blueprint names are long, and the second pin's count of 12 makes its label longer
// still.
const std::vector<ed::Pin> kLongPins = {
    {"Frame Shift Drive Interdictor", "Expanded FSD Interdictor Capture Arc", 5, 4},
    {"Hull Reinforcement Package", "Heavy Duty Hull Reinforcement", 5, 12},
    {"Auto Field-Maintenance Unit", "Shielded", 5, 1},
};

Drawn engineeringPanel() {
  auto s = engineering();
  VROptions o = panelOptions(kNow);
  o.Pins = kLongPins;
  return panel(kPanelEngineering, *s, o);
}

Drawn combat() {
  auto s = ed::NewState();
  // The target was seen 5 seconds ago and four bounty entries are logged 10 to 7 minutes ago, all
  // with the same long ship name.
  s->Target = std::make_unique<ed::Target>();
  ed::Target& t = *s->Target;
  t.At = kNow.Add(-std::chrono::seconds(5));
  t.Ship = "Alliance Chieftain Heavy Assault Variant";
  t.Pilot = "Commander Xenophon Aurelius-Montgomery";
  t.Rank = 7;
  t.ScanStage = 3;
  t.Shield = 42.5;
  t.Hull = 88;
  t.Legal = "Wanted";
  t.Bounty = 1'596'440;
  t.Faction = "Herfjoturr Posse of the Eighth Ring";
  for (int i = 0; i < 4; ++i)
    s->Combat.Log.push_back({kNow.Add(-std::chrono::minutes(10 - i)),
                             "Federal Assault Ship Gunship Variant", 7, 1'596'440, "BOUNTY", 1.5});
  return panel(kPanelCombat, *s, panelOptions(kNow));
}

Drawn sampling() {
  auto s = ed::NewState();
  arrive(*s);
  s->Bio = std::make_unique<ed::Bio>();
  s->Bio->Species = "Stratum Tectonicas";
  s->Bio->Variant = "Stratum Tectonicas - Emerald of the Deep Southern Plains";
  s->Bio->Samples = 1;
  s->Bio->Value = 19'010'800;
  // One sample is logged and the commander stands very near it, within a 1000 m range.
  s->Bio->Points = {{12.5, -40.25}};
  s->Bio->Range = 1000;
  s->Status.HasLatLon = true;
  s->Status.Lat = 12.5;
  s->Status.Lon = -40.2;
  return panel(kPanelBio, *s, panelOptions(kNow));
}

// The screen picker with a capture failure and long window titles.
Drawn screenPickerControl() {
  ControlView v = panelView();
  // Control panel and planner cases are drawn in a view of this size.
  v.W = 1232, v.H = 793;
  v.Selected = kPanelScreen;
  ScreenPicker p;
  p.Status =
      "CAN'T CAPTURE ON THIS PC: GRAPHICSCAPTURESESSION: ISSUPPORTED FAILED (0X80040154) ON THIS "
      "VERSION OF WINDOWS";
  p.Launch = {"VLC", "BROWSER"};
  p.Sources = {{"Elite Dangerous: Odyssey - Inara.cz - Commander Xenophon Aurelius-Montgomery "
                "engineering and materials overview - Mozilla Firefox",
                "firefox.exe", true},
               {"The Expanse Season 3 Episode 7 - Delta-V (1080p Remastered Director's Cut).mkv - "
                "VLC media player",
                "vlc.exe", false},
               {"EDDiscovery - " + std::string(kSystem) + " - Surface and landable bodies",
                "EDDiscovery.exe", false}};
  v.Screen = p;
  return control(std::move(v));
}

// The planner on the group with the longest blueprint names, pinned with long labels.
Drawn planner(std::string query) {
  auto s = engineering();
  // An empty query shows the chosen group's blueprints. "scrambled" shows search results instead.
  ControlView v = plannerView(s.get());
  v.W = 1232, v.H = 793;
  v.Eng->Group = "Frame Shift Drive Interdictor";
  v.Eng->Pins = kLongPins;
  v.Eng->Query = std::move(query);
  return control(std::move(v));
}

TEST(LongNames, EveryShortenedTextFitsItsRoom) {
  struct Case {
    const char* name;
    std::function<Drawn()> draw;
    bool shortens;  // some of its names are too long for their room
  };
  // Cases marked false must draw nothing shortened. Cases marked true must shorten at least one
  // text, so the room check in textsFit is really exercised.
  const Case cases[] = {
      {"status strip: a long system", strip, true},
      {"trade: long commodities and a long buyer's station", trade, true},
      {"route: long systems with long Spansh tags", route, true},
      {"missions: a long massacre stack and a courier to a long station", missions, true},
      {"carrier: a long name, system and jump, long materials at cap", carrier, false},
      {"colony: a long site and long commodities", colony, true},
      {"mining: long materials, motherlode and refined line", mining, true},
      {"engineering: long blueprints, engineers and origins", engineeringPanel, true},
      {"combat: long ship names", combat, true},
      {"biology: a long species while sampling", sampling, true},
      {"control panel: a long capture status and long window titles", screenPickerControl, true},
      {"planner: long groups, blueprints, effects, pins and needs", [] { return planner(""); }, true},
      {"planner: search results with long subtitles", [] { return planner("scrambled"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = c.draw();
    EXPECT_TRUE(textsFit(d.log, d.content));
    // A single shortened text anywhere in the log is enough for cut to be true.
    const bool cut = std::ranges::any_of(d.log.Texts, shortened);
    EXPECT_EQ(cut, c.shortens);
  }
}

}  // namespace
}  // namespace ostrevane::ui
