#pragma once
// The update feed: one JSON document naming the newest release of the desktop
// application and of the VR one, and the checks a release must pass before
// anything is fetched from its address.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace ostrevane::update {

struct Release {
  std::string Version;    // "version": decimal numbers separated by dots
  std::string URL;        // "url": the executable's address on the update server
  std::string SHA256;     // "sha256": 64 hexadecimal digits, either case
  std::int64_t Size = 0;  // "size": the executable's exact length in bytes
  std::string Notes;      // "notes": shown in the update question
  std::string Published;  // "published": kept as text, read by nothing

  bool operator==(const Release&) const = default;
};

struct Manifest {
  std::optional<Release> Desktop;  // "desktop"
  std::optional<Release> VR;       // "vr"

  // The entry for an application: VR for exactly "vr", otherwise Desktop.
  const std::optional<Release>& For(std::string_view app) const;
};

// Decodes the feed's bytes (one JSON document, nothing after it). Absent or null
// members leave their fields empty; other members are ignored. Any failure reads
// "the update feed isn't valid JSON".
[[nodiscard]] std::expected<Manifest, std::string> ParseManifest(std::string_view bytes);

// The first reason not to use an entry, in this order: none at all, incomplete,
// an address that does not begin with downloadPrefix (byte for byte). Success
// when none applies.
[[nodiscard]] std::expected<void, std::string> valid(const std::optional<Release>& rel,
                                                     std::string_view downloadPrefix);

}  // namespace ostrevane::update
