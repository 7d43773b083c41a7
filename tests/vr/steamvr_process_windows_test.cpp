/*
 * Starts a fake vrserver.exe from the test binary folder and checks that steamVRRunning sees it,
 * then kills it and checks that it is no longer reported.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fakes/fake_runtime.h"
#include "vr/steamvr_process.h"

namespace ostrevane::vr {
namespace {

// Polls up to 100 times, 50 ms apart, so for about 5 s, and returns whether the wanted state was
// reached.
bool waitFor(bool running) {
  for (int i = 0; i < 100; ++i) {
    if (steamVRRunning() == running) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

TEST(SteamVRProcess, SeesTheServerProcessInTheSnapshot) {
  // The machine must have no server running before the test starts, or this check fails.
  EXPECT_FALSE(steamVRRunning());
  std::wstring program = (fakes::testBinaryFolder() / "fakes" / "vrserver.exe").wstring();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(program.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process))
      << GetLastError();
  EXPECT_TRUE(waitFor(true));
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 5000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_TRUE(waitFor(false));
}

}  // namespace
}  // namespace ostrevane::vr
