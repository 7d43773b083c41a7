/*
 * Tests the desktop self-test in three layers. checkPatternPixels samples the centre of each
 * quadrant of a four-colour pattern placed at the bottom-right of a captured B8G8R8A8 picture.
 * checkSelfTestPixels reads the capture engine's output texture back through a staging texture,
 * served here by a fake capture system. runSelfTest is driven through selfTestParts callbacks. The
 * SelfTestRun fixture wires each callback to a field, so a case sets a field before run() and then
 * checks which step failed, the logged lines, the window's title and that no fake object was left
 * alive.
 */
#include "desktop/selftest_steps.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_capture.h"

namespace ostrevane::desktop {
namespace {

using namespace std::chrono_literals;

// Reinterprets an unsigned 32-bit status code as the signed value the fakes and parts take, so
// codes with the top bit set can be written in hex.
std::int32_t hr(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// A captured B8G8R8A8 picture of ow × oh: black, with the test pattern of w × h at
// its bottom-right corner.
struct Picture {
  int ow, oh;
  // Bytes per row, which exceed ow * 4 by the padding, so reads must step rows by pitch and not by
  // width.
  std::uint32_t pitch;
  std::vector<std::uint8_t> bytes;

  Picture(int pictureW, int pictureH, int w, int h, int padding = 0)
      : ow(pictureW), oh(pictureH), pitch(std::uint32_t(pictureW * 4 + padding)), bytes(std::size_t(pitch) * oh, 0) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // The quadrant index is 0 top-left, 1 top-right, 2 bottom-left and 3 bottom-right, and it
        // picks the colour from kTestPattern; the pattern's top-left corner sits at (ow - w, oh -
        // h).
        const int i = (x >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0);
        set(ow - w + x, oh - h + y, kTestPattern[std::size_t(i)].r, kTestPattern[std::size_t(i)].g,
            kTestPattern[std::size_t(i)].b);
      }
    }
  }
  void set(int x, int y, int r, int g, int b) {
    // Writes outside the picture are dropped, so a pattern larger than the picture is clipped
    // rather than written past the bytes.
    if (x < 0 || y < 0 || x >= ow || y >= oh) return;
    std::uint8_t* px = bytes.data() + std::size_t(y) * pitch + std::size_t(x) * 4;
    px[0] = std::uint8_t(b);
    px[1] = std::uint8_t(g);
    px[2] = std::uint8_t(r);
    px[3] = 255;
  }
  // Repaints the centre of quadrant i of a w × h pattern.
  void centre(int i, int w, int h, int r, int g, int b) {
    set(ow - w + w * (i % 2) / 2 + w / 4, oh - h + h * (i / 2) / 2 + h / 4, r, g, b);
  }
  // The pitch is passed separately from the width so that padded rows are read correctly.
  std::expected<void, std::string> check(int w, int h) const {
    return checkPatternPixels(bytes.data(), pitch, ow, oh, w, h);
  }
};

TEST(SelfTestPixels, EachQuadrantIsCheckedAtItsCentreWithinTheTolerance) {
  struct Case {
    const char* name;
    Picture picture;
    std::function<void(Picture&)> change;
    std::string error;  // empty: passes
  };
  // The table pins the tolerance: red read as 200 passes while 199 fails, and a green of 30 fails
  // where 10 passes. A single error message lists every mismatched quadrant.
  const Case cases[] = {
      {"the pattern in a larger picture", Picture(330, 250, 320, 240, 8), nullptr, ""},
      {"red read as 200, 10, 10", Picture(320, 240, 320, 240), [](Picture& p) { p.centre(0, 320, 240, 200, 10, 10); },
       ""},
      {"red read as 199, 10, 10", Picture(320, 240, 320, 240), [](Picture& p) { p.centre(0, 320, 240, 199, 10, 10); },
       "colours don't match: [red read as R199 G10 B10]"},
      {"red read as 200, 30, 10", Picture(320, 240, 320, 240), [](Picture& p) { p.centre(0, 320, 240, 200, 30, 10); },
       "colours don't match: [red read as R200 G30 B10]"},
      {"two colours off",
       Picture(320, 240, 320, 240),
       [](Picture& p) {
         p.centre(1, 320, 240, 0, 150, 0);
         p.centre(3, 320, 240, 255, 255, 200);
       },
       "colours don't match: [green read as R0 G150 B0 white read as R255 G255 B200]"},
      {"a picture too small", Picture(100, 100, 100, 100), nullptr,
       "captured picture is 100 x 100, smaller than the test pattern"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Copied because the cases are const and change mutates the picture.
    Picture p = c.picture;
    if (c.change) c.change(p);
    auto checked = p.check(320, 240);
    if (c.error.empty()) {
      EXPECT_TRUE(checked) << checked.error();
    } else {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error(), c.error);
    }
  }
}

