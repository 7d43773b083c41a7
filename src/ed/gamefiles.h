#pragma once
// Read-only access to the game's files in the journal folder. The game keeps
// writing, replacing and deleting them while they are read, so every file is
// opened with full sharing (on Windows) and in binary mode; nothing is ever
// written into the folder.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/time.h"

namespace ostrevane::ed {

// Size and last modification time of an open file.
struct FileStat {
  int64_t Size = 0;
  base::Time ModTime;
};

// One file opened for reading; closed when the record goes.
class GameFile {
 public:
  // nullopt when the file cannot be opened.
  static std::optional<GameFile> Open(const std::string& path);

  GameFile(GameFile&& other) noexcept;
  GameFile& operator=(GameFile&& other) noexcept;
  GameFile(const GameFile&) = delete;
  GameFile& operator=(const GameFile&) = delete;
  ~GameFile();

  std::optional<FileStat> Stat() const;
  // Reads at most size bytes at offset into buf: the count read, fewer than asked only
  // at the end of the file; nullopt on a read error.
  std::optional<std::size_t> ReadAt(int64_t offset, char* buf, std::size_t size) const;

 private:
  explicit GameFile(intptr_t handle) : handle_(handle) {}
  intptr_t handle_ = -1;
};

// Names of the entries of dir, in no particular order; empty when it cannot be listed.
std::vector<std::string> ListFolder(const std::string& dir);

// dir and name joined with the platform's separator.
std::string JoinPath(const std::string& dir, const std::string& name);

// The modification time of the file at path, when it can be read.
std::optional<base::Time> ModTime(const std::string& path);

// Appends everything from offset to the end of the file to out; false on a read error,
// which leaves out as it was.
bool ReadRest(const GameFile& file, int64_t offset, std::string& out);

// Replaces out with the whole content of the file at path, reusing its storage; false
// when the file cannot be read.
bool ReadWhole(const std::string& path, std::string& out);
bool ReadWhole(const GameFile& file, std::string& out);

// How many files one task may keep open at once and leave the rest of the process
// enough to open its own.
std::size_t FilesToKeepOpen();

}  // namespace ostrevane::ed
