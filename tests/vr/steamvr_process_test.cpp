/*
 * isSteamVRServer accepts only the exact name vrserver.exe in any letter case. Missing extensions,
 * trailing spaces, extra prefixes or suffixes, another executable and the empty name are all
 * rejected.
 */
#include "vr/steamvr_process.h"

#include <gtest/gtest.h>

namespace ostrevane::vr {
namespace {

TEST(SteamVRProcess, RecognisesTheServerInAnyLetterCase) {
  struct Case {
    const char* name;
    bool server;
  };
  const Case cases[] = {
      {"vrserver.exe", true},  {"VRServer.EXE", true},   {"vrserver", false},     {"vrserver.exe ", false},
      {"vrserver.exe.old", false}, {"xvrserver.exe", false}, {"vrmonitor.exe", false}, {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isSteamVRServer(c.name), c.server);
  }
}

}  // namespace
}  // namespace ostrevane::vr
