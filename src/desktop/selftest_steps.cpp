/*
 * Runs the self-test as a fixed chain of steps over the parts it is given, logging each result and
 * stopping at the first failure. The chain is WinRT start, test window, capture engine, capture
 * start, one frame within five seconds, the pixel check, then the SteamVR hand-off when its server
 * runs. Once the engine exists, every ending goes through finish, which shows the result in the
 * title, releases the engine and closes the window. The pixel check reads the captured texture
 * back through a CPU-readable staging copy and samples the centre of each quadrant.
 */
#include "desktop/selftest_steps.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "base/format.h"
#include "vr/com_ptr.h"
#include "vr/d3d11.h"
#include "vr/openvr.h"
#include "vr/version.h"

namespace ostrevane::desktop {
namespace {

using namespace std::chrono_literals;

// RoInitialize reports this when the thread was already initialised in another mode; the test
// counts it as started.
constexpr std::int32_t kChangedMode = static_cast<std::int32_t>(0x80010106u);  // RPC_E_CHANGED_MODE
// How far a channel may be off: red read as 200, 24 under the pattern's 224, passes.
constexpr int kTolerance = 24;
constexpr auto kFrameWait = 5s;
constexpr auto kShowResult = 4s;

// Direct3D 11 values for a staging texture the CPU can read, and for a read-only Map.
constexpr std::uint32_t kUsageStaging = 3;
constexpr std::uint32_t kCpuRead = 0x20000;
constexpr std::uint32_t kMapRead = 1;

// Logs the steps of one run and the way it ends.
class stepLog {
 public:
  explicit stepLog(const vr::logFn& log) : log_(log) {}
  void ok(std::string_view step, std::string_view result = "ok") { log_(selfTestLine(step, result)); }
  void fail(std::string_view step, std::string_view error) {
    log_(selfTestLine(step, "FAIL: " + std::string(error)));
    log_("selftest: ===== FAILED at: " + std::string(step) + " =====");
  }

