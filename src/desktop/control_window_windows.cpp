#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "base/dynamic_library.h"
#include "base/format.h"
#include "base/utf.h"
#include "desktop/clicks.h"
#include "desktop/control_paint.h"
#include "desktop/control_window.h"
#include "desktop/keys.h"
#include "desktop/pixels.h"
#include "desktop/update_dialogs.h"
#include "desktop/window_rules.h"
#include "gfx/icon.h"
#include "update/swap.h"
#include "vr/version.h"

namespace ostrevane::desktop {
namespace {

std::atomic<vr::app*> theApp{nullptr};

// What only the window thread touches.
struct windowThread {
  screenHooks hooks;
  std::vector<std::uint8_t> buf;  // what the client area shows, as BGRA rows; reused, only grown
  int bufW = 0, bufH = 0;         // the client area buf was drawn for
  ui::ControlReuse reuse;         // the last paint, which buf shows
  updateDialogs dialogs;
  utf16Joiner typed;
};
windowThread& self() {
  static windowThread w;
  return w;
}

// The optional procedures, looked up once in the system's own libraries.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

double dpiFor(HWND hwnd) {
  static const auto getDpi = base::SystemProcedure<GetDpiForWindowFn>("user32.dll", "GetDpiForWindow");
  if (hwnd == nullptr || getDpi == nullptr) return 96;
  UINT dpi = getDpi(hwnd);
  return dpi != 0 ? static_cast<double>(dpi) : 96;
}

HWND windowOf(vr::app& a) { return reinterpret_cast<HWND>(a.hwnd.load()); }

winRect rectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT rectFrom(const winRect& r) {
  return {static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
          static_cast<LONG>(r.bottom)};
}

// The work area (the screen less the taskbar) of the monitor the window is on.
winRect workAreaOf(HWND hwnd) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &info)) {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return rectOf(info.rcWork);
}

