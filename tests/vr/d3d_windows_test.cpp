// Panel textures on a real Direct3D 11 device, handed to the stand-in runtime through
// our loader, which reads each texture back the way the compositor would sample it.

#include <d3d11.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "ed/state.h"
#include "gfx/fonts.h"
#include "ui/panel_specs.h"
#include "ui/panels.h"
#include "vr/bridge_fixture.h"
#include "vr/d3d.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

namespace ostrevane::vr {
namespace {

// The key under which the fixture creates the overlay and the runtime is queried; the overlay's
// PNG is written as this key plus ".png" in the test's picture folder.
const std::string kKey = "druskel.ostrevane.strip";

// The wrappers hold the device and the texture as untyped pointers, and these casts give back the
// Direct3D interfaces so the tests can query them.
ID3D11Device* deviceOf(const d3d& dev) { return reinterpret_cast<ID3D11Device*>(dev.dev.get()); }
ID3D11Texture2D* textureOf(const gpuTex& t) { return reinterpret_cast<ID3D11Texture2D*>(t.tex.get()); }

// Fonts are loaded once for the whole test program. A load failure is recorded, but empty fonts
// are returned, so later tests still run and fail on their own checks.
const gfx::Fonts& fonts() {
  static const gfx::Fonts loaded = [] {
    auto f = gfx::LoadFonts();
    if (!f) ADD_FAILURE() << f.error();
    return f ? std::move(*f) : gfx::Fonts{};
  }();
  return loaded;
}

// The status strip of a new game state.
gfx::Image strip(double scale, double backgroundOpacity) {
  // A fixed clock time keeps the rendered strip identical from run to run. A failed render yields
  // an empty image, which callers catch with their width check.
  auto state = ed::NewState();
  ui::VROptions o;
  o.Scale = scale;
  o.BgAlpha = backgroundOpacity;
  o.Now = base::Time::FromUnix(1'750'000'000);
  return ui::RenderVRPanel(ui::kPanelStrip, *state, ui::kContextExploration, fonts(), o).value_or(gfx::Image{});
}

// The picture's rows, each followed by padding bytes that must never reach the texture.
std::vector<std::uint8_t> padded(const gfx::Image& img, int stride) {
  // Padding bytes start as 0xEE so that any leaking into the texture would differ from the
  // picture. Each row copies Width × 4 bytes to offset y × stride; with a width of 100 and padding
  // of 12, the stride is 412 and bytes 400 to 411 of every row stay 0xEE.
  std::vector<std::uint8_t> rows(std::size_t(stride) * img.Height, 0xEE);
  for (int y = 0; y < img.Height; ++y) {
    std::copy_n(img.At(0, y), std::size_t(img.Width) * 4, rows.begin() + std::ptrdiff_t(y) * stride);
  }
  return rows;
}

// Loads the PNG with four channels forced. An unreadable file gives nullopt and a file of other
// dimensions gives an empty vector, so a comparison with the expected pixels fails either way.
std::optional<std::vector<std::uint8_t>> readPng(const std::filesystem::path& file, int w, int h) {
  std::u8string name = file.u8string();
  int width = 0, height = 0, channels = 0;
  unsigned char* read = stbi_load(reinterpret_cast<const char*>(name.c_str()), &width, &height, &channels, 4);
  if (read == nullptr) return std::nullopt;
  std::vector<std::uint8_t> pixels;
  if (width == w && height == h) pixels.assign(read, read + std::size_t(w) * h * 4);
  stbi_image_free(read);
  return pixels;
}

TEST(PanelDevice, IsAHardwareDeviceWithItsOwnImmediateContext) {
  auto made = newD3D();
  ASSERT_TRUE(made) << made.error();
  ASSERT_NE(made->dev, nullptr);
  ASSERT_NE(made->ctx, nullptr);
  ID3D11DeviceContext* immediate = nullptr;
  // GetImmediateContext adds a reference, which is released below so the device can be closed
  // fully.
  deviceOf(*made)->GetImmediateContext(&immediate);
  EXPECT_EQ(immediate, reinterpret_cast<ID3D11DeviceContext*>(made->ctx.get())) << "the context belongs to the device";
  if (immediate != nullptr) immediate->Release();
  EXPECT_GE(deviceOf(*made)->GetFeatureLevel(), D3D_FEATURE_LEVEL_10_0);
  // close must drop both the device and the context.
  made->close();
  EXPECT_EQ(made->dev, nullptr);
  EXPECT_EQ(made->ctx, nullptr);
}

class TextureHandOffTest : public BridgeTest {
 protected:
  // Order matters here. The bridge is started before an overlay can be created. The picture folder
  // is named after the running test and emptied first, and it must exist before the runtime is
  // told to write PNGs there. With readback on, the runtime copies the pixels of each texture it
  // is handed, so tests can compare them.
  void SetUp() override {
    BridgeTest::SetUp();
    if (HasFatalFailure()) return;
    start();
    auto created = vr->CreateOverlay(kKey, "Ostrevane status strip");
    ASSERT_TRUE(created) << created.error();
    overlay = *created;
    auto made = newD3D();
    ASSERT_TRUE(made) << made.error();
    dev = std::move(*made);
    pictures = std::filesystem::path(OSTREVANE_TEST_OUTPUT) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(pictures);
    std::filesystem::create_directories(pictures);
    runtime.setPngFolder(pictures);
    runtime.setTextureReadback(true);
  }

  void TearDown() override {
    // The texture is released before the device that made it is closed.
    tex.release();
    dev.close();
    BridgeTest::TearDown();
  }

  d3d dev;
  gpuTex tex;
  std::shared_ptr<Overlay> overlay;
  std::filesystem::path pictures;
};

TEST_F(TextureHandOffTest, PanelTextureIsASharedRgbaShaderResource) {
  // ensure must give a 728 × 420 texture, and the checks below pin what the runtime needs in order
  // to open and sample it.
  ASSERT_TRUE(dev.ensure(tex, 728, 420));
  D3D11_TEXTURE2D_DESC desc{};
  textureOf(tex)->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 728u);
  EXPECT_EQ(desc.Height, 420u);
  EXPECT_EQ(desc.Format, DXGI_FORMAT_R8G8B8A8_UNORM);
  EXPECT_EQ(desc.Usage, D3D11_USAGE_DEFAULT);
  EXPECT_EQ(desc.BindFlags, unsigned(D3D11_BIND_SHADER_RESOURCE));
  EXPECT_EQ(desc.MiscFlags, unsigned(D3D11_RESOURCE_MISC_SHARED));
}

TEST_F(TextureHandOffTest, EachUploadedPanelReachesTheRuntimeThroughItsTexture) {
  struct Case {
    const char* name;
    double scale;
    double backgroundOpacity;
    int padding;        // bytes after each row
    bool sameTexture;   // the texture of the step before is reused
  };
  // The cases run in order on one texture. The second keeps the first one's size, so the upload
  // should reuse the texture. The third changes the size, so the upload must replace it.
  const Case cases[] = {
      {"the status strip", 1.4, 1, 0, false},
      {"new pixels of the same size, rows padded", 1.4, 0.3, 12, true},
      {"a picture of another size", 2, 1, 0, false},
  };
  gfx::PixelBytes previous;
  std::uint32_t readbacks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::Image img = strip(c.scale, c.backgroundOpacity);
    ASSERT_GT(img.Width, 0);
    // A different scale or opacity must change the pixels, otherwise a stale texture would pass
    // the comparisons.
    ASSERT_NE(img.Pix, previous) << "each step must show something new";
    previous = img.Pix;
    // Upload rows lie stride bytes apart, and only Width × 4 of those bytes are pixels.
    int stride = img.Width * 4 + c.padding;
    std::vector<std::uint8_t> rows = padded(img, stride);

    // A reference of our own keeps the texture before the upload alive, so that a new
    // texture cannot take its address, and shows whether the upload released it.
    ID3D11Texture2D* before = textureOf(tex);
    if (before != nullptr) before->AddRef();
    ASSERT_TRUE(dev.upload(tex, rows.data(), img.Width, img.Height, stride));
    if (before != nullptr) {
      EXPECT_EQ(textureOf(tex) == before, c.sameTexture);
      // Release returning zero means our reference was the last one, so the upload had already let
      // go of the replaced texture; a reused texture is still held by tex.
      EXPECT_EQ(before->Release() == 0, !c.sameTexture) << "a replaced texture is released";
    }
    ASSERT_TRUE(overlay->SetTexture(tex.tex.get()));

    auto seen = runtime.overlay(kKey);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->texture, reinterpret_cast<std::uintptr_t>(tex.tex.get()));
    // Every SetTexture must make the runtime read the texture back once more, so the count grows
    // by one per case.
    EXPECT_EQ(seen->textureReadbacks, ++readbacks);
    EXPECT_EQ(seen->picture, kFakeVrTexturePicture);
    EXPECT_EQ(seen->textureFormat, unsigned(DXGI_FORMAT_R8G8B8A8_UNORM));
    EXPECT_EQ(seen->textureWidth, unsigned(img.Width));
    EXPECT_EQ(seen->textureHeight, unsigned(img.Height));
    // Equal pixels show that the padding was skipped and no 0xEE byte reached the texture.
    EXPECT_TRUE(std::ranges::equal(runtime.texturePixels(kKey), img.Pix)) << "the runtime samples what was uploaded";
    auto png = readPng(pictures / (kKey + ".png"), img.Width, img.Height);
    EXPECT_TRUE(png && std::ranges::equal(*png, img.Pix))
        << "the stand-in's picture of the overlay is the upload";
  }
}

