/*
 * Maps the loader's own start-up error codes to fixed English texts; any other code gets an empty
 * view, so callers can fall back to another source.
 */
#include "openvr_loader/init_errors.h"

namespace ostrevane::openvr_loader {

std::string_view ownInitErrorDescription(std::int32_t code) {
  switch (code) {
    case kInitNone: return "No error";
    case kInstallationNotFound: return "SteamVR installation not found";
    case kInstallationCorrupt: return "SteamVR installation corrupt";
    case kClientLibraryNotFound: return "SteamVR client library not found";
    case kFactoryNotFound: return "SteamVR client library has no factory function";
    case kInterfaceNotFound: return "SteamVR client interface not found";
    case kNotInitialised: return "OpenVR is not initialised";
    case kPathRegistryNotFound: return "OpenVR path registry not found";
    // Codes raised only by the runtime land here.
    default: return {};
  }
}

}  // namespace ostrevane::openvr_loader