TEST(SelfTestPixels, TheOutputTextureIsReadBackThroughAStagingTexture) {
  fakes::FakeCapture fake;
  auto made = capture::newWGC(fake.system());
  ASSERT_TRUE(made) << made.error();
  capture::wgc engine = std::move(*made);
  // Gives the engine a 330 × 250 output texture, and the staging texture described below must
  // match that size.
  ASSERT_TRUE(engine.ensureOut(330, 250));
  Picture picture(330, 250, 320, 240, 16);
  // Map in the fake returns this picture, whose rows carry 16 bytes of padding, so the check has
  // to honour the pitch.
  fake.mapped = {picture.bytes, picture.pitch};

  ASSERT_TRUE(checkSelfTestPixels(engine, 320, 240));
  // The output texture is created first and the staging texture second, so index 1 is the staging
  // description.
  ASSERT_EQ(fake.created.size(), 2u);
  // The staging texture copies the output's size, with one mip level, one array slice, one sample
  // and no bind or misc flags; its format, usage and CPU-access values are fixed.
  const vr::textureDesc& d = fake.created[1];
  EXPECT_EQ(d.Width, 330u);
  EXPECT_EQ(d.Height, 250u);
  EXPECT_EQ(d.MipLevels, 1u);
  EXPECT_EQ(d.ArraySize, 1u);
  EXPECT_EQ(d.Format, 87u);
  EXPECT_EQ(d.SampleCount, 1u);
  EXPECT_EQ(d.Usage, 3u);
  EXPECT_EQ(d.BindFlags, 0u);
  EXPECT_EQ(d.CPUAccessFlags, 0x20000u);
  EXPECT_EQ(d.MiscFlags, 0u);
  // Readback order: the output is copied into staging, then mapped, read and unmapped.
  EXPECT_EQ(fake.takeCalls(), (std::vector<std::string>{"CopyResource", "Map", "Unmap"}));

  // Makes Map fail with this code; the step's error carries the code in lowercase hex.
  fake.fail("Map", hr(0x887a0005), 1);
  auto unmapped = checkSelfTestPixels(engine, 320, 240);
  ASSERT_FALSE(unmapped);
  EXPECT_EQ(unmapped.error(), "Map failed (0x887a0005)");
  fake.fail("CreateTexture2D", hr(0x8007000e), 1);
  auto nothing = checkSelfTestPixels(engine, 320, 240);
  ASSERT_FALSE(nothing);
  EXPECT_EQ(nothing.error(), "CreateTexture2D (staging) failed (0x8007000e)");

  // After close no fake object is alive, staging textures included, and the fake recorded no
  // misuse.
  engine.close();
  EXPECT_EQ(fake.alive(), std::vector<std::string>()) << "the staging textures are released";
  EXPECT_EQ(fake.violations(), std::vector<std::string>());
}

