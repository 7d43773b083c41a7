/*
 * Gives each test its own folder under the system temp directory, created when the object is made
 * and removed with all its contents when it is destroyed. Copying is deleted, so no second object
 * can remove the same folder.
 */
#pragma once
// A fresh folder for one test, removed again at its end.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace ostrevane::test_support {

class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    // A steady-clock count plus a counter shared by every TempDir in the process keeps two names
    // apart even within one clock tick.
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("ostrevane-test-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload stops a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace ostrevane::test_support
