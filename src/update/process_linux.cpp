/*
 * The Linux ProcessOps, a single shared instance. It resolves the executable through canonical,
 * removes and renames with unlink and rename, and starts processes with posix_spawn without
 * waiting for them. WaitForExit prefers a process descriptor from pidfd_open polled with the
 * limit. Where that is unavailable it polls kill and /proc every 20 ms, treating a zombie as
 * ended.
 */
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/folders.h"
#include "update/process.h"

// The current environment, passed unchanged to the spawned process.
extern char** environ;

namespace ostrevane::update {
namespace {

// A process that has ended but not been collected by its parent still answers
// kill(pid, 0); its state letter in /proc/<pid>/stat is then Z.
bool ended(pid_t pid) {
  // ESRCH means the process is gone. Another error such as EPERM means it still exists, so reading
  // its state continues below.
  if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // An unreadable stat file is taken to mean the process has ended.
  if (!std::getline(stat, line)) return true;
  // The state letter follows the last ')', because the command name in parentheses may itself
  // contain ')' or spaces; for example, in "12 (a b) Z", ')' is at index 7 and index 9 holds 'Z'.
  std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

class LinuxProcess final : public ProcessOps {
 public:
  std::optional<std::filesystem::path> Executable() override {
    auto exe = base::ExecutablePath();
    if (!exe) return std::nullopt;
    std::error_code ec;
    // canonical resolves every symbolic link along the path; any error gives none.
    auto resolved = std::filesystem::canonical(*exe, ec);
    if (ec) return std::nullopt;
    return resolved;
  }

  Removal Remove(const std::filesystem::path& file) override {
    if (::unlink(file.c_str()) == 0) return Removal::Removed;
    return errno == ENOENT ? Removal::Missing : Removal::Failed;
  }

  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return ::rename(from.c_str(), to.c_str()) == 0;
  }

  bool Start(const std::filesystem::path& exe, std::span<const std::string> args) override {
    // argv[0] is the executable's own path, followed by the given arguments.
    std::vector<std::string> owned{exe.string()};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers point into owned, which must outlive the posix_spawn call.
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The child's pid is not kept; success only means the process was spawned.
    return ::posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
  }

  std::uint32_t ProcessId() override { return static_cast<std::uint32_t>(::getpid()); }

  void WaitForExit(std::uint32_t pid, std::chrono::milliseconds limit) override {
    auto id = static_cast<pid_t>(pid);
    // Zero and negative ids are rejected because kill would otherwise address process groups.
    if (id <= 0) return;
#ifdef SYS_pidfd_open
    // The descriptor becomes readable when the process exits, so poll returns either then or at
    // the limit, retrying after signals.
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, id, 0));
    if (fd >= 0) {
      pollfd p{fd, POLLIN, 0};
      int rc;
      do {
        rc = ::poll(&p, 1, static_cast<int>(limit.count()));
      } while (rc < 0 && errno == EINTR);
      ::close(fd);
      return;
    }
    // pidfd_open failing with ESRCH means the process has already ended.
    if (errno == ESRCH) return;  // no such process
#endif
    // Without process descriptors: look every 20 ms.
    auto deadline = std::chrono::steady_clock::now() + limit;
    if (::kill(id, 0) != 0 && errno == ESRCH) return;
    // The deadline is checked after each look, so the wait can exceed limit by up to one 20 ms
    // sleep.
    while (!ended(id) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  void Pause(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

std::shared_ptr<ProcessOps> SystemProcess() {
  // Created once on first call; every caller shares the same object.
  static const std::shared_ptr<ProcessOps> process = std::make_shared<LinuxProcess>();
  return process;
}

}  // namespace ostrevane::update
