/*
 * Joins folder and file names, and appends a file's bytes from an offset to a string. The first
 * read is sized from the file's current length, so a file that has not grown is read in one call;
 * while reads come back full, it goes on in 1 MiB chunks.
 */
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

bool ReadRest(const GameFile& file, int64_t offset, std::string& out) {
  const std::size_t start = out.size();
  // Ask for one byte more than the file holds, so that a file that did not grow is
  // read in one call that ends short.
  std::size_t room = kReadChunk;
  // A file that shrank below offset, or one whose size cannot be read, starts with a whole chunk.
  // For example, size 1000 at offset 400 asks for 601 bytes.
  if (std::optional<FileStat> stat = file.Stat(); stat && stat->Size >= offset) {
    room = static_cast<std::size_t>(stat->Size - offset) + 1;
  }
  for (;;) {
    const std::size_t have = out.size();
    std::optional<std::size_t> got;
    out.resize_and_overwrite(have + room, [&](char* p, std::size_t) {
      got = file.ReadAt(offset, p + have, room);
      return have + got.value_or(0);
    });
    if (!got) {
      // Drops whatever the earlier chunks of this call appended.
      out.resize(start);
      return false;
    }
    // A full buffer may mean the file holds more, so the next chunk is read from just past it.
    if (*got < room) return true;
    offset += static_cast<int64_t>(*got);
    room = kReadChunk;
  }
}

bool ReadWhole(const std::string& path, std::string& out) {
  out.clear();
  std::optional<GameFile> file = GameFile::Open(path);
  return file && ReadRest(*file, 0, out);
}

bool ReadWhole(const GameFile& file, std::string& out) {
  out.clear();
  return ReadRest(file, 0, out);
}

}  // namespace ostrevane::ed
