/*
 * Sets a folder's modification time for tests. On Windows it opens the folder with backup
 * semantics and writes its last-write FILETIME; elsewhere it calls
 * std::filesystem::last_write_time.
 */
#include "ed/folder_time.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#endif

namespace ostrevane::ed::testing {

#ifdef _WIN32
void SetFolderTime(const std::filesystem::path& dir, std::filesystem::file_time_type t) {
  // A folder opens only with backup semantics.
  HANDLE h = CreateFileW(dir.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << dir;
  // 100-nanosecond intervals since 1601-01-01.
  auto since1970 = std::chrono::file_clock::to_sys(t).time_since_epoch();
  // The tick count is measured from 1970, so this adds the span from 1601 to 1970 in the same
  // 100-nanosecond units.
  auto ticks = std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10'000'000>>>(since1970).count() +
               116444736000000000LL;
  // FILETIME holds the 64-bit count as low and high 32-bit halves.
  FILETIME ft{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
  // Only the last-write time is set; the null arguments leave the creation and access times alone.
  EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &ft)) << dir;
  CloseHandle(h);
}
#else
void SetFolderTime(const std::filesystem::path& dir, std::filesystem::file_time_type t) {
  std::filesystem::last_write_time(dir, t);
}
#endif

}  // namespace ostrevane::ed::testing
