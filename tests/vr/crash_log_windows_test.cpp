#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/files.h"
#include "base/folders.h"
#include "test_support/temp_dir.h"
#include "vr/crash_log_platform.h"

namespace ostrevane::vr {
namespace {

// A module loaded from a folder far deeper than 260 characters, under a name of Latin and
// Cyrillic letters: the crash report names it whole, in UTF-8.
TEST(CrashLog, ModuleNamesOfLongPathsAndAnyLetters) {
  test_support::TempDir dir;
  std::filesystem::path folder = dir.path();
  while (base::PathToUtf8(folder).size() < 400) folder /= "a-folder-named-long-enough-to-pass-the-old-limit";
  std::filesystem::create_directories(folder);
  const std::string name = "\u00DCbersicht-\u0414\u043C\u0438\u0442\u0440\u0438\u0439.exe";  // Übersicht-Дмитрий
  const std::filesystem::path copy = folder / base::PathFromUtf8(name);
  std::filesystem::copy_file(*base::ExecutablePath(), copy);
  HMODULE module = LoadLibraryW(copy.c_str());
  ASSERT_NE(module, nullptr) << GetLastError();
  EXPECT_EQ(moduleFileName(module), name);
  FreeLibrary(module);
  EXPECT_EQ(moduleFileName(GetModuleHandleW(nullptr)), "vr_tests.exe");
}

}  // namespace
}  // namespace ostrevane::vr
