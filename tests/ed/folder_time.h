#pragma once
// Sets a folder's modification time (the C++ library can set only a file's on Windows).

#include <filesystem>

namespace ostrevane::ed::testing {

void SetFolderTime(const std::filesystem::path& dir, std::filesystem::file_time_type t);

}  // namespace ostrevane::ed::testing
