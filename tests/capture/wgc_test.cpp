/*
 * Tests the wgc engine directly against a FakeCapture object. newWGC builds the devices from
 * fake.system(); start() makes the capture item, frame pool and session for a window or monitor;
 * poll() takes a frame and copies it into the output texture; stop() and close() release them.
 * After each step the tests compare fake.alive(), the object kinds still held, and takeCalls(),
 * the calls recorded since the last take. This catches leaks and shows call order. Failure tests
 * inject an error at one named step, then check the error text and that nothing made so far is
 * left alive.
 */
#include "capture/wgc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_capture.h"

namespace ostrevane::capture {
namespace {

using fakes::firstOf;
using Kinds = std::vector<std::string>;

// The kinds held once the engine is built, written in alphabetical order as alive() lists them.
const Kinds kDevices = {"ID3D11Device", "ID3D11DeviceContext", "IDirect3DDevice"};
// The kinds held while a capture runs and no frame has been copied yet.
const Kinds kCapturing = {"ID3D11Device",         "ID3D11DeviceContext",         "IDirect3D11CaptureFramePool",
                          "IDirect3DDevice",      "IGraphicsCaptureItem",        "IGraphicsCaptureSession"};
// The kinds during a capture after a frame was copied, which adds the output texture.
const Kinds kCapturingWithOut = {"ID3D11Device",    "ID3D11DeviceContext",  "ID3D11Texture2D",
                                 "IDirect3D11CaptureFramePool", "IDirect3DDevice", "IGraphicsCaptureItem",
                                 "IGraphicsCaptureSession"};

// Appears in recorded calls as CreateForWindow 0x1234.
constexpr std::uintptr_t kWindow = 0x1234;

// Keeps the bits of an unsigned result code and returns the signed 32-bit value that fail() takes.
std::int32_t hr(std::uint32_t value) { return static_cast<std::int32_t>(value); }

class CaptureEngineTest : public ::testing::Test {
 protected:
  // Any rule the FakeCapture object recorded as broken fails the test.
  void TearDown() override { EXPECT_EQ(fake.violations(), std::vector<std::string>()); }

  // Builds an engine and reports a build error through EXPECT. It discards the calls made while
  // building, so each test sees only its own. If building failed it returns an empty wgc.
  wgc made() {
    auto e = newWGC(fake.system());
    EXPECT_TRUE(e) << e.error();
    fake.takeCalls();
    return e ? std::move(*e) : wgc{};
  }

