#include "vr/log.h"

#include <mutex>
#include <string>
#include <system_error>

#include "base/files.h"
#include "base/folders.h"
#include "base/time.h"

namespace ostrevane::vr {
namespace {

// Lines are written one at a time, each task's rotation and append together. Under
// Wine an append through a handle of its own writes at the size it has just read, so
// two tasks appending at once write at one place and one line is lost; and two tasks
// that both see a large log would both rename it, the second moving a fresh small
// log over the history in "vr.log.old".
std::mutex logMu;

void rotateIfLarge(const std::filesystem::path& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec || size <= kLogRotateBytes) return;
  base::RenameOver(path, base::WithSuffix(path, ".old"));  // a failure leaves the large file
}

}  // namespace

std::filesystem::path logPath() {
  std::filesystem::path dir = base::UserCacheDir().value_or(base::TempDir()) / "Ostrevane";
  base::MakeDirs(dir);
  return dir / "vr.log";
}

void vrLog(std::string_view text) {
  std::filesystem::path path = logPath();
  std::lock_guard lock(logMu);
  rotateIfLarge(path);
  std::string line = base::FormatLocalDateTime(base::Now());
  line += "  ";
  line += text;
  line += "\r\n";
  base::AppendToFile(path, line);
}

}  // namespace ostrevane::vr
