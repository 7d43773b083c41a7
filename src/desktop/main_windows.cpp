// The program's entry: the start-up in its fixed order, then the control window's
// message loop on this thread while the background tasks run beside it.

#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/dynamic_library.h"
#include "base/files.h"
#include "base/format.h"
#include "base/user_files.h"
#include "base/utf.h"
#include "desktop/control_window.h"
#include "desktop/joystick_windows.h"
#include "desktop/joystick.h"
#include "desktop/screen_hooks.h"
#include "desktop/selftest.h"
#include "desktop/tasks.h"
#include "ed/pins.h"
#include "ed/state.h"
#include "ed/watch.h"
#include "gfx/fonts.h"
#include "spansh/client.h"
#include "trade/client.h"
#include "update/swap.h"
#include "vr/app.h"
#include "vr/config.h"
#include "vr/log.h"
#include "vr/panel_loop.h"
#include "vr/version.h"

namespace ostrevane::desktop {
namespace {

constexpr DWORD kBelowNormal = 0x4000;
const auto kPerMonitorV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
using SetDpiAwarenessFn = BOOL(WINAPI*)(HANDLE);

std::vector<std::string> arguments() {
  std::vector<std::string> args;
  int n = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &n);
  if (argv == nullptr) return args;
  for (int i = 1; i < n; ++i) args.push_back(base::Narrow(argv[i]));
  LocalFree(argv);
  return args;
}

// One copy per Windows session: the copy that owns this lock, from its first moment
// until it ends. Its window may not exist yet while it starts and replays the journals.
constexpr const wchar_t* kOneCopyLock = L"Local\\OstrevaneVR.OneCopy";
// How long a second start waits for the first copy's window.
constexpr DWORD kWindowWaitMs = 20000;
constexpr DWORD kWindowLookMs = 100;
// How long a copy started by an update waits for the old one to let go of the lock,
// beyond the wait for its process to end.
constexpr DWORD kHandOverWaitMs = 15000;

// Whether this process takes the session's lock (held until it ends), waiting up to
// waitMs for the copy that holds it; true also when the lock cannot be made at all.
bool takeOneCopyLock(DWORD waitMs) {
  HANDLE lock = CreateMutexW(nullptr, FALSE, kOneCopyLock);  // never closed: held for the run
  if (lock == nullptr) return true;
  DWORD got = WaitForSingleObject(lock, waitMs);
  // Abandoned: the holder ended without letting go, as an updated copy's predecessor does.
  return got == WAIT_OBJECT_0 || got == WAIT_ABANDONED;
}

// Brings a control window forward, restoring it when minimised; false when there is none.
bool broughtForward() {
  HWND other = FindWindowW(kWindowClass, nullptr);
  if (other == nullptr) return false;
  if (IsIconic(other)) ShowWindow(other, SW_RESTORE);
  SetForegroundWindow(other);
  return true;
}

// Another copy runs: its window is brought forward once it exists (it may still be
// starting), and this process starts nothing.
[[noreturn]] void handToRunning() {
  for (DWORD waited = 0; !broughtForward() && waited < kWindowWaitMs; waited += kWindowLookMs) Sleep(kWindowLookMs);
  ExitProcess(0);
}

void becomeQuiet() {
  if (auto setDpiAwareness = base::SystemProcedure<SetDpiAwarenessFn>("user32.dll", "SetProcessDpiAwarenessContext")) {
    setDpiAwareness(kPerMonitorV2);
  }
  SetPriorityClass(GetCurrentProcess(), kBelowNormal);
}

std::string userAgent() { return std::string("Ostrevane-VR/") + vr::kVersion + " (personal VR companion)"; }

// The tasks live as long as the process; it ends without waiting for them.
std::vector<std::jthread>& tasks() {
  static auto* running = new std::vector<std::jthread>();
  return *running;
}

[[noreturn]] void end(UINT code) { ExitProcess(code); }

}  // namespace

[[noreturn]] void run() {
  vr::logCrashes("vr-crash.log");
  base::SetUserFileLog(vr::vrLog);
  const std::vector<std::string> args = arguments();
  if (!args.empty() && args[0] == "--selftest") end(runSelfTest() ? 0 : 1);
  const bool afterUpdate = update::AfterUpdate(args);
  if (!takeOneCopyLock(afterUpdate ? kHandOverWaitMs : 0)) handToRunning();
  becomeQuiet();

  // Built once and never freed: the tasks use them until the process ends.
  vr::Config cfg = vr::loadConfig();
  ed::State& st = *ed::NewState().release();
  auto fonts = gfx::LoadFonts();
  if (!fonts) {
    vr::vrLog("couldn't load the panel fonts: " + fonts.error());
    end(1);
  }
  const gfx::Fonts& faces = *new gfx::Fonts(std::move(*fonts));
  vr::app& a = *new vr::app(std::move(cfg), st, faces);
  a.repaint = [&a] { repaintWindow(a.hwnd.load()); };
  setTheApp(&a);

  auto* tc = new trade::Client(userAgent());
  auto* sp = new spansh::Client(userAgent());
  tc->OnUpdate = [&a] { ++a.trev; };
  sp->OnUpdate = [&a] { ++a.trev; };
  a.tc = tc;
  a.sp = sp;

  tasks().emplace_back([&a](std::stop_token stop) {
    updateLoop(a, a.repaint, stop);
  });

  std::filesystem::path dir;
  {
    std::lock_guard lock(a.mu);
    dir = journalDir(a.cfg);
  }
  a.dir = base::PathToUtf8(dir);
  auto& watcher = *new ed::Watcher(ed::NewWatcher(a.dir, st));
  // The journal task replays the folder beside the window; nothing is drawn from the
  // state before that replay is whole.
  const bool found = isDir(dir);
  a.replaying = found;
  if (found) a.live = watcher.FilesShowGame();  // what the window's first picture says of the game
  a.log(base::Sprintf("Ostrevane VR %s starting; journals %s (found: %v)", vr::kVersion, a.dir, found));

  const screenHooks hooks = screenParts();
  if (!createWindow(a, hooks)) end(1);

  tasks().emplace_back([&a, &watcher, dir](std::stop_token stop) { pollLoop(a, watcher, dir, stop); });
  tasks().push_back(vr::startPanelLoop(a, vr::systemLoopParts()));
  if (hooks.screenLoop) tasks().emplace_back([&a, loop = hooks.screenLoop](std::stop_token stop) { loop(a, stop); });
  if (hooks.screenListLoop) {
    tasks().emplace_back([&a, loop = hooks.screenListLoop](std::stop_token stop) { loop(a, stop); });
  }
  tasks().emplace_back([&a](std::stop_token stop) { pinsLoop(a, ed::PinsPath(), stop); });
  tasks().emplace_back([&a](std::stop_token stop) {
    systemJoysticks sticks;
    joyLoop(a, sticks, stop);
  });

  runMessageLoop();
  // The tasks end with the process: no destructor runs while they still work.
  end(0);
}

}  // namespace ostrevane::desktop

int main() { ostrevane::desktop::run(); }
