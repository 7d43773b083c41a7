/*
 * Shared parts of the download file: the move constructor, which leaves the source closed, and
 * FileError, which formats every platform's failure messages the same way.
 */
#include "update/download_file.h"

#include <cctype>
#include <utility>

#include "base/files.h"

namespace ostrevane::update {

// Leaving -1 in other makes its destructor's Close do nothing, so the handle is closed exactly
// once.
DownloadFile::DownloadFile(DownloadFile&& other) noexcept
    : path_(std::move(other.path_)), handle_(std::exchange(other.handle_, -1)) {}

DownloadFile::~DownloadFile() { Close(); }

std::string FileError(std::string_view operation, const std::filesystem::path& path, std::string reason) {
  // Trailing line breaks and full stops are removed; for example, "Access is denied.\r\n" becomes
  // "access is denied" after the first letter is lowered below.
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.'))
    reason.pop_back();
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return std::string(operation) + " " + base::PathToUtf8(path) + ": " + reason;
}

}  // namespace ostrevane::update