// The steps with a window of the test's own, the stand-in capture objects and a
// clock that each sleep moves on.
class SelfTestRun : public ::testing::Test {
 public:
  // Each callback reads or writes a fixture field, so tests configure by setting fields before
  // run() and inspect fields afterwards.
  selfTestParts parts() {
    selfTestParts p;
    p.log = [this](std::string_view line) { lines.emplace_back(line); };
    p.roInitialize = [this] { return roResult; };
    p.openWindow = [this] {
      opened = windowOpens;
      return windowOpens;
    };
    // A fixed non-zero handle serves as the test window.
    p.window = [] { return std::uintptr_t{0x5150}; };
    p.pump = [this] { ++pumps; };
    p.invalidate = [this] {
      // The fake queues a 320 × 240 frame only on the invalidate that brings the count to zero,
      // the third by default; starting at 0 means no frame ever arrives.
      if (frameAfterInvalidations > 0 && --frameAfterInvalidations == 0) fake.queueFrame(320, 240);
    };
    p.clientSize = [] { return std::pair<int, int>(320, 240); };
    p.setTitle = [this](const std::string& t) { title = t; };
    p.closeWindow = [this] { closed = true; };
    p.newEngine = [this]() -> std::expected<capture::wgc, std::string> {
      if (!engineError.empty()) return std::unexpected(engineError);
      return capture::newWGC(fake.system());
    };
    // Records the size asked for and the engine's output size at that moment, which shows whether
    // the frame was copied at 320 × 240.
    p.checkPixels = [this](capture::wgc& e, int w, int h) -> std::expected<void, std::string> {
      checkedSize = {w, h};
      checkedCopy = {e.out.w, e.out.h};
      if (!pixelError.empty()) return std::unexpected(pixelError);
      return {};
    };
    p.steamVRRunning = [this] { return steamVR; };
    p.handToSteamVR = [this](void* texture) -> std::expected<void, std::string> {
      handed = texture;
      if (!steamVRError.empty()) return std::unexpected(steamVRError);
      return {};
    };
    // Sleep advances the fake clock instead of waiting, so the frame timeout and the pause that
    // keeps the result visible cost no real time.
    p.sleep = [this](std::chrono::nanoseconds d) { now += d; };
    p.clock = [this] { return now; };
    return p;
  }

  std::vector<std::string> run() {
    // Marks the clock, so a test can measure how much fake time the run slept.
    start = now;
    passed = runSelfTest(parts());
    return lines;
  }

  fakes::FakeCapture fake;
  std::vector<std::string> lines;
  std::int32_t roResult = 0;
  bool windowOpens = true;
  bool opened = false;
  bool closed = false;
  int pumps = 0;
  int frameAfterInvalidations = 3;
  std::string engineError, pixelError, steamVRError;
  bool steamVR = false;
  void* handed = nullptr;
  std::string title;
  std::pair<int, int> checkedSize, checkedCopy;
  vr::steadyTime now{std::chrono::hours(1)};
  vr::steadyTime start;
  bool passed = false;
};

const std::string kHeader = "selftest: ===== Ostrevane VR 0.7.1 self-test =====";
const std::string kWinRT = "selftest: WinRT start (RoInitialize)   ok";
const std::string kWindow = "selftest: test window                  ok";

TEST_F(SelfTestRun, AWorkingCaptureWithoutSteamVRPasses) {
  EXPECT_EQ(run(), (std::vector<std::string>{
                       kHeader,
                       kWinRT,
                       kWindow,
                       "selftest: GPU device for capture       ok",
                       "selftest: start window capture         ok (800 x 600)",
                       "selftest: receive a frame              ok (320 x 240 copied)",
                       "selftest: picture is correct           ok (all four colours match)",
                       "selftest: SteamVR takes the picture    skipped (SteamVR isn't running)",
                       "selftest: ===== PASSED =====",
                   }));
  EXPECT_TRUE(passed);
  EXPECT_EQ(title, "Ostrevane self-test: PASSED");
  EXPECT_EQ(checkedSize, std::make_pair(320, 240));
  EXPECT_EQ(checkedCopy, std::make_pair(320, 240));
  EXPECT_TRUE(closed);
  // The run sleeps at least four seconds of fake time before closing the window.
  EXPECT_GE(now - start, 4s) << "the result stays visible";
  EXPECT_EQ(fake.alive(), std::vector<std::string>()) << "the engine is closed";
  EXPECT_EQ(fake.violations(), std::vector<std::string>());
}

TEST_F(SelfTestRun, WithSteamVRThePictureIsHandedOver) {
  steamVR = true;
  run();
  EXPECT_TRUE(passed);
  EXPECT_NE(handed, nullptr);
  // The handover step is the eighth line, after the header and six other steps.
  EXPECT_EQ(lines.at(7), "selftest: SteamVR takes the picture    ok");
}

