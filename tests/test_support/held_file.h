#pragma once
// Holds a file so that this thread cannot open it, as a sync tool or a virus scanner holds
// one for a moment: on Windows open without sharing; elsewhere without permissions, read as
// another user when the tests run as root. Released (readable again) at the end.

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/fsuid.h>
#include <unistd.h>
#endif

namespace ostrevane::test_support {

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

}  // namespace ostrevane::test_support
