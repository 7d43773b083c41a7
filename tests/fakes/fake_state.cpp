#include "fakes/fake_state.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ostrevane::fakes {

namespace {

// An unset variable reads as an empty string.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A program that is not a test (the application itself) reaches the stand-in only
// through its environment: where to write the pictures, whether to read textures
// back, and a file that receives every call line.
bool fromEnvironment(RuntimeState& s) {
  s.pngFolder = environment("FAKEVR_PNG_FOLDER");
  s.readTextures = environment("FAKEVR_TEXTURE_READBACK") == "1";
  s.callLogFile = environment("FAKEVR_CALL_LOG");
  return true;
}

}  // namespace

RuntimeState& state() {
  static RuntimeState s;
  // Both statics are set up on the first call, so the environment is read once, after s exists.
  // fakevr_reset later clears the picture folder and read-back flag but keeps callLogFile.
  static const bool read = fromEnvironment(s);
  (void)read;
  return s;
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list copy;
  va_copy(copy, args);
  // The first pass on a copy of the arguments only measures. The second writes into out with size
  // + 1, since vsnprintf also writes the terminator, for which std::string keeps room. A negative
  // n gives an empty string.
  int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, args);
  va_end(args);
  return out;
}

void logCall(RuntimeState& s, std::string line) {
  if (!s.callLogFile.empty()) {
    // The file is opened and closed for each line, so every line reaches it by the time the call
    // returns. A file that cannot be opened is skipped without notice.
    if (std::FILE* f = std::fopen(s.callLogFile.c_str(), "ab")) {
      std::fprintf(f, "%s\n", line.c_str());
      std::fclose(f);
    }
  }
  s.calls.push_back(std::move(line));
}

void violation(RuntimeState& s, std::string text) { s.violations.push_back(std::move(text)); }

std::optional<std::int32_t> scriptedFailure(RuntimeState& s, const std::string& step) {
  // n is the zero-based index of this call of the step. Rules are checked in the order added, and
  // the first that matches wins. A rule covers calls from `from` to from + count - 1, or every
  // later call when count is negative. fakevr_fail("Init", 1, 2, -5) with no Init so far fails
  // calls 1 and 2 with -5; calls 0 and 3 succeed.
  int n = s.stepCalls[step]++;
  for (const FailRule& rule : s.rules) {
    if (rule.step != step || n < rule.from) continue;
    if (rule.count < 0 || n < rule.from + rule.count) return rule.code;
  }
  return std::nullopt;
}

const char* keepText(RuntimeState& s, std::string text) {
  // The set keeps each text's storage stable and lets equal texts share one copy. fakevr_reset
  // does not clear it, so returned pointers outlive resets.
  return s.texts.insert(std::move(text)).first->c_str();
}

OverlayRecord* overlayOf(RuntimeState& s, std::uint64_t handle) {
  auto it = s.overlays.find(handle);
  return it == s.overlays.end() ? nullptr : &it->second;
}

std::string keyOf(RuntimeState& s, std::uint64_t handle) {
  if (OverlayRecord* o = overlayOf(s, handle)) return o->key;
  // An unknown handle becomes '#' and its hex digits, so 255 gives "#ff". Eighteen bytes hold '#'
  // and the at most 16 digits of a 64-bit value.
  char hex[18] = "#";
  auto end = std::to_chars(hex + 1, hex + sizeof hex, handle, 16).ptr;
  return std::string(hex, end);
}

namespace {

// Each line ends with '\n'. At most size - 1 bytes are copied, then a terminator. The full length
// is returned even when the copy was cut short, so a caller can pass a null buffer first to learn
// the size.
std::size_t copyText(const std::vector<std::string>& lines, char* buffer, std::size_t size) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  if (buffer != nullptr && size > 0) {
    std::size_t n = std::min(size - 1, text.size());
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
  }
  return text.size();
}

}  // namespace
}  // namespace ostrevane::fakes

using ostrevane::fakes::state;

FAKEVR_EXPORT void fakevr_reset() {
  auto& s = state();
  std::lock_guard lock(s.mu);
  // Everything a test scripts or reads goes back to its start, including the picture folder and
  // read-back flag from the environment. callLogFile and kept texts stay.
  s.running = false;
  s.calls.clear();
  s.violations.clear();
  s.rules.clear();
  s.stepCalls.clear();
  s.events.clear();
  std::fill(std::begin(s.stats), std::end(s.stats), 0u);
  s.pngFolder.clear();
  s.readTextures = false;
  s.callDelayMicroseconds = 0;
  s.overlays.clear();
}

FAKEVR_EXPORT void fakevr_fail(const char* step, int skip, int count, std::int32_t code) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  // `from` is counted from the calls of this step made so far, so skip counts only the calls still
  // to come.
  s.rules.push_back({step, s.stepCalls[step] + skip, count, code});
}

FAKEVR_EXPORT void fakevr_queue_event(std::uint32_t type) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  s.events.push_back(type);
}

FAKEVR_EXPORT void fakevr_set_stats(std::uint32_t pid, std::uint32_t presents, std::uint32_t dropped,
                                    std::uint32_t reprojected) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  s.stats[0] = pid;
  s.stats[1] = presents;
  s.stats[2] = dropped;
  s.stats[3] = reprojected;
}

FAKEVR_EXPORT void fakevr_set_png_folder(const char* folder) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  s.pngFolder = folder != nullptr ? folder : "";
}

FAKEVR_EXPORT void fakevr_set_texture_readback(int on) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  s.readTextures = on != 0;
}

FAKEVR_EXPORT std::size_t fakevr_texture_pixels(const char* key, std::uint8_t* buffer, std::size_t size) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  for (const auto& [handle, record] : s.overlays) {
    if (record.key != key) continue;
    const std::vector<std::uint8_t>& pixels = record.texturePixels;
    // At most `size` bytes are copied, and the full size is returned so a null buffer asks for the
    // size alone. An unknown key gives 0.
    if (buffer != nullptr) std::memcpy(buffer, pixels.data(), std::min(size, pixels.size()));
    return pixels.size();
  }
  return 0;
}

FAKEVR_EXPORT void fakevr_set_call_delay(std::uint32_t microseconds) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  s.callDelayMicroseconds = microseconds;
}

FAKEVR_EXPORT std::size_t fakevr_calls(char* buffer, std::size_t size) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  return ostrevane::fakes::copyText(s.calls, buffer, size);
}

FAKEVR_EXPORT std::size_t fakevr_violations(char* buffer, std::size_t size) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  return ostrevane::fakes::copyText(s.violations, buffer, size);
}

FAKEVR_EXPORT void fakevr_clear_violations() {
  auto& s = state();
  std::lock_guard lock(s.mu);
  s.violations.clear();
}

FAKEVR_EXPORT int fakevr_overlay(const char* key, FakeVrOverlay* out) {
  auto& s = state();
  std::lock_guard lock(s.mu);
  for (const auto& [handle, record] : s.overlays) {
    // `out` is written only when an overlay has the key.
    if (record.key == key) {
      *out = record.info;
      return 1;
    }
  }
  return 0;
}

FAKEVR_EXPORT int fakevr_running() {
  auto& s = state();
  std::lock_guard lock(s.mu);
  return s.running ? 1 : 0;
}
