#include <string>

#include "base/files.h"
#include "base/folders.h"
#include "base/time.h"
#include "vr/crash_log_platform.h"
#include "vr/log.h"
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
  header += base::FormatLocalDateTime(base::Now());
  header += "\r\n";
  openCrashLog(dir / base::PathFromUtf8(fileName), header);
}

}  // namespace ostrevane::vr
