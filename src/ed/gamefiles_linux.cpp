/*
 * Implements GameFile and the folder helpers over POSIX descriptors. Open retries on EINTR and
 * sets close-on-exec, and reads use pread at an explicit offset, so no file position is shared.
 * Stat and ModTime take the size and modification time from fstat and stat.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ed/gamefiles.h"

namespace ostrevane::ed {

namespace {

base::Time fromTimespec(const struct timespec& t) {
  return base::Time::FromUnix(static_cast<int64_t>(t.tv_sec), static_cast<int64_t>(t.tv_nsec));
}

}  // namespace

std::optional<GameFile> GameFile::Open(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return std::nullopt;
  return GameFile(fd);
}

// The source is left at -1 so that its destructor closes nothing.
GameFile::GameFile(GameFile&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

GameFile& GameFile::operator=(GameFile&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

GameFile::~GameFile() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::optional<FileStat> GameFile::Stat() const {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) return std::nullopt;
  return FileStat{static_cast<int64_t>(st.st_size), fromTimespec(st.st_mtim)};
}

std::optional<std::size_t> GameFile::ReadAt(int64_t offset, char* buf, std::size_t size) const {
  std::size_t got = 0;
  // pread may return fewer bytes than asked, so the loop goes on until size is filled or a read of
  // 0 marks the end of the file.
  while (got < size) {
    ssize_t n = ::pread(static_cast<int>(handle_), buf + got, size - got,
                        static_cast<off_t>(offset + static_cast<int64_t>(got)));
    // An interrupted call is retried at the same position.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

std::vector<std::string> ListFolder(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return names;
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(d);
  return names;
}

std::optional<base::Time> ModTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return fromTimespec(st.st_mtim);
}

std::size_t FilesToKeepOpen() {
  struct rlimit limit {};
  // Half the soft descriptor limit, so 1024 gives 512; 16384 when the limit is unlimited or cannot
  // be read.
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 14;
  return static_cast<std::size_t>(limit.rlim_cur / 2);
}

}  // namespace ostrevane::ed
