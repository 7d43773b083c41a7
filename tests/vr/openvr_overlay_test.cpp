/*
 * Checks the overlay wrapper of the OpenVR bridge against the runtime object that BridgeTest
 * provides. Each test drives vr or an Overlay, then compares two things: the call lines the
 * runtime recorded, which newCalls() returns and clears, and the overlay records read with
 * runtime.overlay(kKey). OverlayTest starts the runtime and creates the strip overlay before each
 * test, then clears the recorded calls so each test sees only its own. Errors are checked as
 * "overlay error N (name)", where the name comes from GetOverlayErrorNameFromEnum while the
 * runtime runs. The last tests cover two things: calls after Shutdown reach no runtime table, and
 * texture hand-offs from another thread are serialised with Shutdown.
 */
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "vr/bridge_fixture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

namespace ostrevane::vr {
namespace {

using Calls = std::vector<std::string>;

// Every overlay call line below names this key, and the runtime files its overlay record under it.
const std::string kKey = "druskel.ostrevane.strip";

class OverlayTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    // A fatal failure in the base setup leaves no runtime to start, so the rest of the setup is
    // skipped rather than asserting on it.
    if (HasFatalFailure()) return;
    start();
    auto created = vr->CreateOverlay(kKey, "Ostrevane status strip");
    ASSERT_TRUE(created) << created.error();
    overlay = *created;
    // Drops the create, flag and sort-order lines of this setup, so each test's first newCalls()
    // holds only its own calls.
    newCalls();
  }

  // Returns the runtime's record of the strip overlay. A missing record fails the test and yields
  // a default record, so the caller's checks still run.
  FakeVrOverlay seen() {
    auto o = runtime.overlay(kKey);
    EXPECT_TRUE(o.has_value());
    return o.value_or(FakeVrOverlay{});
  }

  std::shared_ptr<Overlay> overlay;
};

TEST_F(BridgeTest, CreateOverlayMarksPremultipliedPixelsAndSortOrder10) {
  start();
  auto created = vr->CreateOverlay(kKey, "Ostrevane status strip");
  ASSERT_TRUE(created) << created.error();
  // Creation is three calls: create, the flag set to 1, and sort order 10, each returning 0.
  EXPECT_EQ(newCalls(), (Calls{
                            R"(CreateOverlay druskel.ostrevane.strip "Ostrevane status strip" -> 0)",
                            "SetOverlayFlag druskel.ostrevane.strip 0x200000 1 -> 0",
                            "SetOverlaySortOrder druskel.ostrevane.strip 10 -> 0",
                        }));
  auto seen = runtime.overlay(kKey);
  ASSERT_TRUE(seen);
  EXPECT_EQ((*created)->h, seen->handle);
  EXPECT_GT(seen->handle, 0xFFFFFFFFull) << "the stand-in's handles need all 64 bits";
  EXPECT_STREQ(seen->name, "Ostrevane status strip");
  EXPECT_EQ(seen->flags, 0x200000u);
  EXPECT_EQ(seen->sortOrder, 10u);
  // A new overlay starts hidden, which is why Show(false) right after creation sends nothing.
  EXPECT_FALSE((*created)->shown);
}

TEST_F(BridgeTest, CreateOverlayTakesTheExistingOverlayOfItsKey) {
  start();
  auto first = vr->CreateOverlay(kKey, "Ostrevane status strip");
  ASSERT_TRUE(first) << first.error();
  newCalls();
  auto second = vr->CreateOverlay(kKey, "Ostrevane status strip");
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ((*second)->h, (*first)->h);
  // The runtime answers 17 for a key already in use. The wrapper looks up that error's name, finds
  // the overlay by key, and still applies the flag and sort order, so both results share one
  // handle.
  EXPECT_EQ(newCalls(), (Calls{
                            R"(CreateOverlay druskel.ostrevane.strip "Ostrevane status strip" -> 17)",
                            "GetOverlayErrorNameFromEnum 17",
                            "FindOverlay druskel.ostrevane.strip -> 0",
                            "SetOverlayFlag druskel.ostrevane.strip 0x200000 1 -> 0",
                            "SetOverlaySortOrder druskel.ostrevane.strip 10 -> 0",
                        }));
}