// Brings the window, as it opened, inside the work area of its monitor.
void fitWindow(HWND hwnd) {
  RECT now{};
  if (!GetWindowRect(hwnd, &now)) return;
  const winRect work = workAreaOf(hwnd);
  const winRect fitted = fitToWorkArea(rectOf(now), minTrackSize(dpiFor(hwnd), work), work);
  if (fitted == rectOf(now)) return;
  SetWindowPos(hwnd, nullptr, static_cast<int>(fitted.left), static_cast<int>(fitted.top),
               static_cast<int>(fitted.right - fitted.left), static_cast<int>(fitted.bottom - fitted.top),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Set by every request to show something new; a paint that finds it clear (the window
// was uncovered, or refreshChanged marked rows) only shows rows of buf again.
std::atomic<bool> stale{true};

void repaint(HWND hwnd) {
  stale = true;
  InvalidateRect(hwnd, nullptr, FALSE);
}

update::OnChange postTo(HWND hwnd) {
  return [hwnd] { PostMessageW(hwnd, kMsgUpdate, 0, 0); };
}
// The variants of the update badge and the dialog read the window when they run.
update::OnChange postToCurrent(vr::app& a) {
  return [&a] { PostMessageW(windowOf(a), kMsgUpdate, 0, 0); };
}

// A top-down 32-bit picture of w × h pixels.
BITMAPINFO topDown(int w, int h) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

void saveWindow(vr::app& a) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (!GetWindowPlacement(windowOf(a), &wp)) return;
  const RECT& r = wp.rcNormalPosition;
  std::lock_guard lock(a.mu);
  storePlacement(a.cfg, rectOf(r));
  a.cfg.save();
}

struct clientSize {
  int w = 0, h = 0;
};
clientSize clientOf(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  return {client.right - client.left, client.bottom - client.top};
}

// Draws the control picture into buf; the rows that differ from what buf showed.
rowSpan drawInto(vr::app& a, HWND hwnd, clientSize size) {
  windowThread& t = self();
  const bool sameSize = t.bufW == size.w && t.bufH == size.h;
  const std::optional<ui::PreviewPlace> part = repaintControl(
      a, size.w, size.h, dpiFor(hwnd), std::chrono::steady_clock::now(), t.hooks.launchers, t.reuse);
  // buf shows the last paint: where only the preview was painted again, only its rows are copied.
  std::optional<rowSpan> only;
  if (part && sameSize) only = rowSpan{part->Y0, part->Y1};
  rowSpan changed = copyPicture(t.reuse.Picture.Img, size.w, size.h, t.buf, only);
  if (!sameSize) changed = {0, size.h};
  t.bufW = size.w;
  t.bufH = size.h;
  return changed;
}

void paint(vr::app& a, HWND hwnd) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  const clientSize size = clientOf(hwnd);
  windowThread& t = self();
  if (size.w >= 1 && size.h >= 1) {
    if (stale.exchange(false) || t.bufW != size.w || t.bufH != size.h) drawInto(a, hwnd, size);
    const int first = std::clamp(static_cast<int>(ps.rcPaint.top), 0, size.h);
    const int end = std::clamp(static_cast<int>(ps.rcPaint.bottom), first, size.h);
    if (first < end) {
      BITMAPINFO info = topDown(size.w, end - first);
      SetDIBitsToDevice(dc, 0, first, size.w, end - first, 0, 0, 0, end - first,
                        t.buf.data() + std::size_t(first) * size.w * 4, &info, DIB_RGB_COLORS);
    }
  }
  EndPaint(hwnd, &ps);
}

// What the panel loop or the joystick changed is drawn at once, and only the rows
// that came out different are painted again: most of these pictures differ from
// the last in a line or two.
void refreshChanged(vr::app& a, HWND hwnd) {
  if (stale) return;  // a whole paint is on its way
  const clientSize size = clientOf(hwnd);
  if (size.w < 1 || size.h < 1) return;
  const rowSpan changed = drawInto(a, hwnd, size);  // every row when the size changed
  if (changed.empty()) return;
  RECT band{0, changed.first, size.w, changed.end};
  InvalidateRect(hwnd, &band, FALSE);
}

HICON makeIcon(vr::app& a, int size) {
  gfx::Image picture;
  {
    std::lock_guard lock(vr::drawMu);
    picture = gfx::RenderIcon(size, &a.fonts);
  }
  BITMAPINFO info = topDown(size, size);
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (colour == nullptr || bits == nullptr) {
    if (colour != nullptr) DeleteObject(colour);
    return nullptr;
  }
  iconPixels(picture, {static_cast<std::uint8_t*>(bits), std::size_t(size) * size * 4});
  std::vector<std::uint8_t> maskBits(std::size_t((size + 15) / 16) * 2 * size, 0);
  HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
  ICONINFO ii{};
  ii.fIcon = TRUE;
  ii.hbmMask = mask;
  ii.hbmColor = colour;
  HICON icon = CreateIconIndirect(&ii);
  DeleteObject(colour);
  if (mask != nullptr) DeleteObject(mask);
  return icon;
}

void setIcons(vr::app& a, HWND hwnd) {
  const double dpi = dpiFor(hwnd);
  const int bases[] = {16, 32};
  for (WPARAM index = 0; index < 2; ++index) {
    HICON icon = makeIcon(a, static_cast<int>(dpi / 96 * bases[index]));
    if (icon != nullptr) SendMessageW(hwnd, WM_SETICON, index, reinterpret_cast<LPARAM>(icon));
  }
}

bool shiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

void onKey(vr::app& a, HWND hwnd, int vk) {
  bool planner = false;
  {
    std::lock_guard lock(a.mu);
    planner = a.planner;
  }
  if (!planner) {
    keyAfter after = key(a, vk, shiftDown(), std::chrono::steady_clock::now());
    if (after.openLog) {
      ShellExecuteW(hwnd, L"open", after.openLog->c_str(), nullptr, nullptr, SW_SHOW);
    }
    if (after.checkUpdates) {
      std::thread([&a, post = postTo(hwnd)] { a.upd.CheckAsync("vr", vr::kVersion, post); }).detach();
    }
  }
  repaint(hwnd);
}

void onChar(vr::app& a, HWND hwnd, WPARAM unit) {
  char32_t points[2];
  const int n = self().typed.feed(static_cast<std::uint16_t>(unit), points);
  {
    std::lock_guard lock(a.mu);
    for (int i = 0; i < n; ++i) {
      if (!a.planner) break;
      bool used = a.eng.Type(points[i]);
      if (!used && points[i] == 27) a.planner = false;
    }
  }
  repaint(hwnd);
}

clickPorts clickPortsFor(vr::app& a) {
  const screenHooks& hooks = self().hooks;
  clickPorts ports;
  ports.install = [&a] { a.upd.InstallAvailable(postToCurrent(a)); };
  ports.launch = [&a, &hooks](int index) {
    if (hooks.launch) std::thread([&a, &hooks, index] { hooks.launch(a, index); }).detach();
  };
  ports.pick = [&a, &hooks](const vr::screenTarget& target) {
    if (hooks.setTarget) std::thread([&a, &hooks, target] { hooks.setTarget(a, target); }).detach();
  };
  ports.stop = [&a, &hooks] {
    if (hooks.stop) std::thread([&a, &hooks] { hooks.stop(a); }).detach();
  };
  ports.savePins = [](std::span<const ed::Pin> pins, ed::EmptyPins empty) { return ed::SavePins(pins, empty); };
  ports.log = [&a](std::string_view line) { a.log(line); };
  ports.launchers = hooks.launchers.size();
  return ports;
}

void onWheel(vr::app& a, HWND hwnd, WPARAM wParam) {
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(hwnd, &cursor);
  const double scale = dpiFor(hwnd) / 96;
  std::lock_guard lock(a.mu);
  if (!a.planner) return;
  if (a.eng.Scroll(a.hits.Eng, wheelNotches(wParam), cursor.x / scale, cursor.y / scale)) repaint(hwnd);
}

updatePorts updatePortsFor(vr::app& a, HWND hwnd) {
  updatePorts ports;
  ports.box = [hwnd](boxKind kind, const std::string& text) {
    int answer = MessageBoxW(hwnd, base::Widen(text).c_str(), base::Widen(kUpdateCaption).c_str(),
                             static_cast<UINT>(kind));
    return answer == IDYES;
  };
  ports.saveWindow = [&a] { saveWindow(a); };
  ports.swap = [] { return update::SwapAndRestart(); };
  ports.destroyWindow = [hwnd] { DestroyWindow(hwnd); };
  ports.postAgain = [hwnd] { PostMessageW(hwnd, kMsgUpdate, 0, 0); };
  ports.onChange = [&a] { return postToCurrent(a); };
  ports.log = [&a](std::string_view line) { a.log(line); };
  return ports;
}

LRESULT CALLBACK wndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  vr::app* ap = theApp.load();
  if (ap == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  vr::app& a = *ap;
  std::uintptr_t expected = 0;
  a.hwnd.compare_exchange_strong(expected, reinterpret_cast<std::uintptr_t>(hwnd));
  if (windowOf(a) != hwnd) return DefWindowProcW(hwnd, msg, wParam, lParam);

  switch (msg) {
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      repaint(hwnd);
      return 0;
    case WM_PAINT:
      paint(a, hwnd);
      return 0;
    case WM_CLOSE:
      saveWindow(a);
      DestroyWindow(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      minSize least = minTrackSize(dpiFor(hwnd), workAreaOf(hwnd));
      info->ptMinTrackSize.x = static_cast<LONG>(least.w);
      info->ptMinTrackSize.y = static_cast<LONG>(least.h);
      return 0;
    }
    case WM_KEYDOWN:
      onKey(a, hwnd, static_cast<int>(wParam));
      return 0;
    case WM_CHAR:
      onChar(a, hwnd, wParam);
      return 0;
    case kMsgRefresh:
      // A request met while the window is minimised is dropped: the restore's WM_SIZE repaints.
      if (a.dirty.exchange(false) && !IsIconic(hwnd)) refreshChanged(a, hwnd);
      return 0;
    case WM_LBUTTONUP: {
      unitPoint p = pointOf(static_cast<std::int64_t>(lParam), dpiFor(hwnd));
      click(a, p.x, p.y, clickPortsFor(a));
      repaint(hwnd);
      return 0;
    }
    case WM_MOUSEWHEEL:
      onWheel(a, hwnd, wParam);
      return 0;
    case WM_EXITSIZEMOVE:
      saveWindow(a);
      return 0;
    case WM_DPICHANGED: {
      const RECT* r = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(hwnd, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      repaint(hwnd);  // drawn at the new scale even when the size in pixels stayed
      return 0;
    }
    case kMsgUpdate:
      self().dialogs.onUpdate(a.upd, updatePortsFor(a, hwnd), vr::kVersion);
      repaint(hwnd);
      return 0;
    default:
      return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

void setTheApp(vr::app* a) { theApp = a; }

void repaintWindow(std::uintptr_t hwnd) {
  if (hwnd != 0) repaint(reinterpret_cast<HWND>(hwnd));
}

bool createWindow(vr::app& a, const screenHooks& hooks) {
  self().hooks = hooks;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = wndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kWindowClass;
  if (RegisterClassExW(&wc) == 0) a.log("RegisterClassExW failed: " + base::SystemErrorText(GetLastError()));

  vr::Config cfg;
  {
    std::lock_guard lock(a.mu);
    cfg = a.cfg;
  }
  auto saved = savedPlacement(cfg, [](const winRect& r) {
    const RECT rect = rectFrom(r);
    return MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr;
  });
  const winRect& r = kDefaultWindow;
  HWND hwnd = CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, L"Ostrevane VR", WS_OVERLAPPEDWINDOW,
                              static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right - r.left),
                              static_cast<int>(r.bottom - r.top), nullptr, nullptr, instance, nullptr);
  if (hwnd == nullptr) {
    a.log("CreateWindowExW failed: " + base::SystemErrorText(GetLastError()));
    return false;
  }
  a.hwnd = reinterpret_cast<std::uintptr_t>(hwnd);

  if (saved) {
    // The saved rectangle is the restored rectangle in workspace coordinates, which
    // only the placement call takes as such.
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    GetWindowPlacement(hwnd, &wp);
    wp.flags = 0;
    wp.showCmd = SW_HIDE;
    wp.rcNormalPosition = rectFrom(*saved);
    SetWindowPlacement(hwnd, &wp);
  }
  fitWindow(hwnd);

  static const auto setAttribute =
      base::SystemProcedure<DwmSetWindowAttributeFn>("dwmapi.dll", "DwmSetWindowAttribute");
  if (setAttribute != nullptr) {
    BOOL dark = TRUE;
    setAttribute(hwnd, 20, &dark, sizeof dark);
  }
  setIcons(a, hwnd);
  ShowWindow(hwnd, SW_SHOW);
  // Painted now, before the background tasks start and compete with its first picture.
  UpdateWindow(hwnd);
  // The window is told of each change instead of looking for one four times a second,
  // which would wake an idle program for nothing; a change made before it existed is
  // picked up here.
  a.wake = [&a, hwnd] {
    if (!PostMessageW(hwnd, kMsgRefresh, 0, 0)) a.dirty = false;  // never left set with no message coming
  };
  PostMessageW(hwnd, kMsgRefresh, 0, 0);
  return true;
}

void runMessageLoop() {
  MSG msg{};
  for (;;) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace ostrevane::desktop
