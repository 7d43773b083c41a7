/*
 * Checks the texture description used for panels and how the d3d wrapper manages a gpuTex against
 * a fake device. A texture of the same size is reused, and a new size releases the old texture
 * before creating the next. Each upload's copy is flushed. A failing create reports the call and
 * its result in hex and leaves no texture behind.
 */
#include "vr/d3d.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes/fake_d3d.h"

namespace ostrevane::vr {
namespace {

TEST(PanelTextureTest, DescriptionIsSharedRgbaShaderResource) {
  // The description's fields are compared as plain numbers; only the size follows the arguments.
  textureDesc d = panelTextureDesc(728, 420);
  EXPECT_EQ(d.Width, 728u);
  EXPECT_EQ(d.Height, 420u);
  EXPECT_EQ(d.MipLevels, 1u);
  EXPECT_EQ(d.ArraySize, 1u);
  EXPECT_EQ(d.Format, 28u);
  EXPECT_EQ(d.SampleCount, 1u);
  EXPECT_EQ(d.SampleQuality, 0u);
  EXPECT_EQ(d.Usage, 0u);
  EXPECT_EQ(d.BindFlags, 8u);
  EXPECT_EQ(d.CPUAccessFlags, 0u);
  EXPECT_EQ(d.MiscFlags, 2u);
}

TEST(PanelTextureTest, TextureIsReusedForTheSameSizeAndRemadeForAnother) {
  fakes::FakeD3D fake;
  d3d dev = fake.device();
  gpuTex tex;
  // 128 bytes fit the largest upload below: 8 by 4 pixels at 4 bytes each. The row pitches 16 and
  // 32 are the widths 4 and 8 times 4 bytes.
  std::vector<std::uint8_t> pixels(8 * 4 * 4, 7);

  ASSERT_TRUE(dev.upload(tex, pixels.data(), 4, 4, 16));
  void* first = tex.tex.get();
  ASSERT_TRUE(dev.upload(tex, pixels.data(), 4, 4, 16));
  EXPECT_EQ(tex.tex.get(), first);
  EXPECT_EQ(fake.created.size(), 1u);
  EXPECT_EQ(fake.textureReleases, 0);

  ASSERT_TRUE(dev.upload(tex, pixels.data(), 8, 4, 32));
  EXPECT_EQ(fake.created.size(), 2u);
  EXPECT_EQ(fake.textureReleases, 1) << "the old texture is released before the new one is made";
  EXPECT_EQ(fake.liveTextures, 1);
  EXPECT_EQ(tex.w, 8);
  EXPECT_EQ(tex.h, 4);

  // Three uploads mean three copies; the last one goes to the new 8-wide texture with its 32-byte
  // rows.
  ASSERT_EQ(fake.updates.size(), 3u);
  EXPECT_EQ(fake.updates[2].texture, tex.tex.get());
  EXPECT_EQ(fake.updates[2].rowPitch, 32u);
  EXPECT_EQ(fake.flushes, 3) << "each copy is flushed before SteamVR reads it";

  tex.release();
  dev.close();
  EXPECT_EQ(fake.liveTextures, 0);
  EXPECT_EQ(fake.deviceReleases, 1);
  EXPECT_EQ(fake.contextReleases, 1);
}

TEST(PanelTextureTest, ReleaseKeepsTheSizeButEnsureMakesANewTexture) {
  fakes::FakeD3D fake;
  d3d dev = fake.device();
  gpuTex tex;
  tex.release();  // nothing held: nothing happens
  EXPECT_EQ(fake.textureReleases, 0);

  // After a release the size stays, but ensure sees no texture and creates one even for the same 5
  // by 3, so two creations are counted.
  ASSERT_TRUE(dev.ensure(tex, 5, 3));
  tex.release();
  EXPECT_EQ(tex.tex, nullptr);
  EXPECT_EQ(tex.w, 5);
  EXPECT_EQ(tex.h, 3);
  ASSERT_TRUE(dev.ensure(tex, 5, 3));
  EXPECT_NE(tex.tex, nullptr);
  EXPECT_EQ(fake.created.size(), 2u);
  tex.release();
  dev.close();
}

TEST(PanelTextureTest, FailuresNameTheCallAndItsResult) {
  fakes::FakeD3D fake;
  d3d dev = fake.device();
  gpuTex tex;
  ASSERT_TRUE(dev.ensure(tex, 2, 2));

  // Ensure already made a 2 by 2 texture, so the 3 by 3 upload has to create a new one, and that
  // creation now fails. Null pixels are never read because no copy happens.
  fake.createResult = static_cast<std::int32_t>(0x80070057u);
  auto failed = dev.upload(tex, nullptr, 3, 3, 12);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), "CreateTexture2D failed (0x80070057)");
  EXPECT_EQ(tex.tex, nullptr);
  EXPECT_EQ(fake.liveTextures, 0) << "the old texture is released even when the new one fails";
  EXPECT_TRUE(fake.updates.empty()) << "nothing is copied without a texture";
  dev.close();

  fakes::FakeD3D refusing;
  refusing.deviceResult = static_cast<std::int32_t>(0x887a0004u);
  // Device creation failing is reported the same way, with the call's name and its result.
  auto none = newD3D(refusing.createDevice());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(), "D3D11CreateDevice failed (0x887a0004)");
}

}  // namespace
}  // namespace ostrevane::vr
