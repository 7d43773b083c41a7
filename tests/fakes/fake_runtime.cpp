#include "fakes/fake_runtime.h"

#include <atomic>
#include <cstdio>
#include <fstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#endif

namespace ostrevane::fakes {
namespace {

// The path's UTF-8 bytes as a std::string, so non-ASCII paths read the same on both platforms.
std::string utf8(const std::filesystem::path& p) {
  std::u8string s = p.u8string();
  return std::string(s.begin(), s.end());
}

#ifdef _WIN32
// Where the client library lies inside a runtime folder.
const char* kClientLibrary = "bin/vrclient_x64.dll";

void* openLibrary(const std::filesystem::path& file) { return LoadLibraryW(file.c_str()); }
void (*symbol(void* library, const char* name))() {
  return reinterpret_cast<void (*)()>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
unsigned long processId() { return GetCurrentProcessId(); }
#else
const char* kClientLibrary = "bin/linux64/vrclient.so";

void* openLibrary(const std::filesystem::path& file) { return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL); }
void (*symbol(void* library, const char* name))() {
  return reinterpret_cast<void (*)()>(dlsym(library, name));
}
void closeLibrary(void* library) { dlclose(library); }
unsigned long processId() { return static_cast<unsigned long>(getpid()); }
#endif

// The error keeps only the first missing export, though every later lookup still runs.
template <typename Fn>
void find(void* library, const char* name, Fn& out, std::string& error) {
  out = reinterpret_cast<Fn>(symbol(library, name));
  if (out == nullptr && error.empty()) error = std::string("the stand-in runtime lacks ") + name;
}

std::vector<std::string> lines(FakeVrTextFn fn) {
  // The first call, with no buffer, gives the length. One more byte leaves room for the
  // terminator, and the string is then cut to the length copied. Text after the last '\n' would be
  // dropped, but copyText ends every line with one, so "a\nb\n" gives {"a", "b"}.
  std::string text(fn(nullptr, 0) + 1, '\0');
  text.resize(fn(text.data(), text.size()));
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    out.push_back(text.substr(start, end - start));
  }
  return out;
}

}  // namespace

std::filesystem::path testBinaryFolder() {
#ifdef _WIN32
  std::wstring buffer(32768, L'\0');
  // n is the number of characters written into the 32768-character buffer, so the resize drops the
  // unused tail.
  DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  buffer.resize(n);
  return std::filesystem::path(buffer).parent_path();
#else
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

void setEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  // The name is widened byte by byte, so only ASCII names keep their meaning; the value is
  // converted from UTF-8 through a path.
  std::wstring wideName(name, name + std::char_traits<char>::length(name));
  if (value == nullptr) {
    SetEnvironmentVariableW(wideName.c_str(), nullptr);
  } else {
    std::filesystem::path wideValue(std::u8string(reinterpret_cast<const char8_t*>(value)));
    SetEnvironmentVariableW(wideName.c_str(), wideValue.c_str());
  }
#else
  if (value == nullptr) {
    unsetenv(name);
  } else {
    setenv(name, value, 1);
  }
#endif
}

