/*
 * Sets up the crash log: logCrashes builds a header with the version and start time and hands a
 * file in the per-user cache folder to the platform's openCrashLog. writeTerminateReason is shared
 * by both platforms' terminate handlers.
 */
#include <exception>
#include <string>

#include "base/files.h"
#include "base/folders.h"
#include "base/time.h"
#include "vr/crash_log_platform.h"
#include "vr/log.h"
#include "vr/version.h"

namespace ostrevane::vr {

void writeTerminateReason(void (*write)(const char*), const char* lineEnd) {
  write("terminate called");
  // Rethrowing and catching shows whether the exception in flight is a std::exception with a
  // message.
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      write(" after an unhandled exception: ");
      write(ex.what());
    } catch (...) {
      write(" after an unhandled exception");
    }
  }
  write(lineEnd);
}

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
