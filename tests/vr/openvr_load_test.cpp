/*
 * Tests how the embedded OpenVR loader library is unpacked and loaded. loaderFile names a folder
 * after the first eight hex digits of the library's SHA-256 digest, under a chosen base.
 * unpackLoader writes the library there only when the file on disk is not the same byte for byte.
 * loadOpenVR unpacks the library, loads it and resolves its exports. Without a base, loadOpenVR
 * uses the cache folder or, when there is none, the temporary folder. Helpers read and write whole
 * files as bytes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/folders.h"
#include "fakes/fake_runtime.h"
#include "vr/openvr.h"
#include "vr/openvr_loader_file.h"
#include "test_support/concat.h"

namespace ostrevane::vr {
namespace {

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing file gives an empty vector.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(LoadOpenVR, TheFolderIsNamedForTheLibrarysDigest) {
  const std::filesystem::path base = "base";
  // SHA-256("abc") begins ba7816bf, SHA-256("") begins e3b0c442.
  EXPECT_EQ(loaderFile(bytesOf("abc"), base), base / "Ostrevane" / "openvr-ba7816bf" / kLoaderFileName);
  EXPECT_EQ(loaderFile({}, base), base / "Ostrevane" / "openvr-e3b0c442" / kLoaderFileName);
}

TEST(LoadOpenVR, WritesTheLibraryOnlyWhenTheFileDiffers) {
  fakes::TempFolder work;
  std::span<const std::uint8_t> library = embeddedLoader();
  ASSERT_GT(library.size(), 1000u);
  const std::filesystem::path file = loaderFile(library, work.path());
  // Back-dating the file ten days before each call lets a rewrite show up as a fresh modification
  // time.
  const auto longAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(240);

  struct Case {
    const char* name;
    std::function<void()> damage;
    bool rewritten;
  };
  // The cases run in order on one file, each damaging the copy the previous call restored; the
  // identical case follows a rewrite and must leave the file alone.
  const Case cases[] = {
      {"missing", [&] { std::filesystem::remove(file); }, true},
      {"identical", [] {}, false},
      {"truncated", [&] { writeBytes(file, library.first(library.size() / 2)); }, true},
      {"one byte changed",
       [&] {
         std::vector<std::uint8_t> changed(library.begin(), library.end());
         // Flipping one bit keeps the size, so only a comparison of the contents catches it.
         changed[changed.size() / 3] ^= 0x40;
         writeBytes(file, changed);
       },
       true},
      {"longer",
       [&] {
         std::vector<std::uint8_t> longer(library.begin(), library.end());
         // One extra byte keeps the real library as a prefix, so comparing only the library's
         // length of bytes would miss it.
         longer.push_back(0);
         writeBytes(file, longer);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    // After the missing case there is no file to back-date.
    if (std::filesystem::exists(file)) std::filesystem::last_write_time(file, longAgo);
    ASSERT_TRUE(unpackLoader(library, file));
    EXPECT_EQ(readBytes(file), std::vector<std::uint8_t>(library.begin(), library.end()));
    // File times keep less precision on some systems; a rewrite makes the file new.
    EXPECT_EQ(std::filesystem::last_write_time(file) > longAgo + std::chrono::hours(1), c.rewritten);
  }
}

TEST(LoadOpenVR, LoadsOurLoaderWithItsFourExports) {
  fakes::TempFolder work;
  auto vr = loadOpenVR(embeddedLoader(), work.path());
  ASSERT_TRUE(vr) << vr.error();
  EXPECT_TRUE(std::filesystem::exists(loaderFile(embeddedLoader(), work.path())));
  // The library handle and the resolved functions must all be set, and loading must not start the
  // runtime.
  EXPECT_NE((*vr)->dll, nullptr);
  EXPECT_NE((*vr)->initFn, nullptr);
  EXPECT_NE((*vr)->shutFn, nullptr);
  EXPECT_NE((*vr)->ifaceFn, nullptr);
  EXPECT_NE((*vr)->errDesc, nullptr);
  EXPECT_FALSE((*vr)->running);
}

TEST(LoadOpenVR, Failures) {
  fakes::TempFolder work;
  const std::filesystem::path blocked = work.path() / "blocked";
  // A plain file at the base path stops the loader's folder from being made.
  std::ofstream(blocked) << "a file where the folder should go";
  const std::vector<std::uint8_t> notALibrary = bytesOf("this is not a library");
  // A real library from the fake runtime's folder without a factory lacks the loader's exports.
  const std::filesystem::path withoutExports =
      fakes::FakeRuntime::folderWithoutFactory() /
#ifdef _WIN32
      "bin/vrclient_x64.dll";
#else
      "bin/linux64/vrclient.so";
#endif
  const std::vector<std::uint8_t> otherLibrary = readBytes(withoutExports);
  ASSERT_FALSE(otherLibrary.empty());

  struct Case {
    const char* name;
    std::span<const std::uint8_t> library;
    std::filesystem::path base;
    std::string errorStart;
    std::string errorHolds;
  };
  // An empty errorStart or errorHolds always matches, so each case checks only the part of the
  // message it fixes.
  const Case cases[] = {
      {"folder cannot be made", embeddedLoader(), blocked, test::Concat("couldn't unpack ", kLoaderFileName, ": "),
       "openvr-"},
      {"not a library", notALibrary, work.path(), test::Concat("couldn't load ", kLoaderFileName, ": "), ""},
      {"a library without the exports", otherLibrary, work.path(), "", "VR_InitInternal2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto vr = loadOpenVR(c.library, c.base);
    ASSERT_FALSE(vr);
    EXPECT_TRUE(vr.error().starts_with(c.errorStart)) << vr.error();
    EXPECT_NE(vr.error().find(c.errorHolds), std::string::npos) << vr.error();
  }
}

TEST(LoadOpenVR, GoesToTheCacheFolderElseTheTemporaryFolder) {
  fakes::TempFolder work;
  const std::filesystem::path cache = work.path() / "cache";
  const std::filesystem::path temp = work.path() / "temp";
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> cache;
    std::filesystem::path expectedBase;
  };
  const Case cases[] = {
      {"cache folder", cache, cache},
      {"no cache folder", std::nullopt, temp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The override is cleared right after the call, before any assertion could end the test with
    // the override still in place.
    base::OverrideFolders({work.path() / "config", c.cache, temp});
    auto vr = loadOpenVR();
    base::ClearFolderOverride();
    ASSERT_TRUE(vr) << vr.error();
    EXPECT_TRUE(std::filesystem::exists(loaderFile(embeddedLoader(), c.expectedBase)));
  }
}

}  // namespace
}  // namespace ostrevane::vr
