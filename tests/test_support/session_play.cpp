/*
 * Turns a journal into timed steps: its lines, and the status snapshots that follow from them. A
 * statusModel follows each event, and a snapshot is written whenever the model changes. While the
 * ship cruises, or is near a body and not landed with the commander aboard, snapshots repeat on a
 * fixed period. Each repeat moves the commander and drains fuel. Each line is clamped to no
 * earlier than the last write, so the steps stay in time order. SessionPlayer plays them into an
 * ed::State, and next_ lets applyUntil and catchUp resume where the last call stopped.
 */
#include "test_support/session_play.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

#include "base/files.h"
#include "base/format.h"
#include "base/json.h"
#include "ed/jsonread.h"
#include "ed/state.h"
#include "ed/status.h"

namespace ostrevane::test_support {
namespace {

namespace json = base::json;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Bits of the snapshot's Flags; kOnFoot2 is a bit of Flags2.
constexpr std::uint32_t kDocked = 1u << 0;
constexpr std::uint32_t kLanded = 1u << 1;
constexpr std::uint32_t kShieldsUp = 1u << 3;
constexpr std::uint32_t kSupercruise = 1u << 4;
constexpr std::uint32_t kHardpoints = 1u << 6;
constexpr std::uint32_t kScooping = 1u << 11;
constexpr std::uint32_t kHasLatLong = 1u << 21;
constexpr std::uint32_t kInDanger = 1u << 22;
constexpr std::uint32_t kInMainShip = 1u << 24;
constexpr std::uint32_t kInSRV = 1u << 26;
constexpr std::uint32_t kOnFoot2 = 1u << 0;

constexpr milliseconds kNearBodyEvery{250};
constexpr milliseconds kSupercruiseEvery{1000};
// The game stops rewriting the snapshot when nothing moves: after this long without a
// journal line the commander is taken to sit still (in a menu, away from the keys).
constexpr seconds kStillAfter{300};
constexpr double kDrainPerSecond = 0.004;  // tons
constexpr double kDefaultRadius = 1.5e6;  // metres, for a body whose scan was not seen
constexpr double kDegrees = 180 / 3.14159265358979323846;

// What the game's status snapshot holds, as far as the journal tells it.
struct statusModel {
  // A fresh model is neither cruising nor near a body, so no periodic rewrite runs until a
  // followed event changes that.
  std::uint32_t flags = kInMainShip | kShieldsUp;
  std::uint32_t flags2 = 0;
  double fuel = 0;
  double reservoir = 0.5;
  bool latLon = false;
  double lat = 0;
  double lon = 0;
  double heading = 0;
  std::string body;
  double radius = 0;
  std::int64_t balance = 0;
  std::int64_t guiFocus = 0;