  fakes::FakeCapture fake;
};

TEST_F(CaptureEngineTest, BuildsItsDevicesAndReleasesEverythingWhenClosed) {
  wgc e = made();
  EXPECT_NE(e.dev, nullptr);
  EXPECT_NE(e.ctx, nullptr);
  EXPECT_NE(e.rtDev, nullptr);
  EXPECT_EQ(fake.alive(), kDevices) << "the DXGI device and the wrapper object are released at once";

  ASSERT_TRUE(e.start(kWindow, 0, "Notes", "notepad.exe"));
  // Start order: item for the window, a free-threaded pool sized to the item, the session, two
  // session switches set to 0, then StartCapture.
  EXPECT_EQ(fake.takeCalls(), (std::vector<std::string>{"CreateForWindow 0x1234", "CreateFreeThreaded 800x600",
                                                        "CreateCaptureSession", "IsCursorCaptureEnabled 0",
                                                        "IsBorderRequired 0", "StartCapture"}));
  EXPECT_EQ(fake.alive(), kCapturing) << "the factories, strings and session switches are released";
  // The pool size is taken from the item, 800x600 by default in this world.
  EXPECT_EQ(e.poolW, 800);
  EXPECT_EQ(e.poolH, 600);

  fake.queueFrame(800, 600);
  // poll returns an error or a bool. True means a frame was taken this call.
  auto polled = e.poll();
  ASSERT_TRUE(polled) << polled.error();
  EXPECT_TRUE(*polled);
  EXPECT_EQ(fake.alive(), kCapturingWithOut);

  e.stop();
  // The frame close comes from the earlier poll. stop() then closes the session before the pool.
  EXPECT_EQ(fake.takeCalls(), (std::vector<std::string>{"Close IDirect3D11CaptureFrame", "Close IGraphicsCaptureSession",
                                                        "Close IDirect3D11CaptureFramePool"}));
  EXPECT_EQ(e.item, nullptr);
  EXPECT_EQ(e.pool, nullptr);
  EXPECT_EQ(e.session, nullptr);
  EXPECT_NE(e.out.tex, nullptr) << "the output texture outlives a stop";

  // close() releases the devices and the output texture, leaving nothing alive.
  e.close();
  EXPECT_EQ(fake.alive(), Kinds());
  EXPECT_EQ(e.dev, nullptr);
  EXPECT_EQ(e.out.tex, nullptr);
}

TEST_F(CaptureEngineTest, EachFailedBuildingStepIsNamedAndReleasesWhatWasMade) {
  struct Case {
    const char* name;
    const char* step;  // empty: the wrapping procedure is missing
    std::int32_t result;
    std::string want;
  };
  const Case cases[] = {
      {"no device", "D3D11CreateDevice", hr(0x887a0004), "D3D11CreateDevice failed (0x887a0004)"},
      {"a device that is null", "D3D11CreateDevice", 0, "D3D11CreateDevice failed (0x00000000)"},
      {"no DXGI device", "QueryInterface IDXGIDevice", hr(0x80004002),
       "IDXGIDevice: QueryInterface failed (0x80004002)"},
      {"no wrapper", "CreateDirect3D11DeviceFromDXGIDevice", hr(0x80004001),
       "CreateDirect3D11DeviceFromDXGIDevice failed (0x80004001)"},
      {"a wrapper that is not a Windows Runtime device", "QueryInterface IDirect3DDevice", hr(0x80004002),
       "IDirect3DDevice: QueryInterface failed (0x80004002)"},
      {"the wrapping procedure missing", "", 0, "couldn't find CreateDirect3D11DeviceFromDXGIDevice: not there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own FakeCapture, so the fixture's fake is untouched by these builds.
    fakes::FakeCapture world;
    wgcSystem sys = world.system();
    // An empty step means that, instead of injecting a failure, the system's createFromDXGI entry
    // is given a null procedure and its message. newWGC returns that message unchanged.
    if (*c.step != '\0') {
      world.fail(c.step, c.result);
    } else {
      sys.createFromDXGI = {nullptr, "couldn't find CreateDirect3D11DeviceFromDXGIDevice: not there"};
    }
    auto e = newWGC(sys);
    ASSERT_FALSE(e);
    EXPECT_EQ(e.error(), c.want);
    // A build failing at any step must release every object made before that step.
    EXPECT_EQ(world.alive(), Kinds());
    EXPECT_EQ(world.violations(), std::vector<std::string>());
  }
}

TEST_F(CaptureEngineTest, EachFailedStartingStepIsNamedLeavesTheEngineStoppedAndItCanStartAgain) {
  struct Case {
    const char* name;
    const char* step;
    std::int32_t result;
    std::string want;
  };
  // The factory steps are named by the runtime class asked for, and the error repeats that name.
  const std::string itemFactory = "RoGetActivationFactory Windows.Graphics.Capture.GraphicsCaptureItem";
  const std::string poolFactory = "RoGetActivationFactory Windows.Graphics.Capture.Direct3D11CaptureFramePool";
  const Case cases[] = {
      {"no class-name string", "WindowsCreateString", hr(0x8007000e), "WindowsCreateString failed (0x8007000e)"},
      {"no capture classes", itemFactory.c_str(), hr(0x80040154), itemFactory + " failed (0x80040154)"},
      {"a window that cannot be captured", "CreateForWindow", hr(0x80070005),
       "capturing that window failed (0x80070005)"},
      {"an item that is null", "CreateForWindow", 0, "capturing that window failed (0x00000000)"},
      {"no frame-pool class", poolFactory.c_str(), hr(0x80040154), poolFactory + " failed (0x80040154)"},
      {"no frame pool", "CreateFreeThreaded", hr(0x887a0005), "CreateFreeThreaded failed (0x887a0005)"},
      {"no session", "CreateCaptureSession", hr(0x80004005), "CreateCaptureSession failed (0x80004005)"},
      {"a session that will not start", "StartCapture", hr(0x80070005), "StartCapture failed (0x80070005)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wgc e = made();
    ASSERT_TRUE(e.start(kWindow, 0, "", ""));  // a capture runs before the failing start
    // The count of 1 makes only this start fail, so the retry below succeeds.
    fake.fail(c.step, c.result, 1);
    auto started = e.start(kWindow, 0, "", "");
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), c.want);
    // A failed start also drops the running capture's item, pool and session, leaving only the
    // devices.
    EXPECT_EQ(e.item, nullptr);
    EXPECT_EQ(e.pool, nullptr);
    EXPECT_EQ(e.session, nullptr);
    EXPECT_EQ(fake.alive(), kDevices);
    EXPECT_TRUE(e.start(kWindow, 0, "", "")) << "the devices stay usable";
    e.close();
    EXPECT_EQ(fake.alive(), Kinds());
  }
}

TEST_F(CaptureEngineTest, EachFailedFrameStepIsNamedAndTheFrameIsClosedAndReleased) {
  struct Case {
    const char* name;
    const char* step;
    std::int32_t result;
    std::string want;
  };
  const Case cases[] = {
      {"no surface", "get_Surface", hr(0x80004005), "frame surface failed (0x80004005)"},
      {"a surface that is null", "get_Surface", 0, "frame surface failed (0x00000000)"},
      {"a surface without DXGI access", "QueryInterface IDirect3DDxgiInterfaceAccess", hr(0x80004002),
       "QueryInterface failed (0x80004002)"},
      {"no texture behind the surface", "GetInterface", hr(0x80004005), "frame texture failed (0x80004005)"},
      {"no output texture", "CreateTexture2D", hr(0x8007000e), "CreateTexture2D failed (0x8007000e)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wgc e = made();
    ASSERT_TRUE(e.start(kWindow, 0, "", ""));
    fake.takeCalls();
    // Calls are cleared and the failure is armed after start, so only the poll's calls are
    // compared.
    fake.fail(c.step, c.result, 1);
    fake.queueFrame(800, 600);
    auto polled = e.poll();
    ASSERT_FALSE(polled);
    EXPECT_EQ(polled.error(), c.want);
    // Whatever step fails, the frame taken is still closed before the error is returned.
    EXPECT_EQ(fake.takeCalls(), std::vector<std::string>{"Close IDirect3D11CaptureFrame"});
    EXPECT_EQ(fake.alive(), kCapturing) << "the frame and all it gave are released";
    // This is the first frame of a fresh engine, so no output texture existed before the failure
    // either.
    EXPECT_EQ(e.out.tex, nullptr);
    EXPECT_TRUE(fake.copies.empty());
    e.close();
  }
  EXPECT_EQ(fake.alive(), Kinds());
}

TEST_F(CaptureEngineTest, NoFrameIsNotAnError) {
  wgc e = made();
  auto idle = e.poll();
  ASSERT_TRUE(idle);
  EXPECT_FALSE(*idle) << "stopped: nothing to poll";

  ASSERT_TRUE(e.start(kWindow, 0, "", ""));
  auto none = e.poll();
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none) << "nothing queued";

  // A failing TryGetNextFrame leaves the queued frame in place; it stays for a later poll, as the
  // queue count shows.
  fake.fail("TryGetNextFrame", hr(0x80004005), 1);
  fake.queueFrame(800, 600);
  auto failed = e.poll();
  ASSERT_TRUE(failed);
  EXPECT_FALSE(*failed) << "a failing TryGetNextFrame only means no frame yet";
  EXPECT_EQ(fake.framesQueued(), 1u);
}

TEST_F(CaptureEngineTest, MonitorTargetsAndANullMonitor) {
  wgc e = made();
  // A window of 0 with a monitor handle makes the item with CreateForMonitor instead.
  ASSERT_TRUE(e.start(0, 0x77, "Display 1", ""));
  EXPECT_EQ(firstOf(fake.takeCalls()), "CreateForMonitor 0x77");

  // Window and monitor both 0 fail with the window message, and only the devices remain.
  auto none = e.start(0, 0, "", "");
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "capturing that window failed (0x80070057)");
  EXPECT_EQ(fake.alive(), kDevices);
}

TEST_F(CaptureEngineTest, SessionsWithoutTheCursorAndBorderSwitchesStillCapture) {
  // The sessions here lack the cursor and border switches, so start skips those two calls and
  // still captures.
  fake.withoutSessionSwitches();
  wgc e = made();
  ASSERT_TRUE(e.start(kWindow, 0, "", ""));
  EXPECT_EQ(fake.takeCalls(), (std::vector<std::string>{"CreateForWindow 0x1234", "CreateFreeThreaded 800x600",
                                                        "CreateCaptureSession", "StartCapture"}));
}

TEST_F(CaptureEngineTest, AnItemOfNoSizeGetsAOnePixelPool) {
  // The item reports a size of 0x0, and the pool is clamped to 1x1.
  fake.setItemSize(0, 0);
  wgc e = made();
  ASSERT_TRUE(e.start(kWindow, 0, "", ""));
  EXPECT_EQ(firstOf(fake.takeCalls(), 1), "CreateFreeThreaded 1x1");
  EXPECT_EQ(e.poolW, 1);
  EXPECT_EQ(e.poolH, 1);

  fake.queueFrame(0, 0);
  auto polled = e.poll();
  ASSERT_TRUE(polled);
  // An empty frame still counts as taken but is not copied. No output texture is made and the pool
  // is not recreated.
  EXPECT_TRUE(*polled) << "a frame was taken, though nothing was copied";
  EXPECT_TRUE(fake.copies.empty());
  EXPECT_EQ(e.out.tex, nullptr);
  EXPECT_EQ(fake.takeCalls(), std::vector<std::string>{"Close IDirect3D11CaptureFrame"}) << "no Recreate";
}

TEST_F(CaptureEngineTest, ContentThatGrowsAndShrinksIsCopiedWithinThePoolAndRemakesIt) {
  struct Step {
    const char* name;
    int contentW, contentH;
    std::uint32_t copyW, copyH;  // also the output texture's size
    const char* recreate;        // empty: the pool stays
    bool newTexture;
  };
  // Steps run in order on one engine. A 1024x768 frame in the 800x600 pool copies only 800x600 and
  // recreates the pool at the new size. The next frame is copied whole into a new texture.
  // Shrinking to 640x480 recreates the pool and copies at once.
  const Step steps[] = {
      {"the first frame", 800, 600, 800, 600, "", true},
      {"grown: bounded by the old pool", 1024, 768, 800, 600, "Recreate 1024x768", false},
      {"grown, in the new pool", 1024, 768, 1024, 768, "", true},
      {"the same again", 1024, 768, 1024, 768, "", false},
      {"shrunk: at once", 640, 480, 640, 480, "Recreate 640x480", true},
  };
  wgc e = made();
  ASSERT_TRUE(e.start(kWindow, 0, "", ""));
  fake.takeCalls();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    void* before = e.out.tex.get();
    // created counts textures made. The difference shows whether this step made a new output
    // texture.
    const std::size_t made = fake.created.size();
    const int flushes = fake.flushes;
    fake.queueFrame(s.contentW, s.contentH);
    auto polled = e.poll();
    ASSERT_TRUE(polled) << polled.error();
    ASSERT_TRUE(*polled);
    ASSERT_FALSE(fake.copies.empty());
    const auto& copy = fake.copies.back();
    EXPECT_EQ(copy.w, s.copyW);
    EXPECT_EQ(copy.h, s.copyH);
    EXPECT_EQ(copy.dst, e.out.tex.get());
    EXPECT_EQ(e.out.w, int(s.copyW));
    EXPECT_EQ(e.out.h, int(s.copyH));
    EXPECT_EQ(fake.created.size() - made, s.newTexture ? 1u : 0u);
    if (!s.newTexture) {
      EXPECT_EQ(e.out.tex.get(), before);
    }
    EXPECT_EQ(fake.flushes, flushes + 1) << "each copy is flushed before it is handed on";
    std::vector<std::string> want{"Close IDirect3D11CaptureFrame"};
    if (*s.recreate != '\0') want.push_back(s.recreate);
    EXPECT_EQ(fake.takeCalls(), want);
    EXPECT_EQ(fake.alive(), kCapturingWithOut) << "one output texture at a time";
  }
}

