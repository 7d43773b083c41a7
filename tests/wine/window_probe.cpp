// Looks at the program's control window from outside, for the tests of the real
// executable: how many there are, their placement, a screenshot, and a close. It also
// lists the programs that run in the Wine prefix, one a line, and runs a program to its
// end, answering with its exit code.
//   window_probe count | iconic | foreground | placement | frame | minimize | close | screenshot FILE | processes
//   window_probe pid (the window's process)
//   window_probe run PROGRAM [ARGUMENTS]
//   window_probe startup PICTURE PROGRAM [ARGUMENTS]: starts the program and prints, in ms
//   after its start, when its window showed, first painted, first changed its picture and
//   when the file PICTURE (a panel's) appeared; leaves the program running.

#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

constexpr const wchar_t* kClass = L"OstrevaneVRWindow";

BOOL CALLBACK countWindow(HWND hwnd, LPARAM param) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  if (std::wcscmp(name, kClass) == 0) ++*reinterpret_cast<int*>(param);
  return TRUE;
}

// The client area's pixels as BGRA, as the screen shows them now (no repaint asked).
std::vector<unsigned char> clientPixels(HWND hwnd, int& w, int& h) {
  RECT client{};
  GetClientRect(hwnd, &client);
  w = client.right;
  h = client.bottom;
  std::vector<unsigned char> out;
  if (w < 1 || h < 1) return out;
  HDC dc = GetDC(hwnd);
  HDC mem = CreateCompatibleDC(dc);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  GdiFlush();
  const auto* src = static_cast<const unsigned char*>(bits);
  out.assign(src, src + std::size_t(w) * h * 4);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(hwnd, dc);
  return out;
}

int screenshot(HWND hwnd, const char* file) {
  // The window paints now, from what it holds now, before its picture is copied.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  int w = 0, h = 0;
  std::vector<unsigned char> rgba = clientPixels(hwnd, w, h);
  if (rgba.empty()) return 2;
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    std::swap(rgba[i], rgba[i + 2]);
    rgba[i + 3] = 255;
  }
  return stbi_write_png(file, w, h, 4, rgba.data(), w * 4) ? 0 : 3;
}

// A procedure of user32 that older systems lack, or null.
template <typename Fn>
Fn user32(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// The probe works in the screen's own pixels, as the program does, whatever the DPI.
void beDpiAware() {
  auto set = user32<BOOL(WINAPI*)(HANDLE)>("SetProcessDpiAwarenessContext");
  if (set != nullptr) set(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));  // per monitor, version 2
}

int processes() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 2;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
    char name[MAX_PATH * 3] = {};
    WideCharToMultiByte(CP_UTF8, 0, entry.szExeFile, -1, name, sizeof name, nullptr, nullptr);
    std::printf("%s\n", name);
  }
  CloseHandle(snapshot);
  std::fflush(stdout);
  return 0;
}

// The command line of a program and its arguments from argv[first] on.
std::wstring commandLine(int first, int argc, char** argv) {
  std::wstring line;
  for (int i = first; i < argc; ++i) {
    wchar_t arg[4096] = {};
    MultiByteToWideChar(CP_ACP, 0, argv[i], -1, arg, 4096);
    line += (i > first ? L" \"" : L"\"") + std::wstring(arg) + L"\"";
  }
  return line;
}

// Starts the program with the arguments, waits until it has ended and prints its exit code.
// Under Wine that code is not always the Linux process's: wineserver kills a process with
// SIGKILL when it is still there a moment after it has ended. The program goes in a job
// that ends it when this probe ends.
int run(int argc, char** argv) {
  std::wstring line = commandLine(2, argc, argv);
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job == nullptr || !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    return 2;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                      &process)) {
    return 2;
  }
  if (!AssignProcessToJobObject(job, process.hProcess)) {
    TerminateProcess(process.hProcess, 1);
    return 2;
  }
  ResumeThread(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  std::printf("%lu\n", code);
  std::fflush(stdout);
  return 0;
}