TEST_F(SelfTestRun, EachFailureNamesItsStepAndEndsTheRun) {
  struct Case {
    const char* name;
    std::function<void(SelfTestRun&)> setUp;
    std::vector<std::string> tail;  // the lines after those that passed
    bool windowShown;               // the result is shown in the window's title
  };
  const Case cases[] = {
      {"the Windows Runtime refuses", [](SelfTestRun& t) { t.roResult = hr(0x80004005); },
       {"selftest: WinRT start (RoInitialize)   FAIL: RoInitialize failed (0x80004005)",
        "selftest: ===== FAILED at: WinRT start (RoInitialize) ====="},
       false},
      {"no window", [](SelfTestRun& t) { t.windowOpens = false; },
       {"selftest: test window                  FAIL: CreateWindowEx failed",
        "selftest: ===== FAILED at: test window ====="},
       false},
      {"no capture on this system",
       [](SelfTestRun& t) { t.engineError = "couldn't find CreateDirect3D11DeviceFromDXGIDevice: not found"; },
       {"selftest: GPU device for capture       FAIL: couldn't find CreateDirect3D11DeviceFromDXGIDevice: not found",
        "selftest: ===== FAILED at: GPU device for capture ====="},
       true},
      {"capture refused",
       [](SelfTestRun& t) {
         t.fake.fail("RoGetActivationFactory Windows.Graphics.Capture.GraphicsCaptureItem", hr(0x80040154));
       },
       {"selftest: start window capture         FAIL: RoGetActivationFactory "
        "Windows.Graphics.Capture.GraphicsCaptureItem failed (0x80040154)",
        "selftest: ===== FAILED at: start window capture ====="},
       true},
      {"no frame", [](SelfTestRun& t) { t.frameAfterInvalidations = 0; },
       {"selftest: receive a frame              FAIL: no frame within 5s",
        "selftest: ===== FAILED at: receive a frame ====="},
       true},
      {"a frame that cannot be read",
       [](SelfTestRun& t) { t.fake.fail("get_Surface", hr(0x80004005)); },
       {"selftest: receive a frame              FAIL: frame surface failed (0x80004005)",
        "selftest: ===== FAILED at: receive a frame ====="},
       true},
      {"wrong colours", [](SelfTestRun& t) { t.pixelError = "colours don't match: [red read as R200 G30 B10]"; },
       {"selftest: picture is correct           FAIL: colours don't match: [red read as R200 G30 B10]",
        "selftest: ===== FAILED at: picture is correct ====="},
       true},
      {"SteamVR refuses",
       [](SelfTestRun& t) {
         t.steamVR = true;
         t.steamVRError = "SteamVR: Not starting vrserver for background app";
       },
       {"selftest: SteamVR takes the picture    FAIL: SteamVR: Not starting vrserver for background app",
        "selftest: ===== FAILED at: SteamVR takes the picture ====="},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture lives across loop iterations, so every field a case may change is reset before
    // that case's setUp.
    fake.reset();
    lines.clear();
    title.clear();
    closed = opened = false;
    roResult = 0;
    windowOpens = true;
    frameAfterInvalidations = 3;
    engineError = pixelError = steamVRError = "";
    steamVR = false;
    c.setUp(*this);
    run();
    EXPECT_FALSE(passed);
    ASSERT_GE(lines.size(), c.tail.size());
    // Only the last lines are compared: the failing step's FAIL line and the closing FAILED line.
    EXPECT_EQ(std::vector<std::string>(lines.end() - std::ptrdiff_t(c.tail.size()), lines.end()), c.tail);
    EXPECT_EQ(lines.front(), kHeader);
    // The first two failures come before any window exists, so no title is set and nothing is
    // closed; later failures put FAILED in the title and close the window.
    EXPECT_EQ(title, c.windowShown ? "Ostrevane self-test: FAILED (see log)" : "");
    EXPECT_EQ(closed, c.windowShown);
    // Every failure path still releases all the fake capture objects.
    EXPECT_EQ(fake.alive(), std::vector<std::string>());
  }
  EXPECT_EQ(fake.violations(), std::vector<std::string>());
}

TEST_F(SelfTestRun, AThreadAlreadyInAnotherApartmentCountsAsStarted) {
  // This status from RoInitialize is accepted: the WinRT line reads ok and the whole run passes.
  roResult = hr(0x80010106);
  run();
  EXPECT_TRUE(passed);
  EXPECT_EQ(lines.at(1), kWinRT);
}

}  // namespace
}  // namespace ostrevane::desktop
