#pragma once
// A stand-in Direct3D 11 device for native tests: COM-shaped objects whose method
// tables answer the few slots the panel textures use and record what was asked.

#include <cstdint>
#include <vector>

#include "vr/d3d.h"

namespace ostrevane::fakes {

struct FakeTexture;

struct FakeD3D {
  // What the device was asked, in order.
  std::vector<vr::textureDesc> created;
  int textureReleases = 0;
  int deviceReleases = 0;
  int contextReleases = 0;
  int flushes = 0;
  struct Update {
    void* texture;
    std::uint32_t rowPitch;
    std::vector<std::uint8_t> firstRow;
  };
  std::vector<Update> updates;
  int liveTextures = 0;

  // The next CreateTexture2D calls fail with this result while it is negative.
  std::int32_t createResult = 0;
  // D3D11CreateDevice answers this result.
  std::int32_t deviceResult = 0;

  // A device and context whose calls land here (nothing when deviceResult < 0).
  vr::d3d device();
  // D3D11CreateDevice of this stand-in; only one FakeD3D may be current at a time.
  vr::CreateDeviceFn createDevice();
  FakeD3D();
  ~FakeD3D();
  FakeD3D(const FakeD3D&) = delete;
  FakeD3D& operator=(const FakeD3D&) = delete;
};

}  // namespace ostrevane::fakes
