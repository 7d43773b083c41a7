#pragma once
// The operating system's side of replacing and restarting the executable,
// behind one small interface so the swap can be tested with a fake.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace ostrevane::update {

enum class Removal { Removed, Missing, Failed };

class ProcessOps {
 public:
  virtual ~ProcessOps() = default;

  // The running executable's path with symbolic links resolved; none when
  // either step fails.
  virtual std::optional<std::filesystem::path> Executable() = 0;
  virtual Removal Remove(const std::filesystem::path& file) = 0;
  // Renames from to to, replacing a file of that name.
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // Starts exe with the arguments (UTF-8) and does not wait for it.
  virtual bool Start(const std::filesystem::path& exe, std::span<const std::string> args) = 0;
  virtual std::uint32_t ProcessId() = 0;
  // Waits until process pid has ended, at most limit; returns at once when it
  // cannot be opened.
  virtual void WaitForExit(std::uint32_t pid, std::chrono::milliseconds limit) = 0;
  virtual void Pause(std::chrono::milliseconds duration) = 0;
};

// The real operations of this platform.
std::shared_ptr<ProcessOps> SystemProcess();

}  // namespace ostrevane::update
