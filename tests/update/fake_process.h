#pragma once
// A stand-in for the operating system's process operations: files are names
// with contents in memory, renames and removals can be told to fail, and every
// call is recorded.

#include <chrono>
#include <climits>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "update/process.h"

namespace ostrevane::update::test {

class FakeProcess : public ProcessOps {
 public:
  static constexpr int kAlways = INT_MAX;

  // Set up before use; guarded by mu once tasks run.
  std::optional<std::filesystem::path> exe = std::filesystem::path("app") / "OstrevaneVR.exe";
  std::map<std::string, std::string> files;                          // generic path -> content
  std::map<std::pair<std::string, std::string>, int> renameFailures;  // failures left per from/to
  std::vector<Removal> removals;  // scripted answers for Remove, in order; then the files decide
  bool startFails = false;

  // Recorded:
  std::vector<std::string> started;  // "path arg arg"
  std::vector<std::pair<std::uint32_t, std::chrono::milliseconds>> waits;
  std::vector<std::string> removed;  // every Remove call's path
  std::chrono::milliseconds paused{0};
  int pauses = 0;
  std::map<std::pair<std::string, std::string>, int> renameTries;

  std::string path(std::string_view suffix = "") const { return exe->generic_string() + std::string(suffix); }

  std::optional<std::filesystem::path> Executable() override {
    std::lock_guard lock(mu);
    return exe;
  }

  Removal Remove(const std::filesystem::path& file) override {
    std::lock_guard lock(mu);
    removed.push_back(file.generic_string());
    cv.notify_all();
    if (removed.size() <= removals.size()) return removals[removed.size() - 1];
    return files.erase(file.generic_string()) ? Removal::Removed : Removal::Missing;
  }

  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    std::lock_guard lock(mu);
    auto key = std::pair(from.generic_string(), to.generic_string());
    ++renameTries[key];
    if (int& left = renameFailures[key]; left > 0) {
      if (left != kAlways) --left;
      return false;
    }
    auto it = files.find(key.first);
    if (it == files.end()) return false;
    std::string content = std::move(it->second);
    files.erase(it);
    files[key.second] = std::move(content);
    return true;
  }

  bool Start(const std::filesystem::path& program, std::span<const std::string> args) override {
    std::lock_guard lock(mu);
    if (startFails || !files.contains(program.generic_string())) return false;
    std::string line = program.generic_string();
    for (const std::string& a : args) line += " " + a;
    started.push_back(line);
    return true;
  }

  std::uint32_t ProcessId() override { return 4242; }

  void WaitForExit(std::uint32_t pid, std::chrono::milliseconds limit) override {
    std::lock_guard lock(mu);
    waits.emplace_back(pid, limit);
  }

  void Pause(std::chrono::milliseconds duration) override {
    std::lock_guard lock(mu);
    paused += duration;
    ++pauses;
  }

  // Waits (at most 10 s) until Remove has been called n times.
  bool waitForRemovals(std::size_t n) {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, std::chrono::seconds(10), [&] { return removed.size() >= n; });
  }

  std::mutex mu;
  std::condition_variable cv;
};

}  // namespace ostrevane::update::test
