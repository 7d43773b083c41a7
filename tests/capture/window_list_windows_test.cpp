// The window list, the launchers' program start and the capture engine on the
// system itself (under Wine in the test runs).

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "base/utf.h"
#include "capture/launchers.h"
#include "capture/wgc.h"
#include "capture/window_list.h"

namespace ostrevane::capture {
namespace {

using namespace std::chrono_literals;

// GetSystemDirectoryW returns the length without the terminator, so the view covers exactly the
// path before base::Narrow converts it.
std::string systemFolder() {
  wchar_t buffer[MAX_PATH];
  UINT n = GetSystemDirectoryW(buffer, MAX_PATH);
  return base::Narrow(std::wstring_view(buffer, n));
}

// Looks up the process that owns the window, terminates it and waits up to 5 s for it to end. If
// OpenProcess fails, nothing happens.
void endProcessOf(std::uintptr_t window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &pid);
  if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
  }
}

TEST(WindowListOnTheDesktop, AStartedNotepadIsListedByItsExecutableName) {
  const launchSystem sys = systemLaunch();
  const std::string notepad = systemFolder() + "\\notepad.exe";
  // The snapshot taken before the start keeps an already open notepad from being mistaken for the
  // new one.
  const windowList before = windowsList();
  auto started = sys.start(notepad, "");
  ASSERT_TRUE(started) << started.error();

  std::optional<vr::screenTarget> found;
  // The window appears some time after the start, so the list is polled every 250 ms for up to 20
  // s.
  for (auto until = std::chrono::steady_clock::now() + 20s; !found && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(250ms);
    for (const vr::screenTarget& w : windowsList()) {
      const bool isNew = std::none_of(before.begin(), before.end(), [&](const auto& b) { return b.hwnd == w.hwnd; });
      if (w.exe == "notepad.exe" && isNew) found = w;
    }
  }
  ASSERT_TRUE(found) << "no notepad window listed";
  EXPECT_FALSE(found->label.empty());
  EXPECT_EQ(found->hmon, 0u);
  EXPECT_EQ(windowText(found->hwnd), found->label);
  EXPECT_EQ(windowExe(found->hwnd), "notepad.exe");
  // The listed exe and title must be enough to find the same program's window again.
  auto remembered = findRememberedWindow("notepad.exe", found->label, 0);
  ASSERT_TRUE(remembered);
  EXPECT_EQ(remembered->exe, "notepad.exe");
  endProcessOf(found->hwnd);
}

TEST(WindowListOnTheDesktop, TheProgramsOwnWindowsAreNotListed) {
  // A visible top-level window of this test process itself. It must not be listed, and its
  // windowExe reads as empty.
  HWND own = CreateWindowExW(0, L"STATIC", L"Ostrevane list test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                             100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(windowExe(reinterpret_cast<std::uintptr_t>(own)), "");
  for (const vr::screenTarget& w : windowsList()) EXPECT_NE(w.hwnd, reinterpret_cast<std::uintptr_t>(own));
  DestroyWindow(own);
  // At least one monitor must be reported for monitor targets to exist.
  EXPECT_FALSE(screenMonitors().empty());
}

TEST(WindowListOnTheDesktop, AProgramThatIsNotThereCannotStart) {
  auto started = systemLaunch().start("C:\\nowhere\\vlc.exe", "");
  ASSERT_FALSE(started);
  EXPECT_TRUE(started.error().starts_with("couldn't start C:\\nowhere\\vlc.exe: ")) << started.error();
}

TEST(CaptureEngineOnTheSystem, BuildsOrSaysWhichStepIsMissing) {
  // Windows captures; Wine has no CreateDirect3D11DeviceFromDXGIDevice and no
  // capture classes, and says so.
  auto engine = newWGC(systemWGC());
  // When the engine cannot be built, its error must start with the step that failed.
  if (!engine) {
    const std::string& e = engine.error();
    EXPECT_TRUE(e.starts_with("couldn't find CreateDirect3D11DeviceFromDXGIDevice") ||
                e.starts_with("CreateDirect3D11DeviceFromDXGIDevice failed") ||
                e.starts_with("D3D11CreateDevice failed"))
        << e;
    return;
  }
  EXPECT_NE(engine->rtDev, nullptr);
  // A zero window and zero monitor must fail to start, either at the capture step or while getting
  // the activation factory.
  auto started = engine->start(0, 0, "", "");
  ASSERT_FALSE(started);
  EXPECT_TRUE(started.error().starts_with("capturing that window failed") ||
              started.error().starts_with("RoGetActivationFactory"))
      << started.error();
}

}  // namespace
}  // namespace ostrevane::capture