  bool operator==(const statusModel&) const = default;
};

// Whole seconds only; the milliseconds of the steps are dropped.
std::string stamp(base::Time t) {
  const base::CivilTime c = base::ToCivil(t);
  return base::Sprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", c.year, c.month, c.day, c.hour, c.minute, c.second);
}

std::string statusText(const statusModel& m, base::Time at) {
  std::string text = base::Sprintf(
      "{ \"timestamp\":\"%s\", \"event\":\"Status\", \"Flags\":%d, \"Flags2\":%d, \"Pips\":[4,8,0], "
      "\"FireGroup\":0, \"GuiFocus\":%d, \"Fuel\":{ \"FuelMain\":%.6f, \"FuelReservoir\":%.6f }, "
      "\"Cargo\":0.000000, \"LegalState\":\"Clean\"",
      stamp(at), m.flags, m.flags2, m.guiFocus, m.fuel, m.reservoir);
  // Position, heading, body and radius appear only while near a body, with the heading truncated
  // to whole degrees.
  if (m.latLon) {
    text += base::Sprintf(", \"Latitude\":%.6f, \"Longitude\":%.6f, \"Heading\":%d, \"Altitude\":0", m.lat, m.lon,
                          static_cast<int>(m.heading));
    text += base::Sprintf(", \"BodyName\":\"%s\", \"PlanetRadius\":%.6f", m.body, m.radius);
  }
  text += base::Sprintf(", \"Balance\":%d }", m.balance);
  return text;
}

void set(std::uint32_t& flags, std::uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }

// Follows one journal event into the model.
void follow(statusModel& m, std::string_view event, const json::Fields& f, std::map<std::string, double>& radii) {
  auto number = [&](std::string_view key) { return f.Get(key).AsDouble(); };
  auto text = [&](std::string_view key) {
    std::optional<std::string_view> v = f.Get(key).AsString();
    return v ? std::string(*v) : std::string();
  };
  auto leaveBody = [&] {
    m.latLon = false;
    m.body.clear();
    m.radius = 0;
    set(m.flags, kHasLatLong, false);
  };
  // An empty name changes nothing. The same body keeps its position, while a new one takes
  // Latitude and Longitude from the event or 12.5, -40.25. The radius comes from an earlier Scan
  // of that body, else kDefaultRadius.
  auto nearBody = [&](const std::string& body) {
    if (body.empty()) return;
    if (m.body != body) {
      m.lat = number("Latitude").value_or(12.5);
      m.lon = number("Longitude").value_or(-40.25);
    }
    m.body = body;
    auto known = radii.find(body);
    m.radius = known == radii.end() ? kDefaultRadius : known->second;
    m.latLon = true;
    set(m.flags, kHasLatLong, true);
  };
  if (event == "Scan") {
    if (auto r = number("Radius")) radii[text("BodyName")] = *r;
  } else if (event == "LoadGame") {
    if (auto fuel = number("FuelLevel")) m.fuel = *fuel;
    if (auto credits = f.Get("Credits").AsInt64()) m.balance = *credits;
  } else if (event == "Loadout") {
    // Only fills an empty tank, so a level already read from LoadGame or a jump is kept.
    if (json::Value cap = f.Get("FuelCapacity"); !cap.IsNull() && m.fuel == 0)
      m.fuel = cap.Find("Main").AsDouble().value_or(0);
  } else if (event == "FSDJump" || event == "CarrierJump") {
    if (auto fuel = number("FuelLevel")) m.fuel = *fuel;
    // An FSDJump lands in supercruise, while a CarrierJump leaves it off.
    leaveBody();
    set(m.flags, kSupercruise, event == "FSDJump");
  } else if (event == "Location") {
    set(m.flags, kDocked, f.Get("Docked").AsBool().value_or(false));
  } else if (event == "SupercruiseEntry") {
    set(m.flags, kSupercruise, true);
  } else if (event == "SupercruiseExit") {
    set(m.flags, kSupercruise, false);
    nearBody(text("Body"));
  } else if (event == "ApproachBody") {
    nearBody(text("Body"));
  } else if (event == "LeaveBody") {
    leaveBody();
  } else if (event == "Touchdown") {
    set(m.flags, kLanded, true);
    nearBody(text("Body"));
  } else if (event == "Liftoff") {
    set(m.flags, kLanded, false);
  } else if (event == "Docked") {
    set(m.flags, kDocked, true);
    set(m.flags, kSupercruise, false);
  } else if (event == "Undocked") {
    set(m.flags, kDocked, false);
  } else if (event == "Disembark") {
    set(m.flags, kInMainShip, false);
    set(m.flags, kInSRV, false);
    set(m.flags2, kOnFoot2, true);
  } else if (event == "Embark") {
    const bool srv = f.Get("SRV").AsBool().value_or(false);
    set(m.flags, kInMainShip, !srv);
    set(m.flags, kInSRV, srv);
    set(m.flags2, kOnFoot2, false);
  } else if (event == "LaunchSRV") {
    set(m.flags, kInSRV, true);
  } else if (event == "DockSRV") {
    set(m.flags, kInSRV, false);
  } else if (event == "FuelScoop") {
    if (auto total = number("Total")) m.fuel = *total;
  } else if (event == "RefuelAll" || event == "RefuelPartial") {
    if (auto amount = number("Amount")) m.fuel += *amount;
  } else if (event == "UnderAttack" || event == "Interdicted") {
    set(m.flags, kInDanger, true);
  } else if (event == "ShipTargeted") {
    set(m.flags, kHardpoints, f.Get("TargetLocked").AsBool().value_or(false));
  } else if (event == "Bounty" || event == "FactionKillBond") {
    set(m.flags, kInDanger, false);
  } else if (event == "FSSDiscoveryScan" || event == "FSSAllBodiesFound") {
    m.guiFocus = 0;
  } else if (event == "StartJump") {
    set(m.flags, kScooping, false);
  }
}

// Moves the commander a little between two rewrites: walking pace on foot, a slow
// flight or drive otherwise.
double secondsOf(milliseconds d) { return static_cast<double>(d.count()) / 1000; }

void move(statusModel& m, milliseconds every) {
  const double metres = (m.flags2 & kOnFoot2) != 0 ? 2.0 : 40.0;
  // The step is in degrees of arc. For example, 40 m/s for 0.25 s is 10 m, and over a 1.5e6 m
  // radius that is 10/1.5e6 rad, about 0.00038 degrees. The radius is floored at 1 m so that 0
  // cannot divide.
  const double step = metres * secondsOf(every) / std::max(m.radius, 1.0) * kDegrees;
  // A 3-degree turn each rewrite makes the track curve.
  m.heading = std::fmod(m.heading + 3, 360);
  m.lat += step * std::cos(m.heading / kDegrees);
  m.lon += step * std::sin(m.heading / kDegrees);
}

}  // namespace

std::vector<sessionStep> sessionSteps(std::string_view journal) {
  std::vector<sessionStep> steps;
  statusModel model;
  std::map<std::string, double> radii;
  std::optional<statusModel> written;
  std::optional<base::Time> lastLine;
  base::Time lastWrite;

  auto write = [&](base::Time at) {
    steps.push_back({at, sessionStep::Kind::Status, statusText(model, at)});
    written = model;
    lastWrite = at;
  };
  // The rewrites of the snapshot between the last line and the next at until.
  auto rewrites = [&](base::Time until) {
    // No rewrites before the first line or while docked.
    if (!lastLine || (model.flags & kDocked) != 0) return;
    const base::Time still = lastLine->Add(kStillAfter);
    for (;;) {
      // Near a body the position changes, unless the ship sits landed with the commander aboard.
      const bool aboardLanded = (model.flags & kLanded) != 0 && (model.flags & kInMainShip) != 0;
      const bool near = model.latLon && !aboardLanded;
      const bool cruising = (model.flags & kSupercruise) != 0;
      if (!near && !cruising) return;
      const milliseconds every = near ? kNearBodyEvery : kSupercruiseEvery;
      const base::Time at = lastWrite.Add(every);
      // Rewrites stay strictly before the next line and stop after 300 s without one. Worked: near
      // a body with the last write at 10.250 s and a line at 11.050 s, rewrites fall at 10.500,
      // 10.750 and 11.000.
      if (!at.Before(until) || at.After(still)) return;
      if (near) move(model, every);
      // The main tank drains while the ship flies, a few pixels of the gauge a minute.
      if ((model.flags & kInMainShip) != 0) model.fuel = std::max(0.0, model.fuel - kDrainPerSecond * secondsOf(every));
      write(at);
    }
  };

  std::size_t start = 0;
  while (start < journal.size()) {
    std::size_t end = journal.find('\n', start);
    if (end == std::string_view::npos) end = journal.size();
    std::string_view line = journal.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto doc = json::Parse(line);
    if (!doc) continue;
    json::Fields f(doc->root());
    base::Time at;
    // A line that is not JSON or lacks a readable non-zero timestamp is dropped, not even played
    // as a line.
    if (!ed::readTime(f.Get("timestamp"), at) || at.IsZero()) continue;
    // The game's time stamps are whole seconds; a line lands within its second.
    at = at.Add(milliseconds(steps.size() % 7 * 100 + 50));
    if (lastLine && at.Before(lastWrite)) at = lastWrite;
    // Rewrites due before this line go in first, while the model still holds the state from before
    // it.
    rewrites(at);
    steps.push_back({at, sessionStep::Kind::Line, std::string(line)});
    lastLine = at;
    std::optional<std::string_view> event = f.Get("event").AsString();
    if (!event) continue;
    follow(model, *event, f, radii);
    // The snapshot a line causes shares the line's time and follows it. The first followed event
    // always writes, since nothing has been written yet.
    if (!written || !(model == *written)) write(at);
  }
  return steps;
}

std::vector<sessionStep> sessionStepsOf(const std::string& path) {
  const auto text = base::ReadFile(base::PathFromUtf8(path));
  // An unreadable file gives no steps.
  return text ? sessionSteps(*text) : std::vector<sessionStep>{};
}

base::Time stretchStart(const std::vector<sessionStep>& steps, std::string_view timeOrEvent) {
  if (auto at = base::ParseRfc3339(timeOrEvent)) return *at;
  const std::string needle = "\"event\":\"" + std::string(timeOrEvent) + "\"";
  for (const sessionStep& s : steps) {
    // Matches only the compact form "event":"Name", and starts 30 s before the first such line.
    // With no match and no valid time, the result is the zero Time.
    if (s.kind == sessionStep::Kind::Line && s.text.find(needle) != std::string::npos) return s.at.Add(-seconds(30));
  }
  return {};
}

std::size_t SessionPlayer::applyUntil(ed::State& s, base::Time until) {
  std::size_t applied = 0;
  std::lock_guard lock(s.Mu);
  // Applies the steps strictly before until under the State's mutex. next_ is left past them, so
  // the next call resumes there.
  for (; next_ < steps_.size() && steps_[next_].at.Before(until); ++next_, ++applied) {
    const sessionStep& step = steps_[next_];
    if (step.kind == sessionStep::Kind::Line) {
      ed::ApplyLine(s, step.text);
    } else {
      ed::ApplyStatus(s, step.text);
    }
  }
  return applied;
}

void SessionPlayer::catchUp(ed::State& s, base::Time until) {
  std::lock_guard lock(s.Mu);
  for (; next_ < steps_.size() && steps_[next_].at.Before(until); ++next_) {
    const sessionStep& step = steps_[next_];
    if (step.kind == sessionStep::Kind::Line) {
      ed::ApplyLine(s, step.text);
      continue;
    }
    // A snapshot is applied only if it ends a run of snapshots before the next line or until, so a
    // run yields just its last one. Every line is applied, in order.
    const bool last = next_ + 1 == steps_.size() || !steps_[next_ + 1].at.Before(until) ||
                      steps_[next_ + 1].kind == sessionStep::Kind::Line;
    if (last) ed::ApplyStatus(s, step.text);
  }
}

}  // namespace ostrevane::test_support
