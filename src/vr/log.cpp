#include "vr/log.h"

#include <mutex>
#include <string>
#include <system_error>

#include "base/files.h"
#include "base/folders.h"
#include "base/time.h"

namespace ostrevane::vr {
namespace {

// Two tasks that both see a large log would otherwise both rename it, the
// second moving a fresh small log over the history in "vr.log.old".
std::mutex rotateMu;

void rotateIfLarge(const std::filesystem::path& path) {
  std::lock_guard lock(rotateMu);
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
  rotateIfLarge(path);
  std::string line = base::FormatLocalDateTime(base::Now());
  line += "  ";
  line += text;
  line += "\r\n";
  base::AppendToFile(path, line);
}

}  // namespace ostrevane::vr
