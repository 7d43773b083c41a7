/*
 * Checks runtimeFolder and clientLibraryPath. runtimeFolder finds the runtime folder from
 * environment variables and the registry file, both read through an injected Environment.
 * clientLibraryPath joins that folder with the platform's client library. FakeSystem serves
 * variables and files from maps, so each case describes a whole system and no real file or
 * variable is read.
 */
#include "openvr_loader/runtime_location.h"

#include <gtest/gtest.h>

#include <map>

namespace ostrevane::openvr_loader {
namespace {

struct FakeSystem {
  std::map<std::string, std::string> variables;
  std::map<std::string, std::string> files;

  // The two lambdas capture this, so the FakeSystem must outlive the returned Environment; in the
  // loop each case's system lives on in the table.
  Environment environment() const {
    return Environment{
        [this](const char* name) -> std::optional<std::string> {
          auto it = variables.find(name);
          // An empty value reads as unset, which is what lets the empty VR_OVERRIDE row fall
          // through to the registry.
          if (it == variables.end() || it->second.empty()) return std::nullopt;
          return it->second;
        },
        [this](const std::string& path) -> std::optional<std::string> {
          auto it = files.find(path);
          if (it == files.end()) return std::nullopt;
          return it->second;
        }};
  }
};

TEST(RuntimeLocation, RuntimeFolder) {
  const std::string listing = R"({"runtime":["/steamvr"]})";
  struct Case {
    const char* name;
    Platform platform;
    FakeSystem system;
    std::expected<std::string, InitError> expected;
  };
  // VR_OVERRIDE is returned as it stands, with no file read, and VR_PATHREG_OVERRIDE names the
  // registry. Otherwise the registry is sought under XDG_CONFIG_HOME or HOME/.config on Linux, and
  // under LOCALAPPDATA on Windows, where HOME is ignored. No place to look, or no file, gives
  // kPathRegistryNotFound; a file listing nothing or failing to parse gives kInstallationNotFound.
  const Case cases[] = {
      {"VR_OVERRIDE comes first", Platform::Linux,
       {{{"VR_OVERRIDE", "/forced"}, {"HOME", "/home/cmdr"}}, {{"/home/cmdr/.config/openvr/openvrpaths.vrpath", listing}}},
       "/forced"},
      {"VR_PATHREG_OVERRIDE names the file", Platform::Linux,
       {{{"VR_PATHREG_OVERRIDE", "/tmp/reg.json"}, {"HOME", "/home/cmdr"}}, {{"/tmp/reg.json", listing}}},
       "/steamvr"},
      {"empty VR_OVERRIDE is unset", Platform::Linux,
       {{{"VR_OVERRIDE", ""}, {"VR_PATHREG_OVERRIDE", "/r"}}, {{"/r", listing}}}, "/steamvr"},
      {"XDG_CONFIG_HOME", Platform::Linux,
       {{{"XDG_CONFIG_HOME", "/cfg/"}, {"HOME", "/home/cmdr"}}, {{"/cfg/openvr/openvrpaths.vrpath", listing}}},
       "/steamvr"},
      {"home folder", Platform::Linux,
       {{{"HOME", "/home/cmdr"}}, {{"/home/cmdr/.config/openvr/openvrpaths.vrpath", listing}}}, "/steamvr"},
      {"local application data", Platform::Windows,
       {{{"LOCALAPPDATA", R"(C:\Users\Cmdr\AppData\Local)"}, {"HOME", "/home/cmdr"}},
        {{R"(C:\Users\Cmdr\AppData\Local\openvr\openvrpaths.vrpath)", listing}}},
       "/steamvr"},
      {"no home folder", Platform::Linux, {{}, {}}, std::unexpected(kPathRegistryNotFound)},
      {"no local application data", Platform::Windows, {{{"HOME", "/home/cmdr"}}, {}},
       std::unexpected(kPathRegistryNotFound)},
      {"registry missing", Platform::Linux, {{{"HOME", "/home/cmdr"}}, {}}, std::unexpected(kPathRegistryNotFound)},
      {"registry lists nothing", Platform::Linux,
       {{{"VR_PATHREG_OVERRIDE", "/r"}}, {{"/r", R"({"runtime":[]})"}}}, std::unexpected(kInstallationNotFound)},
      {"registry broken", Platform::Linux,
       {{{"VR_PATHREG_OVERRIDE", "/r"}}, {{"/r", "{\"runtime\":[\"/a\""}}}, std::unexpected(kInstallationNotFound)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(runtimeFolder(c.system.environment(), c.platform), c.expected);
  }
}

TEST(RuntimeLocation, ClientLibraryPath) {
  // A trailing separator is not doubled, and on Windows a backslash is appended even after forward
  // slashes.
  EXPECT_EQ(clientLibraryPath(R"(C:\SteamVR\)", Platform::Windows), R"(C:\SteamVR\bin\vrclient_x64.dll)");
  EXPECT_EQ(clientLibraryPath("C:/SteamVR", Platform::Windows), R"(C:/SteamVR\bin\vrclient_x64.dll)");
  EXPECT_EQ(clientLibraryPath("/opt/steamvr/", Platform::Linux), "/opt/steamvr/bin/linux64/vrclient.so");
}

}  // namespace
}  // namespace ostrevane::openvr_loader
