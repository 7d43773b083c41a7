/*
 * Matches an executable name against vrserver.exe, folding only ASCII capitals to lower case
 * before comparing each byte.
 */
#include "vr/steamvr_process.h"

namespace ostrevane::vr {

bool isSteamVRServer(std::string_view exeName) {
  constexpr std::string_view kServer = "vrserver.exe";
  if (exeName.size() != kServer.size()) return false;
  for (std::size_t i = 0; i < kServer.size(); ++i) {
    char c = exeName[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kServer[i]) return false;
  }
  return true;
}

}  // namespace ostrevane::vr
