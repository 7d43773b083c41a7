/*
 * Connects the Windows side of the self-test to the shared runSelfTest(p) through a set of
 * callbacks in selfTestParts. openWindow makes one brush per kTestPattern colour and opens a
 * window whose paint handler fills a grid with those brushes. The other lambdas share the captured
 * window handle: they act on null until openWindow succeeds, and closeWindow sets it back to null.
 */
#include <windows.h>

#include <thread>
#include <vector>

#include "base/utf.h"
#include "capture/wgc.h"
#include "desktop/selftest.h"
#include "desktop/selftest_steps.h"
#include "vr/log.h"
#include "vr/steamvr_process.h"

namespace ostrevane::desktop {
namespace {

// One brush per pattern colour, made when the test starts; the paint reads them.
std::vector<HBRUSH> patternBrushes;

// Handles only WM_PAINT and leaves every other message to default handling. It fills the client
// area as a two-column grid in which brush i takes column i % 2 and row i / 2.
LRESULT CALLBACK selfTestWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcW(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  const LONG w = client.right, h = client.bottom;
  for (std::size_t i = 0; i < patternBrushes.size(); ++i) {
    // For example, with a 320 × 240 client and i = 3: left = 320 * 1 / 2 = 160 and top = 240 * 1 /
    // 2 = 120, so the quadrant is {160, 120, 320, 240}.
    const LONG left = w * LONG(i % 2) / 2, top = h * LONG(i / 2) / 2;
    const RECT quadrant{left, top, left + w / 2, top + h / 2};
    FillRect(dc, &quadrant, patternBrushes[i]);
  }
  EndPaint(window, &paint);
  return 0;
}

// Drains every queued message for this thread and returns at once when none are left.
void pumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

bool runSelfTest() {
  SetProcessDpiAwarenessContext(reinterpret_cast<DPI_AWARENESS_CONTEXT>(-4));
  HWND window = nullptr;
  selfTestParts p;
  p.log = vr::vrLog;
  p.roInitialize = capture::roInitializeMultithreaded;
  p.openWindow = [&] {
    // The brushes go into the global that the paint reads, so they have to exist before the
    // window's first WM_PAINT, which comes after CreateWindowExW.
    for (const patternColour& c : kTestPattern) patternBrushes.push_back(CreateSolidBrush(RGB(c.r, c.g, c.b)));
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = selfTestWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"OstrevaneSelfTest";
    RegisterClassExW(&wc);
    window = CreateWindowExW(8, L"OstrevaneSelfTest", L"Ostrevane self-test: running...", 0x10C80000, 60, 60, 336,
                             279, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Success is judged only by whether a handle came back; the class registration result is not
    // consulted.
    return window != nullptr;
  };
  // The handle as an integer: 0 before openWindow and after closeWindow.
  p.window = [&] { return reinterpret_cast<std::uintptr_t>(window); };
  p.pump = pumpMessages;
  // Queues a repaint of the whole client area without erasing the background; the paint runs
  // during a later pump.
  p.invalidate = [&] { InvalidateRect(window, nullptr, FALSE); };
  p.clientSize = [&] {
    RECT client{};
    GetClientRect(window, &client);
    return std::pair<int, int>(client.right, client.bottom);
  };
  p.setTitle = [&](const std::string& title) { SetWindowTextW(window, base::Widen(title).c_str()); };
  // Calling this twice, or before openWindow, does nothing the second time because of the null
  // check and reset.
  p.closeWindow = [&] {
    if (window != nullptr) DestroyWindow(window);
    window = nullptr;
  };
  p.newEngine = [] { return capture::newWGC(capture::systemWGC()); };
  p.checkPixels = checkSelfTestPixels;
  p.steamVRRunning = vr::steamVRRunning;
  p.handToSteamVR = selfTestSteamVR;
  p.sleep = [](std::chrono::nanoseconds d) { std::this_thread::sleep_for(d); };
  p.clock = [] { return std::chrono::steady_clock::now(); };
  return runSelfTest(p);
}

}  // namespace ostrevane::desktop
