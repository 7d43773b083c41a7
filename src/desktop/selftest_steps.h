#pragma once
// The self-test of the screen panel's whole chain ("--selftest"): a small window
// painted in four coloured quadrants is captured with the capture engine, the
// captured picture is checked for the right colours in the right places, and when
// SteamVR's server runs the picture is handed to a temporary overlay. Every step
// is logged. The steps run here over the parts the system gives
// (selftest_windows.cpp), so tests run them with parts of their own.

#include <array>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "capture/wgc.h"
#include "vr/app.h"

namespace ostrevane::desktop {

// The test pattern; the order gives the quadrant: top-left, top-right, bottom-left, bottom-right.
struct patternColour {
  const char* name;
  std::uint8_t r, g, b;
};
inline constexpr std::array<patternColour, 4> kTestPattern = {{
    {"red", 224, 0, 0},
    {"green", 0, 192, 0},
    {"blue", 0, 0, 224},
    {"white", 255, 255, 255},
}};

// What the self-test is run with.
struct selfTestParts {
  vr::logFn log;
  std::function<std::int32_t()> roInitialize;
  std::function<bool()> openWindow;  // registers the class and creates the test window
  std::function<std::uintptr_t()> window;
  std::function<void()> pump;        // handles the waiting messages without waiting
  std::function<void()> invalidate;  // the whole window, without erasing
  std::function<std::pair<int, int>()> clientSize;
  std::function<void(const std::string&)> setTitle;
  std::function<void()> closeWindow;
  std::function<std::expected<capture::wgc, std::string>()> newEngine;
  std::function<std::expected<void, std::string>(capture::wgc&, int width, int height)> checkPixels;
  std::function<bool()> steamVRRunning;
  std::function<std::expected<void, std::string>(void* texture)> handToSteamVR;
  std::function<void(std::chrono::nanoseconds)> sleep;
  std::function<vr::steadyTime()> clock;
};

// "selftest: <step padded to 28> <result>".
std::string selfTestLine(std::string_view step, std::string_view result);

// Checks the centre of each quadrant of a width × height pattern placed at the
// bottom-right corner of a captured B8G8R8A8 picture of ow × oh with the given row
// pitch; each channel may be off by 24.
[[nodiscard]] std::expected<void, std::string> checkPatternPixels(const std::uint8_t* pixels, std::uint32_t rowPitch,
                                                                  int ow, int oh, int width, int height);

// Reads the engine's output texture back through a staging texture and checks it.
[[nodiscard]] std::expected<void, std::string> checkSelfTestPixels(capture::wgc& engine, int width, int height);

// Hands the texture to a temporary overlay of a bridge of its own.
[[nodiscard]] std::expected<void, std::string> selfTestSteamVR(void* texture);

// Runs the steps; true when every one passed.
bool runSelfTest(const selfTestParts& parts);

}  // namespace ostrevane::desktop