// A 4 × 3 texture of the given format and flags holding bytes, made on dev.
ID3D11Texture2D* makeTexture(const d3d& dev, DXGI_FORMAT format, UINT miscFlags, int bytesPerPixel,
                             const std::vector<std::uint8_t>& bytes) {
  // The texture has one mip level, one array slice and no multisampling, so only the format, the
  // flags and the pixel size vary by case.
  D3D11_TEXTURE2D_DESC desc{};
  desc.Width = 4;
  desc.Height = 3;
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = format;
  desc.SampleDesc.Count = 1;
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
  desc.MiscFlags = miscFlags;
  // The row pitch is 4 pixels times the pixel size: 16 bytes for RGBA and 32 for 16-bit channels.
  D3D11_SUBRESOURCE_DATA data{bytes.data(), UINT(4 * bytesPerPixel), 0};
  ID3D11Texture2D* texture = nullptr;
  HRESULT hr = deviceOf(dev)->CreateTexture2D(&desc, &data, &texture);
  EXPECT_HRESULT_SUCCEEDED(hr);
  // Returns null on failure, with the failure already recorded.
  return SUCCEEDED(hr) ? texture : nullptr;
}

// The stand-in reads a texture as the compositor samples it, and names what a
// compositor could not use.
TEST_F(TextureHandOffTest, StandInReadsTexturesBackAndNamesWhatItCannotUse) {
  // 96 bytes are enough for the 8-byte pixels of the widest format. The values i × 7 + 1 wrap at
  // 256, which makes nearby bytes distinct so a wrong channel order shows.
  std::vector<std::uint8_t> bytes(4 * 3 * 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  std::vector<std::uint8_t> rgba(bytes.begin(), bytes.begin() + 4 * 3 * 4);
  std::vector<std::uint8_t> fromBgra = rgba;
  // Reading BGRA as RGBA swaps bytes 0 and 2 of each pixel, so the first pixel 1, 8, 15, 22 is
  // expected as 15, 8, 1, 22.
  for (std::size_t i = 0; i < fromBgra.size(); i += 4) std::swap(fromBgra[i], fromBgra[i + 2]);

  struct Case {
    const char* name;
    DXGI_FORMAT format;  // DXGI_FORMAT_UNKNOWN: the device is handed over instead of a texture
    UINT miscFlags;
    int bytesPerPixel;
    std::vector<std::uint8_t> want;  // empty: nothing is read back
    std::vector<std::string> violations;
  };
  const std::string prefix = "SetOverlayTexture " + kKey + ": ";
  const Case cases[] = {
      {"shared RGBA", DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_RESOURCE_MISC_SHARED, 4, rgba, {}},
      {"shared BGRA reads as RGBA", DXGI_FORMAT_B8G8R8A8_UNORM, D3D11_RESOURCE_MISC_SHARED, 4, fromBgra, {}},
      {"not shared", DXGI_FORMAT_R8G8B8A8_UNORM, 0, 4, rgba, {prefix + "the texture is not shared"}},
      {"16 bits per channel", DXGI_FORMAT_R16G16B16A16_UNORM, D3D11_RESOURCE_MISC_SHARED, 8, {},
       {prefix + "a texture of format 11 cannot be read back"}},
      {"not a texture", DXGI_FORMAT_UNKNOWN, 0, 0, {},
       {prefix + "QueryInterface(ID3D11Texture2D) failed (0x80004002)"}},
  };
  std::uint32_t readbacks = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ID3D11Texture2D* texture = c.format == DXGI_FORMAT_UNKNOWN
                                   ? nullptr
                                   : makeTexture(dev, c.format, c.miscFlags, c.bytesPerPixel, bytes);
    // Handing over the device instead of a texture makes the runtime's texture query fail.
    void* handed = texture != nullptr ? static_cast<void*>(texture) : dev.dev.get();
    ASSERT_TRUE(overlay->SetTexture(handed));
    // The texture is released at once, because the runtime has already read it during SetTexture.
    if (texture != nullptr) texture->Release();

    // takeViolations empties the list, so each case sees only its own violations.
    EXPECT_EQ(runtime.takeViolations(), c.violations);
    auto seen = runtime.overlay(kKey);
    ASSERT_TRUE(seen);
    // Only cases with expected pixels count a readback; the unshared texture is still read, but it
    // is also named as a violation.
    if (!c.want.empty()) ++readbacks;
    EXPECT_EQ(seen->textureReadbacks, readbacks);
    if (c.want.empty()) continue;
    EXPECT_EQ(seen->textureFormat, unsigned(c.format));
    EXPECT_EQ(seen->textureWidth, 4u);
    EXPECT_EQ(seen->textureHeight, 3u);
    EXPECT_EQ(runtime.texturePixels(kKey), c.want);
  }
}

TEST_F(TextureHandOffTest, RawUploadAfterATextureMakesTheRawPixelsThePicture) {
  gfx::Image img = strip(1.4, 1);
  // The stride here equals Width × 4, so the rows have no padding.
  ASSERT_TRUE(dev.upload(tex, img.Pix.data(), img.Width, img.Height, img.Width * 4));
  ASSERT_TRUE(overlay->SetTexture(tex.tex.get()));
  ASSERT_EQ(runtime.overlay(kKey)->picture, kFakeVrTexturePicture);

  std::vector<std::uint8_t> grey(2 * 2 * 4, 0x80);
  ASSERT_TRUE(overlay->SetPixels(grey, 2, 2));
  // The raw pixels replace the texture as the overlay's picture and its PNG, yet the runtime keeps
  // the pixels of the last texture it read back.
  EXPECT_EQ(runtime.overlay(kKey)->picture, kFakeVrRawPicture);
  EXPECT_TRUE(readPng(pictures / (kKey + ".png"), 2, 2) == grey);
  EXPECT_TRUE(std::ranges::equal(runtime.texturePixels(kKey), img.Pix)) << "the last texture read back is still known";
}

}  // namespace
}  // namespace ostrevane::vr
