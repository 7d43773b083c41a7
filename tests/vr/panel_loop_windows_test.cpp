// The panel loop with the real panel device from d3d11.dll and the stand-in runtime,
// which reads each shared texture back and writes what the headset would show.

#include <algorithm>
#include <filesystem>
#include <string>

#include "vr/panel_loop_fixture.h"

namespace ostrevane::vr {
namespace {

TEST_F(PanelLoopTest, RealPanelsReachTheStandInThroughTheSystemDevice) {
  auto fonts = gfx::LoadFonts();
  ASSERT_TRUE(fonts) << fonts.error();
  makeApp(*fonts);
  // The two panels' pictures are removed first, so the existence check further down proves that
  // this run wrote them.
  const std::filesystem::path pictures = std::filesystem::path(OSTREVANE_TEST_OUTPUT) / "panel_loop_windows";
  std::filesystem::create_directories(pictures);
  for (int kind : {ui::kPanelStrip, ui::kPanelAuto}) {
    std::filesystem::remove(pictures / (overlayKey(ui::PanelSpecs[kind]) + ".png"));
  }
  runtime.setPngFolder(pictures);
  runtime.setTextureReadback(true);

  loopParts p = parts();
  // Each panel then goes through a real D3D11 device from the system rather than through the
  // fixture's default parts.
  p.newDevice = [] { return newD3D(); };
  p.render = nullptr;
  startLoop(std::move(p));
  tick();
  ASSERT_TRUE(connected());

  const auto lines = logLines();
  // The presence of this log line decides which of the two outcomes is checked for every panel.
  const auto noDevice = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("no D3D11 device, falling back to SetOverlayRaw: ");
  });
  for (int kind : {ui::kPanelStrip, ui::kPanelAuto}) {
    const std::string key = overlayKey(ui::PanelSpecs[kind]);
    SCOPED_TRACE(key);
    auto img = application->rt[kind].img;
    ASSERT_NE(img, nullptr);
    FakeVrOverlay o = seen(kind);
    EXPECT_EQ(o.shown, 1);
    EXPECT_TRUE(std::filesystem::exists(pictures / (key + ".png")));
    if (noDevice != lines.end()) {
      // Where Wine refuses the device, the panels go as raw pixels.
      EXPECT_EQ(o.picture, kFakeVrRawPicture);
      EXPECT_EQ(o.rawWidth, static_cast<std::uint32_t>(img->Width));
      EXPECT_EQ(o.rawHeight, static_cast<std::uint32_t>(img->Height));
      continue;
    }
    EXPECT_EQ(o.picture, kFakeVrTexturePicture);
    // Exactly one readback and no raw uploads mean the single showing went by texture alone.
    EXPECT_EQ(o.textureReadbacks, 1u);
    EXPECT_EQ(o.rawUploads, 0u);
    EXPECT_EQ(o.textureWidth, static_cast<std::uint32_t>(img->Width));
    EXPECT_EQ(o.textureHeight, static_cast<std::uint32_t>(img->Height));
    EXPECT_TRUE(std::ranges::equal(runtime.texturePixels(key), img->Pix)) << "the texture holds the picture drawn";
  }
  // The first perf row names the upload path; mu is held because the loop writes perf.
  if (noDevice == lines.end()) {
    std::lock_guard lock(application->mu);
    EXPECT_EQ(application->perf.at(0).Value, "GPU TEXTURE");
  }
  // The folder is cleared so that later tests using the runtime write no pictures.
  runtime.setPngFolder("");
}

}  // namespace
}  // namespace ostrevane::vr
