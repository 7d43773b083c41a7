/*
 * Reads whole files and writes them by replacing the target through a ".tmp" file, with the steps
 * of the write grouped in a WriteSteps table that the system functions fill. It also creates
 * folders and converts paths to and from UTF-8 (UTF-16 underneath on Windows).
 */
#include "base/files.h"

#include <fstream>
#include <system_error>

#include "base/files_platform.h"
#include "base/utf.h"

namespace ostrevane::base {

std::expected<std::string, std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected("couldn't open " + PathToUtf8(path));
  std::string data;
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  // The size only reserves room; if it is unknown the read still works, just with more
  // reallocations.
  if (!ec) data.reserve(static_cast<std::size_t>(size));
  char buf[65536];
  while (in) {
    in.read(buf, sizeof buf);
    // gcount holds the bytes of a short last chunk, which read still delivers when it hits the
    // end.
    data.append(buf, static_cast<std::size_t>(in.gcount()));
  }
  // Reaching the end sets failbit, not badbit, so only a real read error reports failure.
  if (in.bad()) return std::unexpected("couldn't read " + PathToUtf8(path));
  return data;
}

bool writeFileAtomic(const std::filesystem::path& path, std::string_view data, const WriteSteps& steps,
                     const std::function<bool()>& beforeReplace) {
  std::filesystem::path tmp = WithSuffix(path, ".tmp");
  // Without the flush before the rename, a power cut can leave the new name on a file
  // whose data never reached the disk: empty or short in place of the old file.
  if (!steps.writeFlushed(tmp, data) || (beforeReplace && !beforeReplace()) || !steps.renameOver(tmp, path)) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    return false;
  }
  // Flushing the folder makes the rename itself last; a bare file name means the current folder.
  steps.flushFolder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
  return true;
}

const WriteSteps& SystemWriteSteps() {
  // The functions are listed in the order of WriteSteps' members.
  static const WriteSteps steps{FlushedWrite, RenameOver, FlushFolder, RenameNew};
  return steps;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data) {
  return writeFileAtomic(path, data, SystemWriteSteps());
}

bool MakeDirs(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  // create_directories gives false for a folder that already exists, so success is judged by
  // whether it exists afterwards.
  return std::filesystem::is_directory(dir, ec);
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
#ifdef _WIN32
  return std::filesystem::path(Widen(utf8));
#else
  return std::filesystem::path(std::string(utf8));
#endif
}

std::string PathToUtf8(const std::filesystem::path& path) {
#ifdef _WIN32
  return Narrow(path.native());
#else
  return path.native();
#endif
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path out = path;
  // += extends the last component without adding a separator, unlike /.
  out += PathFromUtf8(suffix);
  return out;
}

}  // namespace ostrevane::base