TempFolder::TempFolder() {
  static std::atomic<int> counter{0};
  // The process id separates test processes running at once, and the counter separates folders
  // within one process: the third folder of process 4242 is scratch/4242-2. remove_all first
  // clears anything left from an earlier run with the same id.
  path_ = testBinaryFolder() / "scratch" / (std::to_string(processId()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path FakeRuntime::folder() { return testBinaryFolder() / "fakes" / "runtime"; }

std::filesystem::path FakeRuntime::folderWithoutFactory() {
  return testBinaryFolder() / "fakes" / "runtime-without-factory";
}

std::string FakeRuntime::registryListing(const std::filesystem::path& runtime) {
  std::string quoted;
  // The normalized path is escaped for a JSON string: each backslash or quote gets a backslash in
  // front, so C:\vr becomes C:\\vr.
  for (char c : utf8(runtime.lexically_normal())) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return "{\n  \"config\": [],\n  \"runtime\": [\n    \"" + quoted + "\"\n  ],\n  \"version\": 1\n}\n";
}

FakeRuntime::FakeRuntime(const std::filesystem::path& work) : registry_(work / "openvrpaths.vrpath") {
  // The registry and the environment are set before the library loads. VR_OVERRIDE is removed so a
  // value inherited from the environment cannot name another runtime.
  writeRegistry(registryListing(folder()));
  setEnvironment("VR_PATHREG_OVERRIDE", utf8(registry_).c_str());
  setEnvironment("VR_OVERRIDE", nullptr);
  library_ = openLibrary(folder() / kClientLibrary);
  // When loading fails every control pointer stays null, so callers must check error() before any
  // control call.
  if (library_ == nullptr) {
    error_ = "cannot load the stand-in runtime from " + utf8(folder() / kClientLibrary);
    return;
  }
  find(library_, "fakevr_reset", reset_, error_);
  find(library_, "fakevr_fail", fail_, error_);
  find(library_, "fakevr_queue_event", queueEvent_, error_);
  find(library_, "fakevr_set_stats", setStats_, error_);
  find(library_, "fakevr_set_png_folder", setPngFolder_, error_);
  find(library_, "fakevr_set_call_delay", setCallDelay_, error_);
  find(library_, "fakevr_set_texture_readback", setTextureReadback_, error_);
  find(library_, "fakevr_texture_pixels", texturePixels_, error_);
  find(library_, "fakevr_calls", calls_, error_);
  find(library_, "fakevr_violations", violations_, error_);
  find(library_, "fakevr_clear_violations", clearViolations_, error_);
  find(library_, "fakevr_overlay", overlay_, error_);
  find(library_, "fakevr_running", running_, error_);
  if (error_.empty()) reset();
}

FakeRuntime::~FakeRuntime() {
  // The override is removed, not set back to any earlier value.
  setEnvironment("VR_PATHREG_OVERRIDE", nullptr);
  if (library_ != nullptr) closeLibrary(library_);
}

void FakeRuntime::writeRegistry(std::string_view text) const {
  // The temporary stream truncates the file and closes it at the end of the statement.
  std::ofstream(registry_, std::ios::binary | std::ios::trunc) << text;
}

void FakeRuntime::reset() const { reset_(); }

void FakeRuntime::fail(const char* step, int skip, int count, std::int32_t code) const {
  fail_(step, skip, count, code);
}

void FakeRuntime::queueEvent(std::uint32_t type) const { queueEvent_(type); }

void FakeRuntime::setStats(std::uint32_t pid, std::uint32_t presents, std::uint32_t dropped,
                           std::uint32_t reprojected) const {
  setStats_(pid, presents, dropped, reprojected);
}

void FakeRuntime::setPngFolder(const std::filesystem::path& folder) const {
  setPngFolder_(utf8(folder).c_str());
}

void FakeRuntime::setTextureReadback(bool on) const { setTextureReadback_(on ? 1 : 0); }

void FakeRuntime::setCallDelay(std::uint32_t microseconds) const { setCallDelay_(microseconds); }

std::vector<std::string> FakeRuntime::calls() const { return lines(calls_); }

std::vector<std::string> FakeRuntime::violations() const { return lines(violations_); }

std::vector<std::string> FakeRuntime::takeViolations() const {
  std::vector<std::string> found = violations();
  clearViolations_();
  return found;
}

std::optional<FakeVrOverlay> FakeRuntime::overlay(const std::string& key) const {
  FakeVrOverlay out{};
  // A zero answer means no overlay has that key.
  if (overlay_(key.c_str(), &out) == 0) return std::nullopt;
  return out;
}

std::vector<std::uint8_t> FakeRuntime::texturePixels(const std::string& key) const {
  // Same two-call pattern as lines(): the size first, then a copy into a vector of that size.
  std::vector<std::uint8_t> pixels(texturePixels_(key.c_str(), nullptr, 0));
  pixels.resize(texturePixels_(key.c_str(), pixels.data(), pixels.size()));
  return pixels;
}

bool FakeRuntime::running() const { return running_() != 0; }

}  // namespace ostrevane::fakes
