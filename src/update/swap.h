#pragma once
// Putting a finished download in place of the running executable, starting it,
// and the new process's first steps. Beside the executable lie its name plus
// ".download" (the new version while it downloads) and plus ".old" (the previous
// version, from a swap until the next start removes it).

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "update/process.h"

namespace ostrevane::update {

inline constexpr int kRenameTries = 8;
inline constexpr std::chrono::milliseconds kRenamePause{300};
inline constexpr int kRemoveOldTries = 20;
inline constexpr std::chrono::milliseconds kRemoveOldPause{1000};
inline constexpr std::chrono::milliseconds kOldProcessWait{15000};

// The running executable, or "can't find where this app is running from".
[[nodiscard]] std::expected<std::filesystem::path, std::string> Executable(ProcessOps& ops);

// Moves the executable aside to ".old", the download into its place, and starts
// it with "--after-update" and this process's identifier; the caller then ends
// its process. On failure a runnable executable is left under the executable's
// name whenever it can be put back, and the error says what happened.
[[nodiscard]] std::expected<void, std::string> SwapAndRestart(ProcessOps& ops);
[[nodiscard]] std::expected<void, std::string> SwapAndRestart();

// Run at every start with the arguments after the program's path: waits (at most
// 15 s) for the process named after each "--after-update", then removes ".old" in
// the background. Gives whether the switch with a following argument was there.
bool AfterUpdate(std::span<const std::string> args, std::shared_ptr<ProcessOps> ops = SystemProcess());

// Removes the previous version: up to 20 tries a second apart, ending as soon
// as it is gone. AfterUpdate runs this on its background task.
void RemovePrevious(ProcessOps& ops, const std::filesystem::path& old);

}  // namespace ostrevane::update