TEST_F(BridgeTest, CreateOverlayFailure) {
  start();
  runtime.fail("CreateOverlay", 0, 1, 13);
  auto created = vr->CreateOverlay(kKey, "Ostrevane status strip");
  ASSERT_FALSE(created);
  // When FindOverlay fails as well (10), the error returned is the creation's 13, not the
  // lookup's.
  EXPECT_EQ(created.error(), "overlay error 13 (VROverlayError_OverlayLimitExceeded)");
  EXPECT_EQ(newCalls(), (Calls{
                            R"(CreateOverlay druskel.ostrevane.strip "Ostrevane status strip" -> 13)",
                            "GetOverlayErrorNameFromEnum 13",
                            "FindOverlay druskel.ostrevane.strip -> 10",
                        }));
}

TEST_F(OverlayTest, WidthIsSentAsSinglePrecisionMetres) {
  ASSERT_TRUE(overlay->SetWidth(0.45));
  // Comparing with 0.45f requires the wrapper to send the float conversion of the double 0.45.
  EXPECT_EQ(seen().width, 0.45f);
  EXPECT_EQ(newCalls(), Calls{"SetOverlayWidthInMeters druskel.ostrevane.strip 0.45 -> 0"});
}

TEST_F(OverlayTest, PlaceTurnsTheOverlayToFaceTheSeatedOrigin) {
  struct Case {
    const char* name;
    double x, y, z;
  };
  const Case cases[] = {
      {"straight ahead", 0, 0, -1},
      {"the strip's default place", 0, 0.26, -0.8},
      {"right and low", 0.6, -0.3, -0.5},
      {"left, high, behind", -0.7, 0.9, 0.4},
      {"level to the right", 1.2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(overlay->Place(c.x, c.y, c.z));
    FakeVrOverlay o = seen();
    EXPECT_EQ(o.origin, 0) << "seated";
    // The transform is a 3x4 matrix stored row by row, four floats per row. The position is in
    // column 3 and the overlay's axes are in columns 0 to 2.
    auto at = [&](int row, int column) { return o.transform[row * 4 + column]; };
    EXPECT_EQ(at(0, 3), static_cast<float>(c.x));
    EXPECT_EQ(at(1, 3), static_cast<float>(c.y));
    EXPECT_EQ(at(2, 3), static_cast<float>(c.z));
    // The overlay's face (its third axis) points back at the origin, and it does not roll.
    double d = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    // For "straight ahead" (0, 0, -1), d is 1, so the third axis must be (0, 0, 1).
    EXPECT_NEAR(at(0, 2), -c.x / d, 1e-6);
    EXPECT_NEAR(at(1, 2), -c.y / d, 1e-6);
    EXPECT_NEAR(at(2, 2), -c.z / d, 1e-6);
    // Row 1 of the first axis is its up component. Zero keeps the overlay's horizontal edge level
    // in every case, including the one above and behind the origin.
    EXPECT_EQ(at(1, 0), 0.0f);
  }
  // At 2 m straight ahead the axes must be the identity, so the distance does not change the
  // rotation.
  ASSERT_TRUE(overlay->Place(0, 0, -2));
  FakeVrOverlay o = seen();
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_NEAR(o.transform[row * 4 + column], row == column ? 1.0 : 0.0, 1e-7) << row << "," << column;
    }
  }
}

TEST_F(OverlayTest, SortOrderResultIsIgnored) {
  // Every SetOverlaySortOrder call now returns 11. SetSortOrder returns nothing to check, so the
  // test only sees the one call carrying the error.
  runtime.failAlways("SetOverlaySortOrder", 11);
  overlay->SetSortOrder(325);
  EXPECT_EQ(newCalls(), Calls{"SetOverlaySortOrder druskel.ostrevane.strip 325 -> 11"});
}

