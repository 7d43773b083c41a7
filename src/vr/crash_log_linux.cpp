#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "vr/crash_log_platform.h"

namespace ostrevane::vr {
namespace {

int crashFd = -1;  // set once at start, read by the signal handler

void writeBoth(const char* s, std::size_t n) {
  if (::write(STDERR_FILENO, s, n) < 0) { /* nothing to do in a dying process */ }
  if (crashFd >= 0 && ::write(crashFd, s, n) < 0) { /* likewise */ }
}

void writeBoth(const char* s) { writeBoth(s, std::strlen(s)); }

void writeHex(std::uintptr_t v) {
  char buf[2 + 16];
  buf[0] = '0';
  buf[1] = 'x';
  for (int i = 0; i < 16; ++i) buf[2 + i] = "0123456789abcdef"[(v >> (60 - 4 * i)) & 15];
  writeBoth(buf, sizeof buf);
}

void writeTrace() {
  void* frames[64];
  int n = backtrace(frames, 64);
  writeBoth("stack:\n");
  backtrace_symbols_fd(frames, n, STDERR_FILENO);
  if (crashFd >= 0) backtrace_symbols_fd(frames, n, crashFd);
}

const char* signalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV: segmentation violation";
    case SIGBUS: return "SIGBUS: bus error";
    case SIGFPE: return "SIGFPE: floating-point exception";
    case SIGILL: return "SIGILL: illegal instruction";
    case SIGABRT: return "SIGABRT: abort";
    default: return "fatal signal";
  }
}

void onFatalSignal(int sig, siginfo_t* info, void*) {
  writeBoth(signalName(sig));
  writeBoth(" at address ");
  writeHex(reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr));
  writeBoth("\n");
  writeTrace();
  // SA_RESETHAND restored the default action: raising again ends the process as the signal would.
  raise(sig);
}

void onTerminate() {
  writeTerminateReason(writeBoth, "\n");
  std::abort();
}

}  // namespace

void openCrashLog(const std::filesystem::path& path, std::string_view header) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (::write(fd, header.data(), header.size()) < 0) { /* the report may still get through */ }
  crashFd = fd;

  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder now, not inside a signal handler

  static char altStack[64 * 1024];
  stack_t ss{};
  ss.ss_sp = altStack;
  ss.ss_size = sizeof altStack;
  sigaltstack(&ss, nullptr);  // so a stack overflow can still be reported

  struct sigaction sa{};
  sa.sa_sigaction = onFatalSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
  std::set_terminate(onTerminate);
}

}  // namespace ostrevane::vr
