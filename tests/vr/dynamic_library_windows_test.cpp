/*
 * Checks that system libraries are loaded only from the system folder. A helper copies the fake
 * runtime's client library beside the test program under a chosen name and removes it again when
 * it goes out of scope. The first test proves that an ordinary LoadLibraryW finds that copy. It
 * then expects LoadSystemLibrary to refuse the copy just as it refuses a name that exists nowhere,
 * reporting the system's text for a missing module. The second test checks that error texts come
 * from the system on one line, with a numeric fallback only for codes the system has no text for.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "base/dynamic_library.h"
#include "fakes/fake_runtime.h"

namespace ostrevane::vr {
namespace {

// A library file beside the test program, where an ordinary search by name looks first.
class LibraryBesideTheProgram {
 public:
  explicit LibraryBesideTheProgram(const char* name) : file_(fakes::testBinaryFolder() / name) {
    std::filesystem::copy_file(fakes::FakeRuntime::folder() / "bin" / "vrclient_x64.dll", file_,
                               std::filesystem::copy_options::overwrite_existing);
  }
  // Removal errors are ignored so the destructor never throws when the file is already gone or
  // still in use.
  ~LibraryBesideTheProgram() {
    std::error_code ignored;
    std::filesystem::remove(file_, ignored);
  }
  // Copying is deleted so that only one object owns and removes the file.
  LibraryBesideTheProgram(const LibraryBesideTheProgram&) = delete;
  LibraryBesideTheProgram& operator=(const LibraryBesideTheProgram&) = delete;

 private:
  std::filesystem::path file_;
};

TEST(SystemLibrary, IsTakenFromTheSystemFolderOnly) {
  const char* beside = "ostrevane_beside_probe.dll";
  LibraryBesideTheProgram copy(beside);
  HMODULE found = LoadLibraryW(L"ostrevane_beside_probe.dll");
  ASSERT_NE(found, nullptr) << "an ordinary search by name finds the file beside the program";
  // The handle is freed so that the copy can be deleted when the test ends.
  FreeLibrary(found);

  struct Case {
    const char* name;
    const char* file;
    bool loads;
  };
  const Case cases[] = {
      {"a system library", "d3d11.dll", true},
      {"a library only beside the program", beside, false},
      {"a library that exists nowhere", "ostrevane_nowhere.dll", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto library = base::LoadSystemLibrary(c.file);
    EXPECT_EQ(library.has_value(), c.loads);
    if (!library) {
      EXPECT_EQ(library.error(), base::SystemErrorText(ERROR_MOD_NOT_FOUND));
    }
  }
}

TEST(SystemLibrary, ErrorTextsAreTheSystemsOwnOnOneLine) {
  std::string notFound = base::SystemErrorText(ERROR_MOD_NOT_FOUND);
  EXPECT_FALSE(notFound.empty());
  EXPECT_EQ(notFound.find_first_of("\r\n"), std::string::npos);
  // The fallback form is the word error followed by the decimal code, as the customer code below
  // shows, where 0x2000FFFF becomes 536936447.
  EXPECT_NE(notFound, "error 126") << "the system has a text for this code";
  // Codes with the customer bit belong to applications; the system has no text for them.
  EXPECT_EQ(base::SystemErrorText(0x2000FFFFu), "error 536936447");
}

}  // namespace
}  // namespace ostrevane::vr
