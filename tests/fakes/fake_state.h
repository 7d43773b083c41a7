#pragma once
// The stand-in runtime's one state, shared by its client core, its function tables
// and its control functions. Everything is guarded by mu.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fakes/fake_vr_control.h"

#ifdef _WIN32
#define FAKEVR_EXPORT extern "C" __declspec(dllexport)
#else
#define FAKEVR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace ostrevane::fakes {

struct FailRule {
  std::string step;
  int from = 0;  // the step's first call that the rule may fail
  int count = 0;  // negative: every call from there on
  std::int32_t code = 0;
};

struct OverlayRecord {
  std::string key;
  FakeVrOverlay info{};
  std::vector<std::uint8_t> texturePixels;  // RGBA rows of the last texture read back
};

struct RuntimeState {
  std::mutex mu;
  bool running = false;
  std::vector<std::string> calls;
  std::vector<std::string> violations;
  std::vector<FailRule> rules;
  std::map<std::string, int> stepCalls;
  std::deque<std::uint32_t> events;
  std::uint32_t stats[4] = {};
  std::string pngFolder;
  std::string callLogFile;  // every call line is appended here too; empty: none
  bool readTextures = false;
  std::uint32_t callDelayMicroseconds = 0;
  std::map<std::uint64_t, OverlayRecord> overlays;
  std::set<std::string> texts;  // texts handed out, valid for the process's life
  // Handles above 2^32, so that a handle cut to 32 bits is never found.
  std::uint64_t nextHandle = 0x100000001ull;
};

RuntimeState& state();

// Each of these expects mu to be held.
void logCall(RuntimeState& s, std::string line);
void violation(RuntimeState& s, std::string text);
// The scripted failure code of this call of a step, if any; counts the call.
std::optional<std::int32_t> scriptedFailure(RuntimeState& s, const std::string& step);
// A lasting copy of a text handed to the caller.
const char* keepText(RuntimeState& s, std::string text);
// The overlay of a handle, or null.
OverlayRecord* overlayOf(RuntimeState& s, std::uint64_t handle);
// The overlay's key for the log, or "#<handle>" for an unknown handle.
std::string keyOf(RuntimeState& s, std::uint64_t handle);

// Writes RGBA pixels to <folder>/<key>.png (characters unfit for a file name become '_').
void writePng(const std::string& folder, const std::string& key, const std::uint8_t* pixels,
              std::uint32_t width, std::uint32_t height);

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ostrevane::fakes