TEST_F(OverlayTest, ShowCallsOnlyOnChangeAndRetriesAfterAFailure) {
  ASSERT_TRUE(overlay->Show(false));
  EXPECT_EQ(newCalls(), Calls()) << "a new overlay counts as hidden";
  ASSERT_TRUE(overlay->Show(true));
  // A second Show(true) while shown is not a change, so the list holds a single ShowOverlay.
  ASSERT_TRUE(overlay->Show(true));
  EXPECT_EQ(newCalls(), Calls{"ShowOverlay druskel.ostrevane.strip -> 0"});
  EXPECT_TRUE(overlay->shown);
  EXPECT_EQ(seen().shown, 1);

  // Only the next HideOverlay fails, with 11.
  runtime.fail("HideOverlay", 0, 1, 11);
  auto hidden = overlay->Show(false);
  ASSERT_FALSE(hidden);
  EXPECT_EQ(hidden.error(), "overlay error 11 (VROverlayError_InvalidHandle)");
  // A failed hide leaves shown true, so the next Show(false) still counts as a change and sends
  // HideOverlay again.
  EXPECT_TRUE(overlay->shown);
  newCalls();
  ASSERT_TRUE(overlay->Show(false));
  EXPECT_EQ(newCalls(), Calls{"HideOverlay druskel.ostrevane.strip -> 0"});
  EXPECT_FALSE(overlay->shown);
  EXPECT_EQ(seen().shown, 0);
}

TEST_F(OverlayTest, SetPixelsSendsRgbaRowsAndTheStandInDrawsThem) {
  const std::filesystem::path pictures = work.path() / "pictures";
  std::filesystem::create_directories(pictures);
  runtime.setPngFolder(pictures);
  // Three columns by two rows of four bytes is 24 bytes, filled 5, 15, … 235, so a swapped or
  // shifted byte shows in the comparison.
  std::vector<std::uint8_t> pixels(3 * 2 * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 10 + 5);

  // Zero width, zero height, and 23 bytes for a 3x2 picture each return success without calling
  // the runtime.
  ASSERT_TRUE(overlay->SetPixels(pixels, 0, 2));
  ASSERT_TRUE(overlay->SetPixels(pixels, 3, 0));
  ASSERT_TRUE(overlay->SetPixels(std::span(pixels).first(pixels.size() - 1), 3, 2));
  EXPECT_EQ(newCalls(), Calls()) << "an empty picture or too few bytes send nothing";

  ASSERT_TRUE(overlay->SetPixels(pixels, 3, 2));
  // The call line reads width x height, then 4 bytes per pixel.
  EXPECT_EQ(newCalls(), Calls{"SetOverlayRaw druskel.ostrevane.strip 3x2 4 -> 0"});
  EXPECT_EQ(seen().rawUploads, 1u);

  // The runtime writes each raw upload as a PNG named after the overlay key in the folder set
  // above. Read back with four channels, it must match the bytes sent, row for row.
  std::u8string png = (pictures / (kKey + ".png")).u8string();
  int w = 0, h = 0, channels = 0;
  unsigned char* read = stbi_load(reinterpret_cast<const char*>(png.c_str()), &w, &h, &channels, 4);
  ASSERT_NE(read, nullptr) << "the stand-in wrote no picture";
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<std::uint8_t>(read, read + 24), pixels);
  stbi_image_free(read);
}

TEST_F(OverlayTest, SetTextureHandsOverADirect3DTextureRecord) {
  int texture = 0;
  ASSERT_TRUE(overlay->SetTexture(&texture));
  // The runtime records the pointer it was given, so the recorded value is the address of the
  // local int.
  EXPECT_EQ(seen().texture, reinterpret_cast<std::uintptr_t>(&texture));
  EXPECT_EQ(seen().textureUploads, 1u);
  EXPECT_EQ(newCalls(), Calls{"SetOverlayTexture druskel.ostrevane.strip -> 0"});
}

TEST_F(OverlayTest, FailedCallsNameTheRuntimeError) {
  std::vector<std::uint8_t> pixels(16, 0xFF);
  int texture = 0;
  struct Case {
    const char* step;
    std::int32_t code;
    // Each case fails only the next call of step with code, runs act, and expects the matching
    // error text.
    std::function<std::expected<void, std::string>()> act;
    std::string error;
  };
  const Case cases[] = {
      {"SetOverlayWidthInMeters", 12, [&] { return overlay->SetWidth(1); },
       "overlay error 12 (VROverlayError_PermissionDenied)"},
      {"SetOverlayTransformAbsolute", 11, [&] { return overlay->Place(0, 0, -1); },
       "overlay error 11 (VROverlayError_InvalidHandle)"},
      {"ShowOverlay", 13, [&] { return overlay->Show(true); },
       "overlay error 13 (VROverlayError_OverlayLimitExceeded)"},
      {"SetOverlayRaw", 10, [&] { return overlay->SetPixels(pixels, 2, 2); },
       "overlay error 10 (VROverlayError_UnknownOverlay)"},
      {"SetOverlayTexture", 99, [&] { return overlay->SetTexture(&texture); },
       "overlay error 99 (VROverlayError_Unknown)"},
      {"SetOverlayTexture", -3, [&] { return SetTextureSafe(overlay, &texture); },
       "overlay error -3 (VROverlayError_Unknown)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    runtime.fail(c.step, 0, 1, c.code);
    auto result = c.act();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.error);
  }
}

