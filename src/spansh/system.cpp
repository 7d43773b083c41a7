/*
 * Summarises a Spansh system dump. Decode parses the JSON, matching keys without regard to case,
 * and binds the top-level fields. It reads each body with readBody and tallies it with count,
 * which uses terraformable and hasBio. ParseDumpDate rewrites the dump's date into RFC 3339 before
 * parsing it.
 */
#include "spansh/system.h"

#include <cstdint>
#include <string>

#include "base/json.h"
#include "base/unicase.h"

namespace ostrevane::spansh {
namespace {

namespace json = base::json;

constexpr char kUnexpected[] = "unexpected reply from Spansh";

struct Body {
  std::string type;
  std::string subType;
  std::string terraformingState;
  bool isLandable = false;
  json::Value signals;  // read by hasBio
};

bool terraformable(const Body& body) {
  // An empty state or one starting with "not" (e.g. "Not terraformable") counts as no. Any other
  // text, such as "Terraformed", counts as yes.
  return !body.terraformingState.empty() && !base::ToLower(body.terraformingState).starts_with("not");
}

// A non-empty "genuses" list, or a "Biological" signal with a count above 0. A value that
// is absent, null or not of that shape has none.
bool hasBio(json::Value signals) {
  if (signals.IsNull()) return false;
  json::Fields f(signals, json::Keys::Fold);
  std::size_t genuses = 0;
  // Each element of "genuses" adds one, whatever its content.
  f.Each("genuses", [&](json::Value) { ++genuses; });
  bool biological = false;
  if (json::Value counts = f.Get("signals"); !counts.IsNull()) {
    // A "signals" value that is not an object, or a count that does not read as an integer, rules
    // out biology even when genuses are listed.
    if (counts.kind() != json::Kind::Object) return false;
    for (const json::Member& m : counts.members()) {
      std::int64_t n = 0;
      if (!json::Read(m.value, n)) return false;
      if (m.key.find("Biological") != std::string_view::npos && n > 0) biological = true;
    }
  }
  // A field of the wrong shape makes f.ok() false, which also means no biology.
  return f.ok() && (genuses > 0 || biological);
}

// The classes are checked in order and only one applies. Earth-like and ammonia worlds never reach
// a terraformable check, while a water world adds to both WW and Terraform. Landable and Bio are
// counted for every body, stars included.
void count(System& sys, const Body& body) {
  const std::string sub = base::ToLower(body.subType);
  if (base::EqualFold(body.type, "Star")) {
    ++sys.Stars;
  } else if (sub.find("earth-like") != std::string::npos) {
    ++sys.ELW;
  } else if (sub.find("water world") != std::string::npos) {
    ++sys.WW;
    if (terraformable(body)) ++sys.Terraform;
  } else if (sub.find("ammonia world") != std::string::npos) {
    ++sys.AW;
  } else if (terraformable(body)) {
    ++sys.Terraform;
  }
  if (body.isLandable) ++sys.Landable;
  if (hasBio(body.signals)) ++sys.Bio;
}

bool readBody(json::Value v, Body& body) {
  json::Fields f(v, json::Keys::Fold);
  f.Bind("type", body.type)
      .Bind("subType", body.subType)
      .Bind("terraformingState", body.terraformingState)
      .Bind("isLandable", body.isLandable);
  // Kept as a raw value so that an odd shape counts as no biology instead of failing the body.
  body.signals = f.Get("signals");
  return f.ok();
}

bool isDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

base::Time ParseDumpDate(std::string_view date) {
  // "YYYY-MM-DD HH:MM:SS" is 19 characters. A shorter text, or one without 'T' or ' ' at index 10,
  // gives the zero time.
  if (date.size() < 19) return {};
  if (date[10] == 'T') {
    auto t = base::ParseRfc3339(date);
    return t ? *t : base::Time{};
  }
  if (date[10] != ' ') return {};
  // The time ends after its seconds and an optional fraction; the zone follows.
  std::size_t end = 19;
  // A fraction such as ".123" moves end from 19 to 23, and the zone then starts there.
  if (end + 1 < date.size() && (date[end] == '.' || date[end] == ',') && date[end + 1] >= '0' && date[end + 1] <= '9') {
    ++end;
    while (end < date.size() && date[end] >= '0' && date[end] <= '9') ++end;
  }
  const std::string_view zone = date.substr(end);
  std::string rfc(date.substr(0, end));
  rfc[10] = 'T';
  const bool signedZone = !zone.empty() && (zone[0] == '+' || zone[0] == '-');
  // "+07" becomes "+07:00".
  if (signedZone && zone.size() == 3 && isDigits(zone.substr(1))) {
    rfc.append(zone).append(":00");  // an hour offset alone
  } else if (zone.empty()) {
    rfc.append("Z");  // no zone: UTC
  } else if (zone == "Z" || (signedZone && zone.size() == 6 && zone[3] == ':')) {
    rfc.append(zone);
  } else {
    return {};
  }
  auto t = base::ParseRfc3339(rfc);
  return t ? *t : base::Time{};
}

std::expected<System, std::string> Decode(std::string_view body) {
  auto doc = json::Parse(body);
  if (!doc) return std::unexpected(kUnexpected);
  json::Fields reply(doc->root(), json::Keys::Fold);
  std::string error;  // read and not used
  reply.Bind("error", error);
  if (!reply.ok()) return std::unexpected(kUnexpected);
  // No "system" key means an unknown system with Known false, not an error.
  if (!reply.Has("system")) return System{};

  System sys;
  sys.Known = true;
  std::string date;
  reply.Object("system", [&](json::Fields& f) {
    f.Bind("id64", sys.ID64)
        .Bind("name", sys.Name)
        .Bind("bodyCount", sys.BodyCount)
        .Bind("population", sys.Population)
        .Bind("date", date)
        .Each("bodies", [&](json::Value v) {
          Body b;
          if (!readBody(v, b)) return false;
          // The dump lists barycentres among the bodies; "bodyCount" leaves them out.
          if (base::EqualFold(b.type, "Barycentre")) return true;
          ++sys.Bodies;
          count(sys, b);
          return true;
        });
  });
  if (!reply.ok()) return std::unexpected(kUnexpected);
  // A date that cannot be read leaves Updated at zero and does not fail the reply.
  sys.Updated = ParseDumpDate(date);
  return sys;
}

}  // namespace ostrevane::spansh
