#pragma once
// The system steps behind a whole-file write (files_linux.cpp, files_windows.cpp), apart
// from their order (files.cpp) so that tests can watch it.

#include <filesystem>
#include <functional>
#include <string_view>

namespace ostrevane::base {

struct WriteSteps {
  // Creates or empties file, writes data and flushes it to the disk before returning.
  std::function<bool(const std::filesystem::path& file, std::string_view data)> writeFlushed;
  // Renames from over to, through to the disk where the system offers it.
  std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> renameOver;
  // Flushes the folder's own entries to the disk (nothing to do on Windows).
  std::function<void(const std::filesystem::path& dir)> flushFolder;
  // Renames from to to, which must not exist: false when it does, nothing replaced.
  std::function<bool(const std::filesystem::path& from, const std::filesystem::path& to)> renameNew;
};

// The system's steps: FlushedWrite, RenameOver (files.h), FlushFolder and RenameNew.
const WriteSteps& SystemWriteSteps();
bool FlushedWrite(const std::filesystem::path& file, std::string_view data);
void FlushFolder(const std::filesystem::path& dir);
bool RenameNew(const std::filesystem::path& from, const std::filesystem::path& to);

// WriteFileAtomic over the given steps: data to path + ".tmp", flushed, then renamed
// over path, then the folder flushed; a failed step removes the temporary file.
// beforeReplace, when given, runs once the new data is safe in the temporary file and
// before it replaces path; false from it stops the write there.
bool writeFileAtomic(const std::filesystem::path& path, std::string_view data, const WriteSteps& steps,
                     const std::function<bool()>& beforeReplace = {});

// WriteUserFile (user_files.h) over the given steps.
bool writeUserFile(const std::filesystem::path& path, std::string_view data, const WriteSteps& steps);

}  // namespace ostrevane::base
