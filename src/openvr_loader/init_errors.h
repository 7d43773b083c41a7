#pragma once
// Start-up error codes that the loader itself reports, as SteamVR's clients number
// them, and their English descriptions.

#include <cstdint>
#include <string_view>

namespace ostrevane::openvr_loader {

enum InitError : std::int32_t {
  kInitNone = 0,
  kInstallationNotFound = 100,
  kInstallationCorrupt = 101,
  kClientLibraryNotFound = 102,
  kFactoryNotFound = 104,
  kInterfaceNotFound = 105,
  kNotInitialised = 109,
  kPathRegistryNotFound = 110,
};

// The loader's own description of a code; empty for a code it does not know.
std::string_view ownInitErrorDescription(std::int32_t code);

}  // namespace ostrevane::openvr_loader
