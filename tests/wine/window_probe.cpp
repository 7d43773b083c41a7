// Looks at the program's control window from outside, for the tests of the real
// executable: how many there are, their placement, a screenshot, and a close. It also
// lists the programs that run in the Wine prefix, one a line, and runs a program to its
// end, answering with its exit code.
//   window_probe count | iconic | foreground | placement | frame | minimize | close | screenshot FILE | processes
//   window_probe run PROGRAM [ARGUMENTS]

#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <string>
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

int screenshot(HWND hwnd, const char* file) {
  // The window paints now, from what it holds now, before its picture is copied.
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  RECT client{};
  GetClientRect(hwnd, &client);
  const int w = client.right, h = client.bottom;
  if (w < 1 || h < 1) return 2;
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
  std::vector<unsigned char> rgba(std::size_t(w) * h * 4);
  const auto* src = static_cast<const unsigned char*>(bits);
  for (std::size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = src[i + 2];
    rgba[i + 1] = src[i + 1];
    rgba[i + 2] = src[i];
    rgba[i + 3] = 255;
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(hwnd, dc);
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

// Starts the program with the arguments, waits until it has ended and prints its exit code.
// Under Wine that code is not always the Linux process's: wineserver kills a process with
// SIGKILL when it is still there a moment after it has ended. The program goes in a job
// that ends it when this probe ends.
int run(int argc, char** argv) {
  std::wstring line;
  for (int i = 2; i < argc; ++i) {
    wchar_t arg[4096] = {};
    MultiByteToWideChar(CP_ACP, 0, argv[i], -1, arg, 4096);
    line += (i > 2 ? L" \"" : L"\"") + std::wstring(arg) + L"\"";
  }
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  beDpiAware();
  const std::string cmd = argv[1];
  if (cmd == "processes") return processes();
  if (cmd == "run" && argc > 2) return run(argc, argv);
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
