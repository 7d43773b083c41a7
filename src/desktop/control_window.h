#pragma once
// The control window: the program's one desktop window, which shows the control
// panel and takes the keys and clicks. Windows only; everything here runs on the
// window thread.

#include <cstdint>

#include "desktop/screen_hooks.h"
#include "vr/app.h"

namespace ostrevane::desktop {

// The private window messages: the updater's callback, and app::refresh waking the window.
inline constexpr unsigned kMsgUpdate = 0x8002;   // WM_APP + 2
inline constexpr unsigned kMsgRefresh = 0x8003;  // WM_APP + 3
inline constexpr const wchar_t* kWindowClass = L"OstrevaneVRWindow";

// The process-wide application the window procedure reaches; set before the window exists.
void setTheApp(vr::app* a);

// Asks the window (0: none yet) to be drawn again and painted whole; from any thread.
void repaintWindow(std::uintptr_t hwnd);

// Registers the class, creates, decorates and shows the window, and from then on
// lets app::refresh wake it; false (with the reason logged) when it could not be made.
[[nodiscard]] bool createWindow(vr::app& a, const screenHooks& hooks);

// Runs the thread's message loop until the window is gone.
void runMessageLoop();

}  // namespace ostrevane::desktop
