/*
 * Replaces the running executable with the downloaded one and restarts it. SwapAndRestart renames
 * the executable to its ".old" name and the ".download" file into its place, then starts the new
 * one with --after-update and this process's id. When a later step fails, it tries to put the old
 * file back. AfterUpdate, run in the new process, waits for the old process to exit and removes
 * the ".old" file on a detached thread. Renames, starts and waits all go through ProcessOps, so a
 * fake can replace the system.
 */
#include "update/swap.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <thread>

#include "base/files.h"

namespace ostrevane::update {
namespace {

// Tries the rename up to kRenameTries times, pausing after every failed try.
bool renameWithRetries(ProcessOps& ops, const std::filesystem::path& from, const std::filesystem::path& to) {
  // No pause follows the final try only when the rename succeeds; a failed last try still pauses
  // before returning false.
  for (int i = 0; i < kRenameTries; ++i) {
    if (ops.Rename(from, to)) return true;
    ops.Pause(kRenamePause);
  }
  return false;
}

std::string fileName(const std::filesystem::path& p) { return base::PathToUtf8(p.filename()); }

// The failure text once the previous version has been put back, or not.
std::string keptOrStranded(bool restored, std::string_view what, const std::filesystem::path& old) {
  if (restored) return std::string(what) + "; kept this one";
  return std::string(what) + ", and this one couldn't be put back: it is now " + fileName(old);
}

// Accepts only a whole unsigned decimal that fits in 32 bits; "12x", "-3" and "" all give none.
std::optional<std::uint32_t> processId(std::string_view text) {
  std::uint32_t pid = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), pid);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return pid;
}

}  // namespace

std::expected<std::filesystem::path, std::string> Executable(ProcessOps& ops) {
  if (auto exe = ops.Executable()) return *exe;
  return std::unexpected(std::string("can't find where this app is running from"));
}

std::expected<void, std::string> SwapAndRestart(ProcessOps& ops) {
  auto exe = Executable(ops);
  if (!exe) return std::unexpected(exe.error());
  const std::filesystem::path download = base::WithSuffix(*exe, ".download");
  const std::filesystem::path old = base::WithSuffix(*exe, ".old");

  ops.Remove(old);  // a leftover that cannot go is replaced by the rename below
  // The running file is moved aside first, so the new one can take its exact name.
  if (!renameWithRetries(ops, *exe, old)) {
    ops.Remove(download);
    // The download is discarded because the swap did not start.
    return std::unexpected("can't replace " + fileName(*exe) + " (is its folder writable?)");
  }
  if (!renameWithRetries(ops, download, *exe)) {
    // The old version is moved back into the executable's name, which the failed rename left free.
    bool restored = renameWithRetries(ops, old, *exe);
    return std::unexpected(keptOrStranded(restored, "couldn't move the new version into place", old));
  }
  // The new instance receives this process's id so it can wait for this one to end before cleaning
  // up.
  const std::string args[] = {"--after-update", std::to_string(ops.ProcessId())};
  if (!ops.Start(*exe, args)) {
    // The new file that would not start is removed so that the old one can be renamed back.
    ops.Remove(*exe);
    bool restored = renameWithRetries(ops, old, *exe);
    return std::unexpected(keptOrStranded(restored, "the new version wouldn't start", old));
  }
  return {};
}

std::expected<void, std::string> SwapAndRestart() { return SwapAndRestart(*SystemProcess()); }

bool AfterUpdate(std::span<const std::string> args, std::shared_ptr<ProcessOps> ops) {
  bool afterUpdate = false;
  // The flag only counts with a value after it, so a trailing "--after-update" is ignored.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != "--after-update") continue;
    // An unreadable id skips the wait but still reports that the process was started after an
    // update.
    if (auto pid = processId(args[i + 1])) ops->WaitForExit(*pid, kOldProcessWait);
    afterUpdate = true;
  }
  // The cleanup runs on every start, with or without the flag, so a leftover ".old" file from any
  // earlier swap is removed.
  if (auto exe = ops->Executable()) {
    // Detached on purpose: start-up goes on, and the task holds its own reference.
    std::thread([ops, old = base::WithSuffix(*exe, ".old")] { RemovePrevious(*ops, old); }).detach();
  }
  return afterUpdate;
}

void RemovePrevious(ProcessOps& ops, const std::filesystem::path& old) {
  for (int i = 0; i < kRemoveOldTries; ++i) {
    // Missing counts as done as well as Removed; only Failed tries again, pausing between tries
    // but not after the last one.
    if (ops.Remove(old) != Removal::Failed) return;
    if (i + 1 < kRemoveOldTries) ops.Pause(kRemoveOldPause);
  }
}

}  // namespace ostrevane::update
