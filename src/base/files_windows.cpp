#include <windows.h>

#include <algorithm>

#include "base/files.h"
#include "base/files_platform.h"

namespace ostrevane::base {

bool FlushedWrite(const std::filesystem::path& file, std::string_view data) {
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  while (ok && !data.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size(), 1u << 30));
    DWORD written = 0;
    ok = WriteFile(h, data.data(), chunk, &written, nullptr) && written > 0;
    data.remove_prefix(written);
  }
  ok = ok && FlushFileBuffers(h);
  return CloseHandle(h) && ok;
}

void FlushFolder(const std::filesystem::path&) {}  // the rename goes through to the disk

bool RenameNew(const std::filesystem::path& from, const std::filesystem::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;  // refuses an existing target
}

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool AppendToFile(const std::filesystem::path& path, std::string_view data) {
  // Shared for reading, writing and deleting, so a rename by another task and
  // readers (the shell opening the log) are not blocked.
  HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
  CloseHandle(h);
  return ok && written == data.size();
}

}  // namespace ostrevane::base
