/*
 * Parses the update feed's JSON into a Manifest by binding each release object's members to
 * Release fields, and decides which releases are usable. Any parse or binding failure gives one
 * fixed message.
 */
#include "update/release.h"

#include "base/json.h"

namespace ostrevane::update {
namespace json = base::json;
namespace {

constexpr std::string_view kNotJson = "the update feed isn't valid JSON";

void bindRelease(json::Fields& f, Release& rel) {
  f.Bind("version", rel.Version)
      .Bind("url", rel.URL)
      .Bind("sha256", rel.SHA256)
      .Bind("size", rel.Size)
      .Bind("notes", rel.Notes)
      .Bind("published", rel.Published);
}

}  // namespace

// Only the exact, case-sensitive string "vr" selects VR; any other name, including an empty one,
// gets Desktop.
const std::optional<Release>& Manifest::For(std::string_view app) const { return app == "vr" ? VR : Desktop; }

std::expected<Manifest, std::string> ParseManifest(std::string_view bytes) {
  auto doc = json::Parse(bytes);
  if (!doc) return std::unexpected(std::string(kNotJson));
  Manifest m;
  json::Fields f(doc->root(), json::Keys::Fold);
  f.Object("desktop", [&](json::Fields& r) { bindRelease(r, m.Desktop.emplace()); });
  f.Object("vr", [&](json::Fields& r) { bindRelease(r, m.VR.emplace()); });
  // Binding errors, such as a member of the wrong type, give the same message as a syntax error.
  if (!f.ok()) return std::unexpected(std::string(kNotJson));
  return m;
}

std::expected<void, std::string> valid(const std::optional<Release>& rel, std::string_view downloadPrefix) {
  if (!rel) return std::unexpected(std::string("the update feed has no entry for this app"));
  // For example, a 63-character digest, a size of 0 or an empty version each count as incomplete.
  if (rel->Version.empty() || rel->Size <= 0 || rel->SHA256.size() != 64)
    return std::unexpected(std::string("the update feed is incomplete"));
  if (!rel->URL.starts_with(downloadPrefix))
    return std::unexpected(std::string("the update feed points somewhere unexpected; ignoring it"));
  return {};
}

}  // namespace ostrevane::update
