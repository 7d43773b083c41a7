#include <string>

#include "base/files.h"
#include "base/folders.h"
#include "vr/crash_log_platform.h"
#include "vr/log.h"
#include "vr/log_time.h"
#include "vr/version.h"

namespace ostrevane::vr {

void logCrashes(std::string_view fileName) {
  auto cache = base::UserCacheDir();
  if (!cache) return;
  std::filesystem::path dir = *cache / "Ostrevane";
  base::MakeDirs(dir);
  std::string header = "\r\n==== ";
  header += kVersion;
  header += " started ";
  header += localTimeText();
  header += "\r\n";
  openCrashLog(dir / base::PathFromUtf8(fileName), header);
}

}  // namespace ostrevane::vr
