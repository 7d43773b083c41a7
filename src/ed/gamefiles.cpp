#include "ed/gamefiles.h"

namespace ostrevane::ed {

namespace {

constexpr std::size_t kReadChunk = 1 << 20;

}  // namespace

std::string JoinPath(const std::string& dir, const std::string& name) {
#ifdef _WIN32
  constexpr char kSeparator = '\\';
  bool separated = !dir.empty() && (dir.back() == '\\' || dir.back() == '/');
#else
  constexpr char kSeparator = '/';
  bool separated = !dir.empty() && dir.back() == '/';
#endif
  if (dir.empty()) return name;
  std::string path = dir;
  if (!separated) path += kSeparator;
  path += name;
  return path;
}

std::optional<std::string> ReadWhole(const std::string& path) {
  std::optional<GameFile> file = GameFile::Open(path);
  if (!file) return std::nullopt;
  std::string content;
  std::optional<FileStat> stat = file->Stat();
  if (stat && stat->Size > 0) content.reserve(static_cast<std::size_t>(stat->Size));
  std::string chunk;
  for (int64_t offset = 0;;) {
    if (!file->ReadAt(offset, kReadChunk, chunk)) return std::nullopt;
    if (chunk.empty()) break;
    content += chunk;
    offset += static_cast<int64_t>(chunk.size());
  }
  return content;
}

}  // namespace ostrevane::ed