// Whether the window shows a painted control panel: its texts are bright on a dark ground,
// and a window that has not painted yet is black.
bool painted(const std::vector<unsigned char>& bgra) {
  std::size_t bright = 0;
  for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) {
    if (bgra[i] > 100 || bgra[i + 1] > 100 || bgra[i + 2] > 100) ++bright;
  }
  return bright >= 500;
}

int startup(int argc, char** argv) {
  wchar_t picture[4096] = {};
  MultiByteToWideChar(CP_ACP, 0, argv[2], -1, picture, 4096);
  std::wstring line = commandLine(3, argc, argv);
  STARTUPINFOW info{};
  info.cb = sizeof info;
  PROCESS_INFORMATION process{};
  const auto start = std::chrono::steady_clock::now();
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &info, &process)) {
    return 2;
  }
  auto ms = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  };
  long long window = -1, paint = -1, change = -1, panel = -1;
  std::uint64_t first = 0;
  while (panel < 0 || change < 0) {
    if (ms() > 600000 || WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
    HWND hwnd = FindWindowW(kClass, nullptr);
    if (hwnd != nullptr && window < 0) window = ms();
    if (hwnd != nullptr && change < 0) {
      int w = 0, h = 0;
      std::vector<unsigned char> pixels = clientPixels(hwnd, w, h);
      if (painted(pixels)) {
        std::uint64_t hash = 14695981039346656037ull;
        for (unsigned char b : pixels) hash = (hash ^ b) * 1099511628211ull;
        if (paint < 0) {
          paint = ms();
          first = hash;
        } else if (hash != first) {
          change = ms();
        }
      }
    }
    if (panel < 0 && GetFileAttributesW(picture) != INVALID_FILE_ATTRIBUTES) panel = ms();
    Sleep(50);
  }
  std::printf("window %lld\npainted %lld\nchanged %lld\npanel %lld\n", window, paint, change, panel);
  std::fflush(stdout);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  beDpiAware();
  const std::string cmd = argv[1];
  if (cmd == "processes") return processes();
  if (cmd == "run" && argc > 2) return run(argc, argv);
  if (cmd == "startup" && argc > 3) return startup(argc, argv);
  if (cmd == "count") {
    int n = 0;
    EnumWindows(countWindow, reinterpret_cast<LPARAM>(&n));
    std::printf("%d\n", n);
    return 0;
  }
  HWND hwnd = FindWindowW(kClass, nullptr);
  if (hwnd == nullptr) {
    std::fprintf(stderr, "no control window\n");
    return 1;
  }
  if (cmd == "iconic") {
    std::printf("%d\n", IsIconic(hwnd) ? 1 : 0);
  } else if (cmd == "foreground") {
    std::printf("%d\n", GetForegroundWindow() == hwnd ? 1 : 0);
  } else if (cmd == "placement") {
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!GetWindowPlacement(hwnd, &wp)) return 2;
    const RECT& r = wp.rcNormalPosition;
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
  } else if (cmd == "frame") {
    // Where the window lies on the screen, in pixels: its rectangle, its client area, the
    // screen and work area of its monitor (left top right bottom each), and the system's DPI.
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor)) return 2;
    auto getDpi = user32<UINT(WINAPI*)()>("GetDpiForSystem");
    const RECT* rects[] = {&window, &client, &monitor.rcMonitor, &monitor.rcWork};
    for (const RECT* r : rects) std::printf("%ld %ld %ld %ld\n", r->left, r->top, r->right, r->bottom);
    std::printf("%u\n", getDpi != nullptr ? getDpi() : 96u);
  } else if (cmd == "pid") {
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    std::printf("%lu\n", pid);
  } else if (cmd == "minimize") {
    ShowWindow(hwnd, SW_MINIMIZE);
  } else if (cmd == "close") {
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
  } else if (cmd == "screenshot" && argc > 2) {
    return screenshot(hwnd, argv[2]);
  } else {
    return 64;
  }
  std::fflush(stdout);
  return 0;
}
