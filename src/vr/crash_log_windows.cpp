#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>

#include "vr/crash_log_platform.h"

namespace ostrevane::vr {
namespace {

HANDLE crashFile = INVALID_HANDLE_VALUE;  // set once at start, read by the exception filter

void writeTo(HANDLE h, const char* s, std::size_t n) {
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return;
  DWORD written = 0;
  WriteFile(h, s, static_cast<DWORD>(n), &written, nullptr);
}

void writeBoth(const char* s, std::size_t n) {
  writeTo(GetStdHandle(STD_ERROR_HANDLE), s, n);
  writeTo(crashFile, s, n);
}

void writeBoth(const char* s) { writeBoth(s, std::strlen(s)); }

// A module's path as the wide call gives it (up to the longest path Windows has) and its file
// name in UTF-8, as the rest of the log is written. Static: the report is written once, by a
// failing process whose heap and stack may be spent.
wchar_t modulePath[32768];
char moduleName[3 * 32768];

void writeHex(unsigned long long v, int digits) {
  char buf[2 + 16];
  buf[0] = '0';
  buf[1] = 'x';
  for (int i = 0; i < digits; ++i) buf[2 + i] = "0123456789abcdef"[(v >> (4 * (digits - 1 - i))) & 15];
  writeBoth(buf, static_cast<std::size_t>(2 + digits));
}

// "  module.dll+0x1234" for one code address.
void writeFrame(DWORD64 pc) {
  writeBoth("  ");
  HMODULE mod = nullptr;
  if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCWSTR>(pc), &mod)) {
    const std::string_view name = moduleFileName(mod);
    writeBoth(name.data(), name.size());
    writeBoth("+");
    writeHex(pc - reinterpret_cast<DWORD64>(mod), 8);
  } else {
    writeHex(pc, 16);
  }
  writeBoth("\r\n");
}

void writeTrace(const CONTEXT* start) {
  writeBoth("stack:\r\n");
  CONTEXT ctx = *start;
  for (int depth = 0; depth < 64 && ctx.Rip != 0; ++depth) {
    writeFrame(ctx.Rip);
    DWORD64 imageBase = 0;
    PRUNTIME_FUNCTION fn = RtlLookupFunctionEntry(ctx.Rip, &imageBase, nullptr);
    if (!fn) {
      // A leaf function: the return address is on top of the stack.
      ctx.Rip = *reinterpret_cast<DWORD64*>(ctx.Rsp);
      ctx.Rsp += 8;
      continue;
    }
    PVOID handlerData = nullptr;
    DWORD64 establisher = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, ctx.Rip, fn, &ctx, &handlerData, &establisher, nullptr);
  }
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* ep) {
  writeBoth("unhandled exception ");
  writeHex(ep->ExceptionRecord->ExceptionCode, 8);
  writeBoth(" at ");
  writeHex(reinterpret_cast<unsigned long long>(ep->ExceptionRecord->ExceptionAddress), 16);
  writeBoth("\r\n");
  writeTrace(ep->ContextRecord);
  return EXCEPTION_CONTINUE_SEARCH;
}

void onTerminate() {
  writeTerminateReason(writeBoth, "\r\n");
  CONTEXT ctx{};
  RtlCaptureContext(&ctx);
  writeTrace(&ctx);
  std::_Exit(3);
}

}  // namespace

std::string_view moduleFileName(void* module) {
  const DWORD n = GetModuleFileNameW(static_cast<HMODULE>(module), modulePath,
                                     static_cast<DWORD>(std::size(modulePath)));
  DWORD base = 0;
  for (DWORD i = 0; i < n; ++i) {
    if (modulePath[i] == L'\\' || modulePath[i] == L'/') base = i + 1;
  }
  const int bytes = n == base ? 0
                              : WideCharToMultiByte(CP_UTF8, 0, modulePath + base, static_cast<int>(n - base),
                                                    moduleName, static_cast<int>(sizeof moduleName), nullptr, nullptr);
  return {moduleName, static_cast<std::size_t>(std::max(bytes, 0))};
}

void openCrashLog(const std::filesystem::path& path, std::string_view header) {
  HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(h, header.data(), static_cast<DWORD>(header.size()), &written, nullptr);
  crashFile = h;
  SetUnhandledExceptionFilter(onUnhandledException);
  std::set_terminate(onTerminate);
}

}  // namespace ostrevane::vr
