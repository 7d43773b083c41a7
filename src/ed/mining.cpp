/*
 * Turns journal events into the mining session held in State: collector launches, refined tons,
 * the last prospected asteroid, and the fitted controller used to time collectors. kSteps sends
 * each event name to one handler through runStep. Every handler except loadout goes through
 * miningSession, which starts a fresh session after a pause longer than kMiningSessionGap and
 * moves Last forward. loadout picks the controller whose life and limit ActiveCollectors later
 * uses to age and trim the stored launches. ActiveCollectors also erases expired launches, so it
 * changes State.
 */
#include "ed/mining.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <tuple>

#include "base/unicase.h"
#include "ed/event.h"
#include "ed/event_steps.h"
#include "ed/state.h"
#include "ed/trade.h"

namespace ostrevane::ed {

namespace {

using std::chrono::seconds;

// controllerFor uses only the first row whose part the lower-cased name holds, so the row order
// decides ties; for example "class3" gives 510 s.
struct lifeRow {
  std::string_view part;  // the name contains it
  base::Duration life;
};
constexpr std::array<lifeRow, 5> kCollectorLife{{
    {"class1", seconds(300)},
    {"class2", seconds(600)},
    {"class3", seconds(510)},
    {"class4", seconds(420)},
    {"class5", seconds(720)},
}};

// The part includes the underscore that follows the size in the name; the first matching row sets
// MaxActive.
struct maxActiveRow {
  std::string_view part;  // the name contains it with "_" after it
  int64_t limpets;
};
constexpr std::array<maxActiveRow, 4> kCollectorMaxActive{{
    {"size1_", 1},
    {"size3_", 2},
    {"size5_", 3},
    {"size7_", 4},
}};

// Only a class5 mining multi-limpet controller gets this life; any other mining multi-limpet
// controller has none known.
constexpr base::Duration kMiningControllerLife = seconds(900);
// A universal controller gets only this limit, so its life stays zero and ActiveCollectors falls
// back to kUnknownCollectorLife.
constexpr int64_t kUniversalMaxActive = 8;

constexpr std::string_view kCollectorController = "dronecontrol_collection_";
constexpr std::string_view kMiningMultiController = "multidronecontrol_mining";
constexpr std::string_view kUniversalController = "multidronecontrol_universal";

bool holds(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// How far a fitted controller's figures can be trusted for collectors: one with a known
// life or limit before one with neither, a dedicated collector controller before a
// multi-limpet one.
int collectorStanding(const Controller& c) {
  // Standing ranges from 0 to 3. For example, a collector controller with a known life scores 3,
  // and a mining multi-limpet controller that is not class5 scores 0.
  const bool known = c.Life > base::Duration::zero() || c.MaxActive > 0;
  return (known ? 2 : 0) + (holds(c.Item, kCollectorController) ? 1 : 0);
}

void loadout(State& s, const ev& e) {
  // The reset means a loadout with no controller leaves Item empty, Life zero and MaxActive 0.
  s.Collector = Controller();
  // Starting below every possible standing lets the first controller found win even at standing 0.
  int standing = -1;
  std::string lowered;
  for (const moduleRef& m : e.Modules) {
    // The game writes module names in lower case already; only others are mapped.
    std::string_view item = m.Item;
    // The name is copied and lowered only when it has an upper-case ASCII or non-ASCII byte;
    // lowered lives outside the loop so that the view item keeps into it stays valid.
    if (std::any_of(item.begin(), item.end(), [](char c) {
          return (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
        })) {
      lowered = base::ToLower(m.Item);
      item = lowered;
    }
    if (holds(item, kCollectorController) || holds(item, kMiningMultiController) ||
        holds(item, kUniversalController)) {
      // Among controllers of equal standing the last one fitted decides.
      Controller c = controllerFor(item);
      // Because the test is >=, a later controller of equal standing replaces an earlier one.
      if (const int st = collectorStanding(c); st >= standing) {
        standing = st;
        s.Collector = std::move(c);
      }
    }
  }
}

void launch(State& s, const ev& e) {
  // Only a collection launch is timed. A prospector launch just keeps the session alive, and any
  // other type is ignored.
  if (e.Type == "Collection") {
    miningSession(s, e.Timestamp).launches.push_back(e.Timestamp);
  } else if (e.Type == "Prospector") {
    miningSession(s, e.Timestamp);
  }
}

void refined(State& s, const ev& e) {
  Mining& m = miningSession(s, e.Timestamp);
  std::string key = CommodityKey(e.Type);
  // The map entry is made on a commodity's first ton, and its label is set then and never updated.
  std::unique_ptr<Refined>& r = m.Refined[key];
  if (!r) {
    r = std::make_unique<Refined>();
    r->Label = commodityLabel(e.TypeLoc, key);
    r->Key = std::move(key);
  }
  // Each MiningRefined event counts as one ton.
  ++r->Tons;
  r->Last = e.Timestamp;
}

// A cracked asteroid records nothing and only extends the session.
void cracked(State& s, const ev& e) { miningSession(s, e.Timestamp); }

void prospected(State& s, const ev& e) {
  Mining& m = miningSession(s, e.Timestamp);
  auto p = std::make_unique<Prospect>();
  p->Content = contentLevel(e.Content, e.ContentLoc);
  p->Remaining = e.Remaining;
  p->At = e.Timestamp;
  for (const nameCount& mat : e.Materials) {
    ProspectMat& pm = p->Materials.emplace_back();
    pm.Key = CommodityKey(mat.Name);
    pm.Label = commodityLabel(mat.NameLoc, pm.Key);
    pm.Pct = mat.Proportion;
  }
  // Equal shares by label, so that the order never depends on the journal's.
  std::sort(p->Materials.begin(), p->Materials.end(), [](const ProspectMat& a, const ProspectMat& b) {
    // Sorts by Pct descending, then Label and Key ascending. For example, Silver 40, Gold 30,
    // Platinum 30 becomes Silver, Gold, Platinum.
    return std::tie(b.Pct, a.Label, a.Key) < std::tie(a.Pct, b.Label, b.Key);
  });
  if (!e.MotherlodeMat.empty()) p->Motherlode = commodityLabel(e.MotherlodeLoc, CommodityKey(e.MotherlodeMat));
  // The new prospect replaces the previous one, so only the latest asteroid is kept.
  m.Prospect = std::move(p);
}

constexpr namedStep kSteps[] = {
    {"Loadout", loadout},
    {"LaunchDrone", launch},
    {"MiningRefined", refined},
    {"AsteroidCracked", cracked},
    {"ProspectedAsteroid", prospected},
};

}  // namespace

std::vector<Refined> RefinedList(const Mining& m) {
  std::vector<Refined> list;
  list.reserve(m.Refined.size());
  // The map owns its records through unique_ptr, so the returned list holds copies.
  for (const auto& [key, r] : m.Refined) list.push_back(*r);
  std::sort(list.begin(), list.end(), [](const Refined& a, const Refined& b) {
    return std::tie(b.Tons, a.Label, a.Key) < std::tie(a.Tons, b.Label, b.Key);
  });
  return list;
}

int64_t TonsRefined(const Mining& m) {
  int64_t tons = 0;
  for (const auto& [key, r] : m.Refined) tons += r->Tons;
  return tons;
}

bool MiningActive(const State& s, base::Time now) {
  // The test is strict, so a session is inactive exactly kMiningSessionGap after Last.
  // miningSession, however, still continues it for an event at exactly that gap.
  return s.Mining && now.Sub(s.Mining->Last) < kMiningSessionGap;
}

std::vector<base::Duration> ActiveCollectors(State& s, base::Time now) {
  if (!s.Mining) return {};
  const Controller& c = s.Collector;
  base::Duration life = c.Life > base::Duration::zero() ? c.Life : kUnknownCollectorLife;
  std::vector<base::Time>& launches = s.Mining->launches;
  // A launch is forgotten once its age reaches the life. With a 510 s life, a launch 510 s ago is
  // dropped.
  std::erase_if(launches, [&](base::Time l) { return now.Sub(l) >= life; });

  std::vector<base::Duration> timers;
  timers.reserve(launches.size());
  // Beyond the controller's limit the oldest launches count as replaced.
  std::size_t first = 0;
  // With MaxActive 2 and three stored launches, oldest first, first becomes 1 and only the two
  // newest get timers. The oldest stays stored until it expires.
  if (c.MaxActive > 0 && launches.size() > static_cast<std::size_t>(c.MaxActive)) {
    first = launches.size() - static_cast<std::size_t>(c.MaxActive);
  }
  for (std::size_t i = first; i < launches.size(); ++i) {
    base::Duration age = now.Sub(launches[i]);
    // Either form sorts the oldest launch first: least time left, or the most negative negated
    // age.
    timers.push_back(c.Life > base::Duration::zero() ? c.Life - age : -age);
  }
  std::sort(timers.begin(), timers.end());
  return timers;
}

Mining& miningSession(State& s, base::Time t) {
  // A new session drops the refined tons, the prospect and the launches of the old one.
  if (!s.Mining || t.Sub(s.Mining->Last) > kMiningSessionGap) {
    s.Mining = std::make_unique<Mining>();
    s.Mining->Start = t;
  }
  s.Mining->Last = t;
  return *s.Mining;
}

Controller controllerFor(std::string_view moduleName) {
  Controller c;
  c.Item = base::ToLower(moduleName);
  // For a collector controller, life and limit are matched independently, each by its first table
  // row found in the name.
  if (holds(c.Item, kCollectorController)) {
    for (const lifeRow& row : kCollectorLife) {
      if (holds(c.Item, row.part)) {
        c.Life = row.life;
        break;
      }
    }
    for (const maxActiveRow& row : kCollectorMaxActive) {
      if (holds(c.Item, row.part)) {
        c.MaxActive = row.limpets;
        break;
      }
    }
  } else if (holds(c.Item, kMiningMultiController) && holds(c.Item, "class5")) {
    c.Life = kMiningControllerLife;
  } else if (holds(c.Item, kUniversalController)) {
    c.MaxActive = kUniversalMaxActive;
  }
  return c;
}

std::string contentLevel(std::string_view content, std::string_view localised) {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kLevels{{
      {"High", "HIGH"},
      {"Medium", "MEDIUM"},
      {"Low", "LOW"},
  }};
  for (const auto& [level, upper] : kLevels) {
    // The match is case-sensitive, and High is tried before Medium and Low in both texts.
    if (holds(content, level) || holds(localised, level)) return std::string(upper);
  }
  return {};
}

void applyMining(State& s, const ev& e) { runStep(kSteps, s, e); }

}  // namespace ostrevane::ed