 private:
  // Held by reference, so the log function must outlive the stepLog, as p.log does in runSelfTest.
  const vr::logFn& log_;
};

// Shows the result in the title for a while, closes the window and gives it.
bool finish(const selfTestParts& p, std::optional<capture::wgc>& engine, bool passed) {
  p.setTitle(passed ? "Ostrevane self-test: PASSED" : "Ostrevane self-test: FAILED (see log)");
  // Messages are pumped while waiting so the new title is painted and the window keeps answering.
  for (const auto until = p.clock() + kShowResult; p.clock() < until;) {
    p.pump();
    p.sleep(30ms);
  }
  // The capture engine is released before the window it captures is closed.
  engine.reset();
  p.closeWindow();
  return passed;
}

}  // namespace

std::string selfTestLine(std::string_view step, std::string_view result) {
  return base::Sprintf("selftest: %-28s %s", step, result);
}

std::expected<void, std::string> checkPatternPixels(const std::uint8_t* pixels, std::uint32_t rowPitch, int ow,
                                                    int oh, int width, int height) {
  std::vector<std::string> notes;
  for (int i = 0; i < static_cast<int>(kTestPattern.size()); ++i) {
    // Quadrant i lies in column i % 2 and row i / 2 of a pattern flush with the bottom-right
    // corner. For a 200 × 100 pattern in a 1920 × 1080 picture, i = 3 samples x 1720 + 100 + 50 =
    // 1870 and y 980 + 50 + 25 = 1055.
    const int x = ow - width + width * (i % 2) / 2 + width / 4;
    const int y = oh - height + height * (i / 2) / 2 + height / 4;
    // For a null picture, ow and oh are 0, so the first sample returns here and pixels is never
    // read.
    if (x < 0 || y < 0 || x >= ow || y >= oh) {
      return std::unexpected(base::Sprintf("captured picture is %d x %d, smaller than the test pattern", ow, oh));
    }
    const std::uint8_t* px = pixels + std::size_t(y) * rowPitch + std::size_t(x) * 4;
    // B8G8R8A8 keeps blue first; alpha is not checked.
    const int b = px[0], g = px[1], r = px[2];
    const patternColour& want = kTestPattern[std::size_t(i)];
    if (std::abs(b - want.b) > kTolerance || std::abs(g - want.g) > kTolerance || std::abs(r - want.r) > kTolerance) {
      notes.push_back(base::Sprintf("%s read as R%d G%d B%d", want.name, r, g, b));
    }
  }
  // All four samples are read before failing, so the error names every colour that was off.
  if (notes.empty()) return {};
  std::string list;
  for (const std::string& n : notes) list += (list.empty() ? "" : " ") + n;
  return std::unexpected("colours don't match: [" + list + "]");
}

std::expected<void, std::string> checkSelfTestPixels(capture::wgc& engine, int width, int height) {
  const int ow = engine.out.w, oh = engine.out.h;
  // A missing or empty output is passed on as a 0 × 0 picture, so the error reads as a picture too
  // small for the pattern.
  if (engine.out.tex == nullptr || ow <= 0 || oh <= 0) return checkPatternPixels(nullptr, 0, 0, 0, width, height);
  vr::textureDesc desc;
  desc.Width = static_cast<std::uint32_t>(ow);
  desc.Height = static_cast<std::uint32_t>(oh);
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = capture::kPixelFormatB8G8R8A8;
  desc.SampleCount = 1;
  desc.Usage = kUsageStaging;
  desc.CPUAccessFlags = kCpuRead;
  vr::comPtr<vr::com::ID3D11Texture2D> staging;
  vr::com::hresult hr = vr::com::CreateTexture2D(engine.dev.get(), &desc, nullptr, staging.put());
  if (vr::com::failed(hr) || staging == nullptr) {
    return std::unexpected(capture::stepFailed("CreateTexture2D (staging)", hr));
  }

  // Map reads only the staging copy, which the descriptor above made CPU-readable.
  vr::com::CopyResource(engine.ctx.get(), staging.get(), engine.out.tex.get());
  vr::mappedSubresource mapped;
  hr = vr::com::Map(engine.ctx.get(), staging.get(), 0, kMapRead, 0, &mapped);
  if (vr::com::failed(hr) || mapped.data == nullptr) return std::unexpected(capture::stepFailed("Map", hr));
  auto checked =
      checkPatternPixels(static_cast<const std::uint8_t*>(mapped.data), mapped.rowPitch, ow, oh, width, height);
  // Unmapped after the check, because mapped.data is only valid while the texture stays mapped.
  vr::com::Unmap(engine.ctx.get(), staging.get(), 0);
  return checked;
}

std::expected<void, std::string> selfTestSteamVR(void* texture) {
  auto loaded = vr::loadOpenVR();
  if (!loaded) return std::unexpected(loaded.error());
  std::shared_ptr<vr::openVR> bridge = *loaded;
  if (auto started = bridge->Init(); !started) return started;
  std::expected<void, std::string> result;
  if (auto overlay = bridge->CreateOverlay("druskel.ostrevane.selftest", "Ostrevane self-test"); !overlay) {
    result = std::unexpected(overlay.error());
  } else {
    result = vr::SetTextureSafe(*overlay, texture);
    // The overlay is destroyed only while the bridge reports running; Shutdown follows whenever
    // Init succeeded.
    if (bridge->running) (*overlay)->Destroy();
  }
  bridge->Shutdown();
  return result;
}

bool runSelfTest(const selfTestParts& p) {
  stepLog steps(p.log);
  p.log(base::Sprintf("selftest: ===== Ostrevane VR %s self-test =====", vr::kVersion));

  const char* step = "WinRT start (RoInitialize)";
  // A negative HRESULT means failure, apart from the changed-mode case.
  if (std::int32_t hr = p.roInitialize(); hr < 0 && hr != kChangedMode) {
    steps.fail(step, capture::stepFailed("RoInitialize", hr));
    return false;
  }
  steps.ok(step);

  step = "test window";
  if (!p.openWindow()) {
    steps.fail(step, "CreateWindowEx failed");
    return false;
  }
  // Ten rounds of pumping, about 300 ms, give the new window time to be shown and painted before
  // capture starts.
  for (int i = 0; i < 10; ++i) {
    p.pump();
    p.sleep(30ms);
  }
  steps.ok(step);

  std::optional<capture::wgc> engine;
  // From here on, each failure also ends through finish, so the title shows FAILED and the engine
  // and window are released.
  auto failed = [&](const char* at, const std::string& error) {
    steps.fail(at, error);
    return finish(p, engine, false);
  };

  step = "GPU device for capture";
  auto made = p.newEngine();
  if (!made) return failed(step, made.error());
  engine.emplace(std::move(*made));
  steps.ok(step);

  step = "start window capture";
  if (auto started = engine->start(p.window(), 0, "self-test window", ""); !started) return failed(step, started.error());
  steps.ok(step, base::Sprintf("ok (%d x %d)", engine->poolW, engine->poolH));

  step = "receive a frame";
  bool frame = false;
  // Each round pumps messages and invalidates the window so it repaints, then polls. A poll error
  // ends the test at once, and a round without a frame sleeps 15 ms.
  for (const auto until = p.clock() + kFrameWait; !frame && p.clock() < until;) {
    p.pump();
    p.invalidate();
    auto polled = engine->poll();
    if (!polled) return failed(step, polled.error());
    frame = *polled;
    if (!frame) p.sleep(15ms);
  }
  if (!frame) return failed(step, "no frame within 5s");
  steps.ok(step, base::Sprintf("ok (%d x %d copied)", engine->out.w, engine->out.h));

  step = "picture is correct";
  // The client area is the pattern's size, which checkPatternPixels looks for at the captured
  // picture's bottom-right.
  const auto [w, h] = p.clientSize();
  if (auto checked = p.checkPixels(*engine, w, h); !checked) return failed(step, checked.error());
  steps.ok(step, "ok (all four colours match)");

  step = "SteamVR takes the picture";
  // Without SteamVR running, the step passes as skipped, so the whole test can still pass.
  if (p.steamVRRunning()) {
    if (auto handed = p.handToSteamVR(engine->out.tex.get()); !handed) return failed(step, handed.error());
    steps.ok(step);
  } else {
    steps.ok(step, "skipped (SteamVR isn't running)");
  }
  p.log("selftest: ===== PASSED =====");
  return finish(p, engine, true);
}

}  // namespace ostrevane::desktop