TEST_F(CaptureEngineTest, OutputTextureIsRemadeOnlyForAnotherSize) {
  wgc e = made();
  // Asking twice for 4x3 keeps the first texture, and only one creation is recorded.
  ASSERT_TRUE(e.ensureOut(4, 3));
  void* first = e.out.tex.get();
  ASSERT_TRUE(e.ensureOut(4, 3));
  EXPECT_EQ(e.out.tex.get(), first);
  ASSERT_EQ(fake.created.size(), 1u);
  const vr::textureDesc& d = fake.created[0];
  EXPECT_EQ(d.Width, 4u);
  EXPECT_EQ(d.Height, 3u);
  EXPECT_EQ(d.MipLevels, 1u);
  EXPECT_EQ(d.ArraySize, 1u);
  EXPECT_EQ(d.Format, 87u);
  EXPECT_EQ(d.SampleCount, 1u);
  EXPECT_EQ(d.SampleQuality, 0u);
  EXPECT_EQ(d.Usage, 0u);
  EXPECT_EQ(d.BindFlags, 8u);
  EXPECT_EQ(d.CPUAccessFlags, 0u);
  EXPECT_EQ(d.MiscFlags, 2u);

  // A different height makes a new texture and releases the old one.
  ASSERT_TRUE(e.ensureOut(4, 5));
  EXPECT_EQ(fake.created.size(), 2u);
  EXPECT_EQ(e.out.h, 5);
  Kinds want = kDevices;
  // The texture kind goes in at index 2 to keep the alphabetical order alive() uses.
  want.insert(want.begin() + 2, "ID3D11Texture2D");
  EXPECT_EQ(fake.alive(), want) << "the old texture is released";

  fake.fail("CreateTexture2D", hr(0x8007000e), 1);
  // A failed remake leaves no output texture and a width of 0; the old texture is not kept.
  auto failed = e.ensureOut(6, 6);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "CreateTexture2D failed (0x8007000e)");
  EXPECT_EQ(e.out.tex, nullptr);
  EXPECT_EQ(e.out.w, 0);
  EXPECT_EQ(fake.alive(), kDevices);
}

// stepFailed writes the result as 0x and eight lower-case hex digits, zero padded: 5 becomes
// 0x00000005.
TEST(CaptureEngineText, ResultsKeepAllEightLowerCaseDigits) {
  EXPECT_EQ(stepFailed("StartCapture", 5), "StartCapture failed (0x00000005)");
  EXPECT_EQ(stepFailed("StartCapture", hr(0x8000000A)), "StartCapture failed (0x8000000a)");
}

}  // namespace
}  // namespace ostrevane::capture
