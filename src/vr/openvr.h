#pragma once
// The bridge into SteamVR: our OpenVR loader library written out and loaded, the
// runtime started as an overlay application, and the few calls the application
// makes through the runtime's plain function tables (overlays, the quit request,
// the compositor's counters, shut-down).

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>

namespace ostrevane::vr {

// The OpenVR lock: held around every call through a function table and around the
// runtime's shut-down, by the panel loop, the capture task and the self-test alike.
// The loader's exports are called without it.
extern std::mutex vrMu;

// One entry of a runtime function table; each takes only the arguments of its method.
using VRProc = void (*)();
using FnTable = const VRProc*;

// The loader's exports.
using InitFn = std::uint32_t (*)(std::int32_t* error, std::int32_t applicationType, const char* startupInfo);
using ShutdownFn = void (*)();
using InterfaceFn = void* (*)(const char* nameAndVersion, std::int32_t* error);
using ErrorDescriptionFn = const char* (*)(std::int32_t error);

// The compositor's cumulative counters; OK tells whether they were read.
struct FrameStats {
  std::uint32_t Pid = 0;
  std::uint32_t Presents = 0;
  std::uint32_t Dropped = 0;
  std::uint32_t Reprojected = 0;
  bool OK = false;
};

struct Overlay;

// One loaded loader library and, while running, the runtime's three function tables.
// The tables and the running flag are read by other tasks, so they are atomic.
struct openVR : std::enable_shared_from_this<openVR> {
  void* dll = nullptr;
  InitFn initFn = nullptr;                // "VR_InitInternal2"
  ShutdownFn shutFn = nullptr;            // "VR_ShutdownInternal"
  InterfaceFn ifaceFn = nullptr;          // "VR_GetGenericInterface"
  ErrorDescriptionFn errDesc = nullptr;   // "VR_GetVRInitErrorAsEnglishDescription"
  std::atomic<FnTable> sys{nullptr};      // "IVRSystem_026" while running
  std::atomic<FnTable> ov{nullptr};       // "IVROverlay_028" while running
  std::atomic<FnTable> comp{nullptr};     // "IVRCompositor_029" while running, when offered
  std::atomic<bool> running{false};

  // Starts the runtime as an overlay application and fetches the tables. Call it
  // only while none of this bridge's overlays is reachable from another task.
  [[nodiscard]] std::expected<void, std::string> Init();
  // Ends the runtime; harmless when it does not run.
  void Shutdown();
  // Drains up to 64 events; true when one of them asked applications to quit (the
  // quit is then acknowledged).
  bool QuitRequested();
  // The compositor's counters; OK false without a compositor table.
  FrameStats Stats();
  // A new overlay, or the existing one of that key; its pixels are marked
  // premultiplied and its sort order is 10.
  [[nodiscard]] std::expected<std::shared_ptr<Overlay>, std::string> CreateOverlay(const std::string& key,
                                                                                  const std::string& name);
  // None for 0, else "overlay error <code> (<name>)".
  [[nodiscard]] std::expected<void, std::string> ovErr(std::int32_t code);
};

// One SteamVR overlay, owned by the thread that runs its bridge's panel loop;
// only SetTextureSafe may be called from other tasks.
struct Overlay {
  std::shared_ptr<openVR> vr;
  std::uint64_t h = 0;
  bool shown = false;  // what the last successful show or hide set

  void Destroy();
  [[nodiscard]] std::expected<void, std::string> SetWidth(double metres);
  // Places the overlay at (x, y, z) metres from the seated origin, turned to face it.
  [[nodiscard]] std::expected<void, std::string> Place(double x, double y, double z);
  void SetSortOrder(std::uint32_t order);
  // Shows or hides; nothing happens when s is what the overlay already is.
  [[nodiscard]] std::expected<void, std::string> Show(bool s);
  // RGBA rows without padding; nothing happens for an empty picture or too few bytes.
  [[nodiscard]] std::expected<void, std::string> SetPixels(std::span<const std::uint8_t> pixels, int width, int height);
  // Hands over a shared Direct3D 11 texture; for the bridge's owner thread.
  [[nodiscard]] std::expected<void, std::string> SetTexture(void* texture);
};

// Hands a texture to an overlay from any task: nothing happens without an overlay
// or a texture, or once its runtime has been shut down.
[[nodiscard]] std::expected<void, std::string> SetTextureSafe(const std::shared_ptr<Overlay>& overlay,
                                                              void* texture);

// Writes the embedded loader library to the per-user cache folder (the temporary
// folder when there is none) and loads it.
[[nodiscard]] std::expected<std::shared_ptr<openVR>, std::string> loadOpenVR();
// The same for a given library under a given base folder.
[[nodiscard]] std::expected<std::shared_ptr<openVR>, std::string> loadOpenVR(
    std::span<const std::uint8_t> library, const std::filesystem::path& baseFolder);

}  // namespace ostrevane::vr
