/*
 * Turns a Status.json text into a Status and decides whether the change is worth a new Version.
 * decodeStatus rejects the text when a field is malformed or the timestamp is missing. ApplyStatus
 * always stores the newest snapshot. It raises Version and StatusVersion together, and only when
 * matters finds a difference, so GameRevision is unaffected by status snapshots.
 */
#include "ed/status.h"

#include <cmath>
#include <expected>
#include <optional>
#include <vector>

#include "base/json.h"
#include "ed/exobiology.h"
#include "ed/jsonread.h"
#include "ed/padding.h"
#include "ed/state.h"

namespace ostrevane::ed {

namespace json = base::json;

namespace {

// A smaller drift, such as 31.98 to 32.01 tons (0.03), raises no Version.
constexpr double kFuelStep = 0.05;  // tons of fuel that count as a change
constexpr int64_t kSamplesPerAnalysis = 3;

// Decodes a status snapshot; nullopt when it does not decode.
std::optional<Status> decodeStatus(std::string_view content) {
  std::expected<json::Document, std::string> doc = json::Parse(skipPadding(content));
  if (!doc) return std::nullopt;
  json::Fields f(doc->root());
  Status st;
  // Kept optional so that a snapshot carrying only one of the two leaves HasLatLon false.
  std::optional<double> lat, lon;
  std::vector<int64_t> pips;
  // These values and pips are read but not kept in the Status.
  double reservoir = 0, cargo = 0, altitude = 0, heading = 0;
  f.Bind("Flags", st.Flags).Bind("Flags2", st.Flags2);
  f.Object("Fuel", [&](json::Fields& fuel) {
    fuel.Bind("FuelMain", st.Fuel).Bind("FuelReservoir", reservoir);
  });
  f.Bind("Latitude", lat).Bind("Longitude", lon);
  f.Bind("BodyName", st.Body).Bind("PlanetRadius", st.Radius);
  f.Bind("Balance", st.Balance).Bind("GuiFocus", st.GuiFocus);
  f.Object("Destination", [&](json::Fields& dest) { dest.Bind("Name", st.Destination); });
  f.Bind("Pips", pips).Bind("Cargo", cargo).Bind("Altitude", altitude).Bind("Heading", heading);
  if (!f.ok() || !readTime(f.Get("timestamp"), st.At)) return std::nullopt;
  st.HasFuel = f.Has("Fuel");
  // A snapshot without Fuel reports 0 tons, and a later one carrying Fuel differs through HasFuel.
  if (!st.HasFuel) st.Fuel = 0;
  if (lat && lon) {
    st.Lat = *lat;
    st.Lon = *lon;
    st.HasLatLon = true;
  }
  return st;
}

// An organism counts as being sampled until it has three samples; without a Bio, nothing is being
// sampled.
bool sampling(const State& s) { return s.Bio && s.Bio->Samples < kSamplesPerAnalysis; }

bool matters(const State& s, const Status& old, const Status& now) {
  if (now.Flags != old.Flags || now.Flags2 != old.Flags2) return true;
  if (now.Destination != old.Destination || now.GuiFocus != old.GuiFocus || now.Body != old.Body)
    return true;
  if (now.Balance != old.Balance || now.HasFuel != old.HasFuel) return true;
  if (std::fabs(now.Fuel - old.Fuel) >= kFuelStep) return true;
  // The position on the body counts only while an organism is being sampled.
  return sampling(s) && (now.Lat != old.Lat || now.Lon != old.Lon);
}

}  // namespace

bool ApplyStatus(State& s, std::string_view content) {
  std::optional<Status> st = decodeStatus(content);
  if (!st) return false;
  bool changed = matters(s, s.Status, *st);
  // The snapshot is stored even when nothing mattered, so comparisons run against the latest one,
  // and fuel must move by kFuelStep between two snapshots to count.
  s.Status = std::move(*st);
  if (changed) {
    ++s.Version;
    ++s.StatusVersion;
  }
  return changed;
}

}  // namespace ostrevane::ed
