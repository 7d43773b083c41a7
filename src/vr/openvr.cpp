/*
 * Loads the OpenVR loader library's four exports, starts the runtime and calls into its function
 * tables by slot index. Each Slot constant pairs a table index with its method's signature, so
 * call and callHeld cast the table entry to exactly that pointer type; call takes vrMu for the
 * call, while callHeld expects the caller to hold it. Init stores the system, overlay and
 * compositor tables in atomics, and every other method reads its table once into a local before
 * calling; Shutdown clears them under vrMu. Failures come back as text through std::expected, with
 * overlay codes named by ovErr. The order is loadOpenVR, Init, CreateOverlay and the Overlay
 * calls, then Shutdown.
 */
#include "vr/openvr.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "base/dynamic_library.h"
#include "base/folders.h"
#include "vr/openvr_loader_file.h"

namespace ostrevane::vr {

// Shutdown holds this lock while it ends the runtime, and SetTextureSafe and ovErr check running
// inside the same lock, so no call of theirs through a table overlaps the runtime's shut-down.
std::mutex vrMu;

namespace {

// Windows x64 has one calling convention, so plain function pointers match the
// runtime's table entries there; a 32-bit build would need __stdcall.
static_assert(sizeof(void*) == 8, "the runtime's records are laid out for 64-bit code");

constexpr std::int32_t kOverlayApplication = 2;
constexpr std::int32_t kSeatedOrigin = 0;
constexpr std::int32_t kPremultipliedFlag = 0x200000;
constexpr std::uint32_t kDefaultSortOrder = 10;
constexpr std::uint32_t kQuitEvent = 700;
constexpr std::uint32_t kDriverRequestedQuitEvent = 704;
// Bounds the drain in QuitRequested so that a steady stream of events cannot hold one tick in the
// loop.
constexpr int kMaxEventsPerPoll = 64;
// The cap for readText: a string with no NUL within 512 bytes is cut there rather than read
// further.
constexpr std::size_t kMaxText = 512;

// The records handed to the runtime, in their published layouts.
struct TextureRecord {
  void* handle;
  std::int32_t type;        // 0: Direct3D
  std::int32_t colorSpace;  // 0: automatic
};
// Each record's size is checked against the layout the runtime expects for 64-bit code, so a field
// added or resized here fails the build instead of changing what the runtime reads.
static_assert(sizeof(TextureRecord) == 16);

struct Matrix34 {
  float m[3][4];
};
static_assert(sizeof(Matrix34) == 48);

struct EventRecord {
  std::uint32_t eventType;
  // Only the type is read, but all 64 bytes must exist because the record's size is passed to the
  // runtime, which fills it.
  std::uint8_t rest[60];
};
static_assert(sizeof(EventRecord) == 64);

struct StatsRecord {
  std::uint32_t pid;
  std::uint32_t presents;
  std::uint32_t dropped;
  std::uint32_t reprojected;
  // The runtime fills all 112 bytes given by sizeof; only the first four counters are kept.
  std::uint8_t rest[96];
};
static_assert(sizeof(StatsRecord) == 112);

// One table slot with the signature of its method.
template <typename Signature>
struct Slot;
// The signature lives only in the type, so a slot constant carries just its index, and callHeld
// deduces R and A from the slot alone.
template <typename R, typename... A>
struct Slot<R(A...)> {
  std::size_t index;
};

using OverlayError = std::int32_t;
using Handle = std::uint64_t;

constexpr Slot<OverlayError(const char*, Handle*)> kFindOverlay{0};
constexpr Slot<OverlayError(const char*, const char*, Handle*)> kCreateOverlay{1};
constexpr Slot<OverlayError(Handle)> kDestroyOverlay{3};
constexpr Slot<const char*(OverlayError)> kGetOverlayErrorNameFromEnum{8};
constexpr Slot<OverlayError(Handle, std::int32_t, bool)> kSetOverlayFlag{11};
constexpr Slot<OverlayError(Handle, std::uint32_t)> kSetOverlaySortOrder{20};
constexpr Slot<OverlayError(Handle, float)> kSetOverlayWidthInMeters{22};
constexpr Slot<OverlayError(Handle, std::int32_t, const Matrix34*)> kSetOverlayTransformAbsolute{33};
constexpr Slot<OverlayError(Handle)> kShowOverlay{43};
constexpr Slot<OverlayError(Handle)> kHideOverlay{44};
constexpr Slot<OverlayError(Handle, const TextureRecord*)> kSetOverlayTexture{60};
constexpr Slot<OverlayError(Handle, void*, std::uint32_t, std::uint32_t, std::uint32_t)> kSetOverlayRaw{62};
// Unlike the slots above, which index the overlay table, these index the system table (poll,
// acknowledge) and the compositor table (stats).
constexpr Slot<bool(EventRecord*, std::uint32_t)> kPollNextEvent{30};
constexpr Slot<void()> kAcknowledgeQuitExiting{47};
constexpr Slot<void(StatsRecord*, std::uint32_t)> kGetCumulativeStats{13};

// Calls one slot; the caller holds vrMu.
template <typename R, typename... A>
R callHeld(FnTable table, Slot<R(A...)> slot, std::type_identity_t<A>... args) {
  // std::type_identity_t keeps A out of deduction, so each argument converts to the slot's
  // parameter type; for example the size_t from sizeof becomes the slot's uint32_t.
  return reinterpret_cast<R (*)(A...)>(table[slot.index])(args...);
}

// Calls one slot holding vrMu for the call's whole duration.
template <typename R, typename... A>
R call(FnTable table, Slot<R(A...)> slot, std::type_identity_t<A>... args) {
  std::lock_guard lock(vrMu);
  return callHeld(table, slot, args...);
}

// A text the runtime or the loader hands over: empty for null, else up to the
// first NUL but no more than 512 bytes.
std::string readText(const char* text) {
  // Copies byte by byte so that nothing past the first NUL or the 512th byte is read; a 600-byte
  // text without a NUL yields its first 512 bytes.
  std::string out;
  if (text == nullptr) return out;
  while (out.size() < kMaxText && text[out.size()] != '\0') out.push_back(text[out.size()]);
  return out;
}

// For a call that would need a function table the bridge no longer holds.
std::unexpected<std::string> notRunning() {
  return std::unexpected(std::string("the OpenVR runtime isn't running"));
}

// A missing export becomes the library helper's error text; otherwise the procedure address is
// cast to the caller's function-pointer type Fn.
template <typename Fn>
std::expected<Fn, std::string> lookUp(void* library, const char* name) {
  auto procedure = base::FindProcedure(library, name);
  if (!procedure) return std::unexpected(procedure.error());
  return reinterpret_cast<Fn>(*procedure);
}

// The same fallback logPath uses, without the "Ostrevane" folder, which loaderFile appends.
std::filesystem::path loaderBaseFolder() {
  if (auto cache = base::UserCacheDir()) return *cache;
  return base::TempDir();
}

}  // namespace

// Once the runtime has started, a failure to fetch the system or overlay table calls the shutdown
// export before returning, so the runtime is not left started with no tables held.
std::expected<void, std::string> openVR::Init() {
  std::int32_t error = 0;
  // The returned value is ignored; success is judged by the error out-parameter alone.
  initFn(&error, kOverlayApplication, nullptr);
  if (error != 0) return std::unexpected("SteamVR: " + readText(errDesc(error)));

  // The "FnTable:" prefix asks the generic-interface export for that version's plain table of
  // function pointers.
  auto fetch = [this](const char* version) -> std::expected<FnTable, std::string> {
    std::string name = std::string("FnTable:") + version;
    std::int32_t lookupError = 0;
    void* table = ifaceFn(name.c_str(), &lookupError);
    // A non-null table and a zero error are both required; either one alone counts as failure.
    if (table != nullptr && lookupError == 0) return static_cast<FnTable>(table);
    return std::unexpected(std::string(version) + " unavailable: " + readText(errDesc(lookupError)));
  };
  auto system = fetch("IVRSystem_026");
  if (!system) {
    shutFn();
    return std::unexpected(system.error());
  }
  auto overlay = fetch("IVROverlay_028");
  if (!overlay) {
    shutFn();
    return std::unexpected(overlay.error());
  }
  // The compositor table is optional: without it comp stays null and Stats reports OK false rather
  // than Init failing.
  auto compositor = fetch("IVRCompositor_029");
  sys = *system;
  ov = *overlay;
  comp = compositor ? *compositor : nullptr;
  // Set only after all three tables are stored.
  running = true;
  return {};
}

void openVR::Shutdown() {
  // Taking vrMu waits out any table call in progress before the shutdown export runs and the
  // tables are cleared.
  std::lock_guard lock(vrMu);
  if (running) shutFn();
  running = false;
  sys = nullptr;
  ov = nullptr;
  comp = nullptr;
}

bool openVR::QuitRequested() {
  // Each method reads its table atomic once into a local and makes all of its calls through that
  // copy.
  FnTable table = sys;
  if (table == nullptr) return false;
  bool quit = false;
  // Each poll takes vrMu separately, so other tasks can call between events; the loop ends at the
  // first false or after 64 events, leaving any others for the next call.
  for (int i = 0; i < kMaxEventsPerPoll; ++i) {
    EventRecord event{};
    if (!call(table, kPollNextEvent, &event, sizeof event)) break;
    // All events are drained, not only those up to the first quit, and the quit is acknowledged
    // once however many quit events arrived.
    if (event.eventType == kQuitEvent || event.eventType == kDriverRequestedQuitEvent) quit = true;
  }
  if (quit) call(table, kAcknowledgeQuitExiting);
  return quit;
}

FrameStats openVR::Stats() {
  FnTable table = comp;
  // Without a compositor table the default FrameStats has OK false and every counter 0.
  if (table == nullptr) return {};
  StatsRecord stats{};
  call(table, kGetCumulativeStats, &stats, sizeof stats);
  return {stats.pid, stats.presents, stats.dropped, stats.reprojected, true};
}

std::expected<std::shared_ptr<Overlay>, std::string> openVR::CreateOverlay(const std::string& key,
                                                                          const std::string& name) {
  FnTable table = ov;
  if (table == nullptr) return notRunning();
  // The overlay holds a shared_ptr to this bridge, so the bridge outlives all its overlays;
  // shared_from_this requires the bridge itself to be owned by a shared_ptr, as loadOpenVR
  // arranges.
  auto overlay = std::make_shared<Overlay>();
  overlay->vr = shared_from_this();
  auto created = ovErr(call(table, kCreateOverlay, key.c_str(), name.c_str(), &overlay->h));
  // When creation fails, an existing overlay with the same key is reused; only when that lookup
  // also fails is an error returned, and it is the creation's error, not the lookup's.
  if (!created && call(table, kFindOverlay, key.c_str(), &overlay->h) != 0) {
    return std::unexpected(created.error());
  }
  // The results of these two settings are not checked and never fail the creation.
  call(table, kSetOverlayFlag, overlay->h, kPremultipliedFlag, true);
  call(table, kSetOverlaySortOrder, overlay->h, kDefaultSortOrder);
  return overlay;
}

std::expected<void, std::string> openVR::ovErr(std::int32_t code) {
  // Code 0 is success and needs no lock.
  if (code == 0) return {};
  std::string name;
  {
    // The name is looked up under vrMu and only while the runtime runs; otherwise the message
    // keeps an empty name, as in "overlay error 7 ()".
    std::lock_guard lock(vrMu);
    FnTable table = ov;
    if (running && table != nullptr) name = readText(callHeld(table, kGetOverlayErrorNameFromEnum, code));
  }
  return std::unexpected("overlay error " + std::to_string(code) + " (" + name + ")");
}

void Overlay::Destroy() {
  // Does nothing once the bridge has stopped running or holds no overlay table.
  FnTable table = vr->ov;
  if (vr->running && table != nullptr) call(table, kDestroyOverlay, h);
}

std::expected<void, std::string> Overlay::SetWidth(double metres) {
  FnTable table = vr->ov;
  if (table == nullptr) return notRunning();
  // Narrowed to float, the type the runtime's slot takes.
  return vr->ovErr(call(table, kSetOverlayWidthInMeters, h, static_cast<float>(metres)));
}

std::expected<void, std::string> Overlay::Place(double x, double y, double z) {
  FnTable table = vr->ov;
  if (table == nullptr) return notRunning();
  // The yaw turns the overlay about the vertical axis toward the origin: a panel straight ahead at
  // (0, 0, -2) gives atan2(-0, 2) = 0, so no turn.
  double yaw = std::atan2(-x, -z);
  // The pitch is the point's elevation seen from the origin; (0, 1, -1) gives atan2(1, 1), 45
  // degrees.
  double pitch = std::atan2(y, std::hypot(x, z));
  double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
  auto f = [](double v) { return static_cast<float>(v); };
  // The first three columns are the rotation yaw-about-Y times pitch-about-X, and the fourth is
  // the position; the third column points from the overlay toward the origin, for example (-1, 0,
  // 0) for a panel at (2, 0, 0).
  Matrix34 m = {{
      {f(cy), f(sy * sp), f(sy * cp), f(x)},
      {0.0f, f(cp), f(-sp), f(y)},
      {f(-sy), f(cy * sp), f(cy * cp), f(z)},
  }};
  return vr->ovErr(call(table, kSetOverlayTransformAbsolute, h, kSeatedOrigin, &m));
}

void Overlay::SetSortOrder(std::uint32_t order) {
  FnTable table = vr->ov;
  if (table != nullptr) call(table, kSetOverlaySortOrder, h, order);
}

std::expected<void, std::string> Overlay::Show(bool s) {
  // An unchanged state returns before any table check, so it succeeds even when the runtime isn't
  // running.
  if (s == shown) return {};
  FnTable table = vr->ov;
  if (table == nullptr) return notRunning();
  auto result = vr->ovErr(call(table, s ? kShowOverlay : kHideOverlay, h));
  // shown changes only when the runtime accepted the call, so after a failure the same request is
  // sent again on the next call.
  if (result) shown = s;
  return result;
}

std::expected<void, std::string> Overlay::SetPixels(std::span<const std::uint8_t> pixels, int width,
                                                    int height) {
  // These early returns report success without calling the runtime.
  if (width <= 0 || height <= 0) return {};
  // Dividing instead of multiplying keeps width * height * 4 from overflowing: 1000 bytes at width
  // 10 hold 25 whole rows, enough for height 25 but not 26.
  if (pixels.size() / 4 / static_cast<std::size_t>(width) < static_cast<std::size_t>(height)) return {};
  FnTable table = vr->ov;
  if (table == nullptr) return notRunning();
  // The runtime only reads the pixels, though its slot takes a mutable pointer.
  void* first = const_cast<std::uint8_t*>(pixels.data());
  // 4 is the bytes per RGBA pixel.
  return vr->ovErr(call(table, kSetOverlayRaw, h, first, static_cast<std::uint32_t>(width),
                        static_cast<std::uint32_t>(height), 4u));
}

std::expected<void, std::string> Overlay::SetTexture(void* texture) {
  FnTable table = vr->ov;
  if (table == nullptr) return notRunning();
  TextureRecord record{texture, 0, 0};
  return vr->ovErr(call(table, kSetOverlayTexture, h, &record));
}

// Unlike SetTexture, the running check and the call share one vrMu hold, so Shutdown cannot come
// between them; the error text is built after the lock is released because ovErr takes vrMu itself
// and std::mutex is not recursive.
std::expected<void, std::string> SetTextureSafe(const std::shared_ptr<Overlay>& overlay, void* texture) {
  // A missing overlay or texture is success with nothing done.
  if (overlay == nullptr || texture == nullptr) return {};
  openVR& vr = *overlay->vr;
  OverlayError result = 0;
  {
    std::lock_guard lock(vrMu);
    FnTable table = vr.ov;
    if (!vr.running || table == nullptr) return {};
    TextureRecord record{texture, 0, 0};
    result = callHeld(table, kSetOverlayTexture, overlay->h, &record);
  }
  return vr.ovErr(result);
}

std::expected<std::shared_ptr<openVR>, std::string> loadOpenVR() {
  return loadOpenVR(embeddedLoader(), loaderBaseFolder());
}

std::expected<std::shared_ptr<openVR>, std::string> loadOpenVR(std::span<const std::uint8_t> library,
                                                              const std::filesystem::path& baseFolder) {
  // The path depends on the library's hash, so a different library is written to a different
  // folder.
  std::filesystem::path file = loaderFile(library, baseFolder);
  if (auto unpacked = unpackLoader(library, file); !unpacked) return std::unexpected(unpacked.error());
  auto dll = base::LoadLibraryFile(file);
  if (!dll) return std::unexpected(std::string("couldn't load ") + kLoaderFileName + ": " + dll.error());

  // The function pointers are stored only after all four exports are found; any missing export
  // ends the load with that export's lookup error.
  auto vr = std::make_shared<openVR>();
  vr->dll = *dll;
  auto init = lookUp<InitFn>(vr->dll, "VR_InitInternal2");
  if (!init) return std::unexpected(init.error());
  auto shut = lookUp<ShutdownFn>(vr->dll, "VR_ShutdownInternal");
  if (!shut) return std::unexpected(shut.error());
  auto iface = lookUp<InterfaceFn>(vr->dll, "VR_GetGenericInterface");
  if (!iface) return std::unexpected(iface.error());
  auto desc = lookUp<ErrorDescriptionFn>(vr->dll, "VR_GetVRInitErrorAsEnglishDescription");
  if (!desc) return std::unexpected(desc.error());
  vr->initFn = *init;
  vr->shutFn = *shut;
  vr->ifaceFn = *iface;
  vr->errDesc = *desc;
  return vr;
}

}  // namespace ostrevane::vr
