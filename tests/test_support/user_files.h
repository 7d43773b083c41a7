#pragma once
// For tests of the files a user may edit by hand (base/user_files.h): a file held so that
// it cannot be opened, the log's lines about kept files, and the names in a folder.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/files.h"
#include "base/user_files.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/fsuid.h>
#include <unistd.h>
#endif

namespace ostrevane::test_support {

// Holds a file so that this thread cannot open it, as a sync tool or a virus scanner holds
// one for a moment: on Windows open without sharing; elsewhere without permissions, read as
// another user when the tests run as root. Released (readable again) at the end.
class HeldFile {
 public:
  explicit HeldFile(const std::filesystem::path& path) : path_(path) {
#ifdef _WIN32
    handle_ = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
#else
    std::filesystem::permissions(path, std::filesystem::perms::none);
    if (::geteuid() == 0) ::setfsuid(kNobody);
#endif
  }
  ~HeldFile() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
#else
    if (::geteuid() == 0) ::setfsuid(0);
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms(0644), ec);
#endif
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  std::filesystem::path path_;
#ifdef _WIN32
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
  static constexpr uid_t kNobody = 65534;
#endif
};

// The log's lines about kept files while it lives.
struct KeptFileLog {
  KeptFileLog() {
    base::SetUserFileLog([this](std::string_view line) { lines.emplace_back(line); });
  }
  ~KeptFileLog() { base::SetUserFileLog({}); }
  KeptFileLog(const KeptFileLog&) = delete;
  KeptFileLog& operator=(const KeptFileLog&) = delete;

  std::vector<std::string> lines;
};

// The names of the entries in folder, sorted.
inline std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    out.push_back(base::PathToUtf8(entry.path().filename()));
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace ostrevane::test_support
