/*
 * Linux versions of the file steps behind whole-file writes and appends. FlushedWrite creates or
 * empties a file, writes all of it and fsyncs it. RenameNew renames without replacing and falls
 * back to an existence check followed by RenameOver when renameat2 refuses the flag. FlushFolder
 * fsyncs a directory so its entries reach the disk. Both the write and fsync loops retry calls
 * interrupted by EINTR.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "base/files.h"
#include "base/files_platform.h"

namespace ostrevane::base {
namespace {

// Short writes move the view forward until nothing is left: for 10 bytes, a write of 4 leaves 6
// for the next pass. A zero count, or an error other than EINTR, returns false.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int fsyncRetried(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

bool FlushedWrite(const std::filesystem::path& file, std::string_view data) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = writeAll(fd, data) && fsyncRetried(fd) == 0;
  // Close always runs, so the descriptor is released even after a failed write. A failed close
  // also fails the call.
  return ::close(fd) == 0 && ok;
}

bool RenameNew(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL and ENOSYS mean the flag or the call is unsupported. Any other errno, EEXIST for an
  // existing target among them, is a real refusal.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: nothing else renames in the program's folder.
  std::error_code ec;
  // Only a confirmed absence goes on. symlink_status makes a dangling link count as present, and a
  // failed lookup also refuses.
  if (std::filesystem::symlink_status(to, ec).type() != std::filesystem::file_type::not_found) return false;
  return RenameOver(from, to);
}

void FlushFolder(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened is skipped without any report.
  if (fd < 0) return;
  (void)fsyncRetried(fd);
  ::close(fd);
}

bool RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool AppendToFile(const std::filesystem::path& path, std::string_view data) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ssize_t n;
  do {
    n = ::write(fd, data.data(), data.size());
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  // There is only one write: a short count returns false and the rest is not written.
  return n == static_cast<ssize_t>(data.size());
}

}  // namespace ostrevane::base
