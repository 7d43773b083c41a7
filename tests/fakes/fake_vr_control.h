#pragma once
// The stand-in OpenVR runtime's control functions, exported by its client library
// (vrclient.so, vrclient_x64.dll) next to VRClientCoreFactory. Tests load the same
// library file the loader does and so share its one state.

#include <cstddef>
#include <cstdint>

extern "C" {

// Where an overlay's latest picture came from.
enum FakeVrPictureSource : std::int32_t {
  kFakeVrNoPicture = 0,
  kFakeVrRawPicture = 1,      // SetOverlayRaw
  kFakeVrTexturePicture = 2,  // SetOverlayTexture, read back
};

// What the stand-in knows of one overlay.
struct FakeVrOverlay {
  std::uint64_t handle;
  char name[256];
  std::uint32_t flags;        // flags set to true
  std::uint32_t sortOrder;
  float width;                // metres
  std::int32_t origin;        // tracking origin of the last transform
  float transform[12];        // 3 rows of 4
  std::uint32_t transforms;   // number of transform calls
  std::int32_t shown;
  std::uint64_t texture;      // handle of the last texture record
  std::uint32_t textureUploads;
  std::uint32_t rawWidth, rawHeight;
  std::uint32_t rawUploads;
  std::uint32_t textureWidth, textureHeight;  // of the last texture read back
  std::uint32_t textureFormat;                // its DXGI format
  std::uint32_t textureReadbacks;
  std::int32_t picture;                       // a FakeVrPictureSource
};

using FakeVrResetFn = void (*)();
// After the next skip calls of a step, the count calls that follow fail with code
// (count < 0: all of them). Steps: "VRClientCoreFactory", "Init", an interface name
// such as "FnTable:IVROverlay_028", or a table method such as "CreateOverlay".
using FakeVrFailFn = void (*)(const char* step, int skip, int count, std::int32_t code);
using FakeVrQueueEventFn = void (*)(std::uint32_t type);
using FakeVrSetStatsFn = void (*)(std::uint32_t pid, std::uint32_t presents, std::uint32_t dropped,
                                  std::uint32_t reprojected);
// Each overlay's latest picture (a raw upload, or a texture read back) is written to
// <folder>/<overlay key>.png; empty: no pictures.
using FakeVrSetPngFolderFn = void (*)(const char* folder);
// On (non-zero): every texture handed over is read back, on Windows, as the compositor
// would sample it; it must then be a real ID3D11Texture2D, with 8-bit RGBA or BGRA
// pixels, made shared. Off after a reset, so that other handles may stand in for one.
using FakeVrSetTextureReadbackFn = void (*)(int on);
// The RGBA rows (without padding) of the overlay's last texture read back, copied into
// buffer up to size bytes; gives the full length (0 when there is none).
using FakeVrTexturePixelsFn = std::size_t (*)(const char* key, std::uint8_t* buffer, std::size_t size);
// Every function-table call lasts at least this long, to show overlapping calls.
using FakeVrSetCallDelayFn = void (*)(std::uint32_t microseconds);
// The call log (one line per call) or the violations found, copied into buffer;
// gives the full length so that a caller can ask again with more room.
using FakeVrTextFn = std::size_t (*)(char* buffer, std::size_t size);
// 1 and the record when an overlay of that key exists, else 0.
// Forgets the violations found so far.
using FakeVrClearFn = void (*)();
using FakeVrOverlayFn = int (*)(const char* key, FakeVrOverlay* out);
using FakeVrRunningFn = int (*)();

}  // extern "C"
