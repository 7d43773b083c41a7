/*
 * The Windows ProcessOps, a single shared instance. It resolves the executable through its final
 * path with the "\\?\" prefix removed, maps delete errors to Removal, renames with replacement,
 * and starts processes with CreateProcessW, closing the returned handles at once. WaitForExit
 * waits on a SYNCHRONIZE handle for at most the limit.
 */
#include <windows.h>

#include <string>
#include <thread>

#include "base/command_line.h"
#include "base/folders.h"
#include "base/utf.h"
#include "update/process.h"

namespace ostrevane::update {
namespace {

// The final path of an open file, links resolved, without the "\\?\" form.
std::optional<std::filesystem::path> finalPath(const std::filesystem::path& file) {
  // Access 0 with every sharing flag lets even the running, locked executable be opened just to
  // ask for its path. FILE_FLAG_BACKUP_SEMANTICS also allows directories.
  HANDLE h = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring buf(512, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), FILE_NAME_NORMALIZED);
  // When the buffer is too small, the call returns the size needed including the terminator; for
  // example, a 700-character path returns 701, the buffer grows to 702, and the second call
  // returns 700.
  if (n >= buf.size()) {
    buf.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, buf.data(), static_cast<DWORD>(buf.size()), FILE_NAME_NORMALIZED);
  }
  CloseHandle(h);
  if (n == 0 || n >= buf.size()) return std::nullopt;
  buf.resize(n);
  // "\\?\UNC\srv\share\a" becomes "\\srv\share\a", and "\\?\C:\a" becomes "C:\a".
  if (buf.starts_with(L"\\\\?\\UNC\\"))
    buf = L"\\\\" + buf.substr(8);
  else if (buf.starts_with(L"\\\\?\\"))
    buf = buf.substr(4);
  return std::filesystem::path(buf);
}

class WindowsProcess final : public ProcessOps {
 public:
  std::optional<std::filesystem::path> Executable() override {
    auto exe = base::ExecutablePath();  // GetModuleFileNameW
    if (!exe) return std::nullopt;
    return finalPath(*exe);
  }

  Removal Remove(const std::filesystem::path& file) override {
    if (DeleteFileW(file.c_str())) return Removal::Removed;
    DWORD err = GetLastError();
    // A missing file or a missing folder both count as already gone; any other error is a failure.
    return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? Removal::Missing : Removal::Failed;
  }

  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    // MOVEFILE_REPLACE_EXISTING lets the rename overwrite an existing target.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  }

  bool Start(const std::filesystem::path& exe, std::span<const std::string> args) override {
    // The whole command line goes in one string with the executable first, converted to UTF-16 for
    // CreateProcessW.
    std::wstring line = base::Widen(base::CommandLine(base::Narrow(exe.native()), args));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // lpCommandLine must be writable, hence line.data() on a local copy.
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
      return false;
    // Both handles are closed at once; the new process runs on without this one holding it.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
  }

  std::uint32_t ProcessId() override { return GetCurrentProcessId(); }

  void WaitForExit(std::uint32_t pid, std::chrono::milliseconds limit) override {
    // OpenProcess fails for an id that no longer exists, which ends the wait immediately.
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!h) return;
    WaitForSingleObject(h, static_cast<DWORD>(limit.count()));
    CloseHandle(h);
  }

  void Pause(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

std::shared_ptr<ProcessOps> SystemProcess() {
  static const std::shared_ptr<ProcessOps> process = std::make_shared<WindowsProcess>();
  return process;
}

}  // namespace ostrevane::update
