#pragma once
// A journal folder for one test: files written and appended in binary, with their
// modification times read and set.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/files.h"
#include "base/time.h"
#include "ed/gamefiles.h"
#include "test_support/temp_dir.h"

namespace ostrevane::ed::testing {

class JournalFolder {
 public:
  std::string path() const { return base::PathToUtf8(dir_.path()); }
  std::string path(std::string_view name) const { return JoinPath(path(), std::string(name)); }

  // Replaces the file's content; gives its path.
  std::string Write(std::string_view name, std::string_view content) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    EXPECT_TRUE(out.good()) << name;
    return path(name);
  }

  void Append(std::string_view name, std::string_view content) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::app);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    EXPECT_TRUE(out.good()) << name;
  }

  void Remove(std::string_view name) const { std::filesystem::remove(file(name)); }

  // Copies every file of a folder under tests/fixtures.
  void CopyFixture(std::string_view fixture) const {
    std::filesystem::path from = std::filesystem::path(OSTREVANE_FIXTURES) / std::string(fixture);
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
      std::filesystem::copy_file(entry.path(), dir_.path() / entry.path().filename());
    }
  }

  // The modification time as the watcher reads it.
  base::Time ModTime(std::string_view name) const {
    std::optional<base::Time> t = ed::ModTime(path(name));
    EXPECT_TRUE(t.has_value()) << name;
    return t.value_or(base::Time());
  }

  std::filesystem::file_time_type FileTime(std::string_view name) const {
    return std::filesystem::last_write_time(file(name));
  }
  // Sets the modification time; the Windows run time keeps whole seconds only.
  void SetFileTime(std::string_view name, std::filesystem::file_time_type t) const {
    std::filesystem::last_write_time(file(name), t);
  }
  // Rounds the modification time down to a whole second, so that setting the time read
  // back gives exactly the same time on every system.
  void Pin(std::string_view name) const {
    SetFileTime(name, std::chrono::floor<std::chrono::seconds>(FileTime(name)));
  }
  // Moves the modification time by d.
  void Shift(std::string_view name, std::chrono::seconds d) const {
    SetFileTime(name, FileTime(name) + d);
  }

 private:
  std::filesystem::path file(std::string_view name) const {
    return dir_.path() / base::PathFromUtf8(name);
  }

  test_support::TempDir dir_;
};

}  // namespace ostrevane::ed::testing
