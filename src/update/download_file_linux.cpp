/*
 * The POSIX side of DownloadFile, built on file descriptors. Errors are the errno text passed
 * through FileError.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "update/download_file.h"

namespace ostrevane::update {
namespace {

std::string reason(int err) { return std::generic_category().message(err); }

}  // namespace

std::expected<DownloadFile, std::string> DownloadFile::Create(const std::filesystem::path& path) {
  // O_CLOEXEC keeps the descriptor from leaking into processes started later. O_TRUNC drops any
  // earlier partial download. The 0755 mode is still reduced by the umask.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  if (fd < 0) return std::unexpected(FileError("open", path, reason(errno)));
  return DownloadFile(path, fd);
}

std::expected<void, std::string> DownloadFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
    // An interrupted write is simply retried.
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 bytes would loop forever, so it is reported as EIO instead.
    if (n <= 0) return std::unexpected(FileError("write", path_, reason(n < 0 ? errno : EIO)));
    // Partial writes are allowed; the loop continues with the rest of the bytes.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

std::expected<void, std::string> DownloadFile::Sync() {
  if (::fsync(static_cast<int>(handle_)) != 0) return std::unexpected(FileError("sync", path_, reason(errno)));
  return {};
}

void DownloadFile::Close() {
  if (handle_ < 0) return;
  ::close(static_cast<int>(handle_));
  handle_ = -1;
}

}  // namespace ostrevane::update
