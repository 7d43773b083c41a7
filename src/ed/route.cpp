/*
 * Decodes a plotted route into State.Route and works out which hops are still ahead. ApplyNavRoute
 * replaces the route only when every hop decodes, fills an empty star class of the current system
 * and raises Version. RemainingRoute finds the current system on the route by address or by name.
 */
#include "ed/route.h"

#include <expected>

#include "base/json.h"
#include "base/unicase.h"
#include "ed/jsonread.h"
#include "ed/padding.h"
#include "ed/state.h"

namespace ostrevane::ed {

namespace json = base::json;

bool ApplyNavRoute(State& s, std::string_view content) {
  std::expected<json::Document, std::string> doc = json::Parse(skipPadding(content));
  if (!doc) return false;
  json::Fields f(doc->root());
  std::vector<Hop> hops;
  f.Each("Route", [&](json::Value item) {
    Hop& hop = hops.emplace_back();
    json::Fields h(item);
    h.Bind("StarSystem", hop.Name).Bind("SystemAddress", hop.Addr).Bind("StarClass", hop.StarClass);
    return readVec3(h.Get("StarPos"), hop.Pos) && h.ok();
  });
  // A single malformed hop fails the whole text, and the old route stays.
  if (!f.ok()) return false;

  s.Route = std::move(hops);
  // Only an empty star class is filled, taken from the first hop whose name matches without regard
  // to case.
  if (s.Sys && s.Sys->StarClass.empty() && !s.Route.empty()) {
    for (const Hop& hop : s.Route) {
      if (base::EqualFold(hop.Name, s.Sys->Name)) {
        s.Sys->StarClass = hop.StarClass;
        break;
      }
    }
  }
  ++s.Version;
  return true;
}

std::vector<Hop> RemainingRoute(const State& s) {
  if (s.Route.empty()) return {};
  if (!s.Sys) return std::vector<Hop>(s.Route.begin() + 1, s.Route.end());
  for (auto it = s.Route.begin(); it != s.Route.end(); ++it) {
    // Address 0 never matches by itself, so the name, compared without regard to case, is the
    // fallback.
    bool here = (it->Addr != 0 && it->Addr == s.Sys->Addr) || base::EqualFold(it->Name, s.Sys->Name);
    if (here) return std::vector<Hop>(it + 1, s.Route.end());
  }
  return {};
}

void clearRoute(State& s, const ev&) { s.Route.clear(); }

}  // namespace ostrevane::ed
