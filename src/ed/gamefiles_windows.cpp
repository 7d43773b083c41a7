#include <windows.h>

#include <algorithm>

#include "base/utf.h"
#include "ed/gamefiles.h"

namespace ostrevane::ed {

namespace {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr int64_t kUnixEpochInFileTime = 116444736000000000;

base::Time fromFileTime(const FILETIME& ft) {
  int64_t ticks = (static_cast<int64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  int64_t since = ticks - kUnixEpochInFileTime;
  return base::Time::FromUnix(since / 10'000'000, (since % 10'000'000) * 100);
}

HANDLE asHandle(intptr_t h) { return reinterpret_cast<HANDLE>(h); }

constexpr intptr_t kInvalid = -1;

}  // namespace

std::optional<GameFile> GameFile::Open(const std::string& path) {
  // The game goes on appending to the journal and replacing its snapshots while
  // they are read: share reading, writing and deleting.
  HANDLE h = CreateFileW(base::Widen(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  return GameFile(reinterpret_cast<intptr_t>(h));
}

GameFile::GameFile(GameFile&& other) noexcept : handle_(other.handle_) { other.handle_ = kInvalid; }

GameFile& GameFile::operator=(GameFile&& other) noexcept {
  if (this != &other) {
    if (handle_ != kInvalid) CloseHandle(asHandle(handle_));
    handle_ = other.handle_;
    other.handle_ = kInvalid;
  }
  return *this;
}

GameFile::~GameFile() {
  if (handle_ != kInvalid) CloseHandle(asHandle(handle_));
}

std::optional<FileStat> GameFile::Stat() const {
  // Two questions about the handle alone: GetFileInformationByHandle would also ask
  // the volume for its serial number, a round trip to the volume manager on every
  // tick of the journal task.
  LARGE_INTEGER size{};
  FILETIME written{};
  if (!GetFileSizeEx(asHandle(handle_), &size)) return std::nullopt;
  if (!GetFileTime(asHandle(handle_), nullptr, nullptr, &written)) return std::nullopt;
  return FileStat{static_cast<int64_t>(size.QuadPart), fromFileTime(written)};
}

std::optional<std::size_t> GameFile::ReadAt(int64_t offset, char* buf, std::size_t size) const {
  // Reads from the file position rather than through an OVERLAPPED offset: Wine reports
  // each OVERLAPPED read's completion to its server, one more round trip a read, and the
  // start-up replay reads thousands of journals. One task at a time uses a GameFile.
  LARGE_INTEGER at{};
  at.QuadPart = offset;
  if (!SetFilePointerEx(asHandle(handle_), at, nullptr, FILE_BEGIN)) return std::nullopt;
  std::size_t got = 0;
  while (got < size) {
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - got, 1u << 30));
    DWORD n = 0;
    if (!ReadFile(asHandle(handle_), buf + got, want, &n, nullptr)) return std::nullopt;
    got += n;
    if (n < want) break;  // a file reads short only at its end: no second read to learn it
  }
  return got;
}

std::vector<std::string> ListFolder(const std::string& dir) {
  std::vector<std::string> names;
  std::wstring pattern = base::Widen(JoinPath(dir, "*"));
  WIN32_FIND_DATAW found{};
  HANDLE h = FindFirstFileW(pattern.c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = base::Narrow(found.cFileName);
    if (name != "." && name != "..") names.push_back(std::move(name));
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return names;
}

std::optional<base::Time> ModTime(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(base::Widen(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  return fromFileTime(data.ftLastWriteTime);
}

// Windows itself sets no limit near this; under Wine every open file also takes one of
// the process's Unix descriptors, whose limit Wine raises to the system's.
std::size_t FilesToKeepOpen() { return 1 << 14; }

}  // namespace ostrevane::ed