TEST_F(OverlayTest, AfterShutdownNoTableIsCalled) {
  // The calls up to and including Shutdown are cleared, so any later call to the runtime would
  // show in the last check.
  vr->Shutdown();
  newCalls();
  int texture = 0;
  overlay->Destroy();
  // SetTextureSafe on a destroyed overlay after Shutdown still reports success.
  EXPECT_TRUE(SetTextureSafe(overlay, &texture));
  // With the runtime gone the error name is not looked up, which leaves the brackets empty.
  auto error = vr->ovErr(12);
  ASSERT_FALSE(error);
  EXPECT_EQ(error.error(), "overlay error 12 ()");
  EXPECT_FALSE(vr->QuitRequested());
  EXPECT_FALSE(vr->Stats().OK);
  auto created = vr->CreateOverlay("druskel.ostrevane.auto", "Ostrevane auto");
  ASSERT_FALSE(created);
  // Creation and overlay calls after Shutdown fail with this text instead of reaching the runtime.
  EXPECT_EQ(created.error(), "the OpenVR runtime isn't running");
  auto width = overlay->SetWidth(0.5);
  ASSERT_FALSE(width);
  EXPECT_EQ(width.error(), "the OpenVR runtime isn't running");
  EXPECT_EQ(newCalls(), Calls());
}

TEST_F(OverlayTest, DestroyWhileRunning) {
  overlay->Destroy();
  EXPECT_EQ(newCalls(), Calls{"DestroyOverlay druskel.ostrevane.strip -> 0"});
  // Destroy while running sends DestroyOverlay, and the runtime drops its record of the key.
  EXPECT_FALSE(runtime.overlay(kKey));
}

TEST_F(OverlayTest, SetTextureSafeIgnoresAMissingOverlayOrTexture) {
  int texture = 0;
  // A null overlay or a null texture is skipped, with success and no call.
  EXPECT_TRUE(SetTextureSafe(nullptr, &texture));
  EXPECT_TRUE(SetTextureSafe(overlay, nullptr));
  EXPECT_EQ(newCalls(), Calls());
  EXPECT_TRUE(SetTextureSafe(overlay, &texture));
  EXPECT_EQ(newCalls(), Calls{"SetOverlayTexture druskel.ostrevane.strip -> 0"});
}

// The stand-in notes table calls that overlap and calls after the runtime ended;
// the OpenVR lock must prevent both while another task hands over textures.
TEST_F(OverlayTest, TextureHandOffFromAnotherTaskIsSerialisedWithShutdown) {
  // Slowing every runtime call widens the window in which the capture thread's calls could overlap
  // the main thread's calls or Shutdown.
  runtime.setCallDelay(200);
  std::atomic<bool> stop{false};
  std::atomic<int> handed{0};
  int texture = 0;
  std::thread capture([&] {
    while (!stop) {
      // SetTextureSafe must succeed both before Shutdown, while sharing the runtime with SetWidth
      // and Show below, and after it.
      auto result = SetTextureSafe(overlay, &texture);
      EXPECT_TRUE(result) << result.error();
      ++handed;
    }
  });
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(overlay->SetWidth(0.5 + i * 0.01));
    ASSERT_TRUE(overlay->Show(i % 2 == 0));
  }
  vr->Shutdown();
  // Waits for five more hand-offs after Shutdown returned, so some of them run after the runtime
  // has ended.
  int afterShutdown = handed + 5;
  while (handed < afterShutdown) std::this_thread::yield();
  stop = true;
  capture.join();
  EXPECT_GT(handed.load(), 5);
}

}  // namespace
}  // namespace ostrevane::vr
