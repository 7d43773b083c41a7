// Every slot the application uses records its call and arguments, checks the
// records it is handed against the published layouts and can be scripted to fail.
// Any other slot records a violation, so a wrong slot number shows.

#include "fakes/fake_tables.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

#include "fakes/fake_readback.h"
#include "fakes/fake_state.h"

namespace ostrevane::fakes {
namespace {

using Slot = void (*)();

// Overlay error codes that the methods below return and that overlayErrorName maps back to names.
constexpr std::int32_t kUnknownOverlay = 10;
constexpr std::int32_t kInvalidHandle = 11;
constexpr std::int32_t kKeyInUse = 17;
// Byte sizes that pollNextEvent and cumulativeStats demand of the records they are handed; any
// other size is recorded as a violation.
constexpr std::uint32_t kEventSize = 64;
constexpr std::uint32_t kStatsSize = 112;

// The published records, as the runtime reads and writes them.
struct Texture {
  void* handle;
  std::int32_t type;
  std::int32_t colorSpace;
};
// Pointer plus two 32-bit fields, so on a 64-bit build the record is 16 bytes and any change in
// the published layout breaks the build here.
static_assert(sizeof(Texture) == 16);

struct Matrix34 {
  float m[3][4];
};
static_assert(sizeof(Matrix34) == 48);

// Indexes into kTableNames, so the order of the enumerators must match the order of the names.
enum TableId { kSystem, kOverlay, kCompositor };
constexpr const char* kTableNames[] = {"IVRSystem_026", "IVROverlay_028", "IVRCompositor_029"};

// Counts table calls that have entered TableCall and not yet left it, across all threads, without
// taking mu.
std::atomic<int> g_callsInProgress{0};

// One function-table call: notes calls that overlap (the application's lock should
// prevent them) and calls while the runtime is not running, and holds mu.
class TableCall {
 public:
  // The counter goes up before the delay and before mu is taken. A second thread arriving while
  // the first sleeps or holds mu therefore sees a non-zero count and records an overlap, even
  // though mu itself serialises the two.
  explicit TableCall(const char* method) {
    bool overlapped = g_callsInProgress.fetch_add(1) != 0;
    std::uint32_t delay = 0;
    {
      std::lock_guard lock(state().mu);
      delay = state().callDelayMicroseconds;
    }
    if (delay > 0) std::this_thread::sleep_for(std::chrono::microseconds(delay));
    lock_ = std::unique_lock(state().mu);
    if (overlapped) violation(state(), std::string("overlapping table calls at ") + method);
    if (!state().running) violation(state(), std::string(method) + " while the runtime is not running");
  }
  // Members are destroyed after this body, so the count drops while lock_ still holds mu.
  ~TableCall() { g_callsInProgress.fetch_sub(1); }
  TableCall(const TableCall&) = delete;
  TableCall& operator=(const TableCall&) = delete;

 private:
  std::unique_lock<std::mutex> lock_;
};

// One instantiation per table and index, so the violation names the exact slot that was called.
template <int Table, std::size_t Index>
void unexpectedSlot() {
  TableCall call("unexpected slot");
  violation(state(), format("call of unused slot %d of %s", static_cast<int>(Index), kTableNames[Table]));
}

// Fills a whole table with unexpectedSlot entries; Tables then overwrites the slots in use.
template <int Table, std::size_t... Index>
constexpr auto unusedSlots(std::index_sequence<Index...>) {
  return std::array<Slot, sizeof...(Index)>{&unexpectedSlot<Table, Index>...};
}

// Stores every function under one pointer type. Callers call each slot back through its real
// signature.
template <typename Fn>
Slot slot(Fn fn) {
  return reinterpret_cast<Slot>(fn);
}

// Checks that callers zero the records they hand in, as the runtime expects.
bool allZero(const void* p, std::size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// A method on one overlay: a scripted failure, an unknown handle, or apply's result.
template <typename Apply>
std::int32_t onOverlay(const char* method, std::uint64_t handle, const std::string& args, Apply apply) {
  // The scripted failure is checked first and counts the call even for an unknown handle. The key
  // is taken before apply runs, so DestroyOverlay still logs the overlay's key after erasing it.
  // Example: ShowOverlay on an unknown handle h logs "ShowOverlay #h -> 11".
  TableCall call(method);
  RuntimeState& s = state();
  std::string key = keyOf(s, handle);
  std::int32_t result = scriptedFailure(s, method).value_or(0);
  if (result == 0) {
    OverlayRecord* o = overlayOf(s, handle);
    result = o == nullptr ? kInvalidHandle : apply(s, *o);
  }
  logCall(s, format("%s %s%s -> %d", method, key.c_str(), args.c_str(), result));
  return result;
}

std::int32_t findOverlay(const char* key, std::uint64_t* handle) {
  TableCall call("FindOverlay");
  RuntimeState& s = state();
  // Starts at "unknown overlay" unless a failure is scripted. A scripted code equal to
  // kUnknownOverlay still searches. Every record is visited, so with duplicate keys the last match
  // in handle order is returned.
  std::int32_t result = scriptedFailure(s, "FindOverlay").value_or(kUnknownOverlay);
  if (result == kUnknownOverlay) {
    for (const auto& [h, record] : s.overlays) {
      if (record.key == key) {
        *handle = h;
        result = 0;
      }
    }
  }
  logCall(s, format("FindOverlay %s -> %d", key, result));
  return result;
}

std::int32_t createOverlay(const char* key, const char* name, std::uint64_t* handle) {
  TableCall call("CreateOverlay");
  RuntimeState& s = state();
  std::int32_t result = scriptedFailure(s, "CreateOverlay").value_or(0);
  // A scripted failure wins over the key check; otherwise any existing record with the same key
  // gives kKeyInUse and nothing is created.
  for (const auto& [h, record] : s.overlays) {
    if (result == 0 && record.key == key) result = kKeyInUse;
  }
  if (result == 0) {
    // Handles only increase, so a destroyed overlay's handle is never reused.
    std::uint64_t h = s.nextHandle++;
    OverlayRecord& o = s.overlays[h];
    o.key = key;
    o.info.handle = h;
    // info starts zeroed and at most 255 bytes are copied, so name stays terminated even for a
    // longer name.
    std::strncpy(o.info.name, name, sizeof o.info.name - 1);
    *handle = h;
  }
  logCall(s, format("CreateOverlay %s \"%s\" -> %d", key, name, result));
  return result;
}

std::int32_t destroyOverlay(std::uint64_t handle) {
  // The handle is captured by reference; onOverlay has already found the record before this erases
  // it.
  return onOverlay("DestroyOverlay", handle, "", [&](RuntimeState& s, OverlayRecord&) {
    s.overlays.erase(handle);
    return 0;
  });
}

const char* overlayErrorName(std::int32_t code) {
  // Returns string literals, which stay valid, so no keepText copy is needed.
  TableCall call("GetOverlayErrorNameFromEnum");
  logCall(state(), format("GetOverlayErrorNameFromEnum %d", code));
  switch (code) {
    case 0: return "VROverlayError_None";
    case kUnknownOverlay: return "VROverlayError_UnknownOverlay";
    case kInvalidHandle: return "VROverlayError_InvalidHandle";
    case 12: return "VROverlayError_PermissionDenied";
    case 13: return "VROverlayError_OverlayLimitExceeded";
    case kKeyInUse: return "VROverlayError_KeyInUse";
    default: return "VROverlayError_Unknown";
  }
}

std::int32_t setOverlayFlag(std::uint64_t handle, std::int32_t flag, bool on) {
  // Example: flag 0x20 with on true ORs bit 0x20 into flags; with on false it clears just that
  // bit.
  return onOverlay("SetOverlayFlag", handle, format(" 0x%x %d", flag, on), [&](RuntimeState&, OverlayRecord& o) {
    auto bits = static_cast<std::uint32_t>(flag);
    o.info.flags = on ? (o.info.flags | bits) : (o.info.flags & ~bits);
    return 0;
  });
}

std::int32_t setOverlaySortOrder(std::uint64_t handle, std::uint32_t order) {
  return onOverlay("SetOverlaySortOrder", handle, format(" %u", order), [&](RuntimeState&, OverlayRecord& o) {
    o.info.sortOrder = order;
    return 0;
  });
}

std::int32_t setOverlayWidth(std::uint64_t handle, float metres) {
  return onOverlay("SetOverlayWidthInMeters", handle, format(" %g", metres), [&](RuntimeState&, OverlayRecord& o) {
    o.info.width = metres;
    return 0;
  });
}

// Rows must be orthonormal within 1e-4 and the determinant must be 1. A scaled row (diagonal 2,1,1
// gives a first-row dot of 4) fails, and so does a mirror (determinant -1). The fourth column, the
// translation, is not checked.
bool isRotation(const Matrix34& t) {
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      double dot = 0;
      for (int k = 0; k < 3; ++k) dot += double(t.m[a][k]) * t.m[b][k];
      if (std::fabs(dot - (a == b ? 1.0 : 0.0)) > 1e-4) return false;
    }
  }
  double det = t.m[0][0] * (double(t.m[1][1]) * t.m[2][2] - double(t.m[1][2]) * t.m[2][1]) -
               t.m[0][1] * (double(t.m[1][0]) * t.m[2][2] - double(t.m[1][2]) * t.m[2][0]) +
               t.m[0][2] * (double(t.m[1][0]) * t.m[2][1] - double(t.m[1][1]) * t.m[2][0]);
  return std::fabs(det - 1.0) < 1e-4;
}

std::int32_t setOverlayTransform(std::uint64_t handle, std::int32_t origin, const Matrix34* matrix) {
  Matrix34 t;
  // Copied through memcpy before the call begins, so the caller's record needs no particular
  // alignment.
  std::memcpy(&t, matrix, sizeof t);
  return onOverlay("SetOverlayTransformAbsolute", handle, format(" %d", origin),
                   [&](RuntimeState& s, OverlayRecord& o) {
                     // A matrix that is not a rotation is recorded but still stored, and the call
                     // still returns 0.
                     if (!isRotation(t)) violation(s, "SetOverlayTransformAbsolute " + o.key + ": not a rotation");
                     o.info.origin = origin;
                     std::memcpy(o.info.transform, &t, sizeof t);
                     ++o.info.transforms;
                     return 0;
                   });
}

std::int32_t showOverlay(std::uint64_t handle) {
  return onOverlay("ShowOverlay", handle, "", [](RuntimeState&, OverlayRecord& o) {
    o.info.shown = 1;
    return 0;
  });
}

std::int32_t hideOverlay(std::uint64_t handle) {
  return onOverlay("HideOverlay", handle, "", [](RuntimeState&, OverlayRecord& o) {
    o.info.shown = 0;
    return 0;
  });
}

constexpr std::uint32_t kMiscShared = 2;  // D3D11_RESOURCE_MISC_SHARED

// The compositor opens the texture on its own device, so it must be shared.
void readBack(RuntimeState& s, OverlayRecord& o, void* texture) {
  // On failure the violation is recorded and the overlay keeps its earlier picture fields.
  auto picture = readBackTexture(texture);
  if (!picture) {
    violation(s, "SetOverlayTexture " + o.key + ": " + picture.error());
    return;
  }
  // A texture that is not shared is recorded as a violation, but its pixels are still read back
  // and stored.
  if ((picture->miscFlags & kMiscShared) == 0) {
    violation(s, "SetOverlayTexture " + o.key + ": the texture is not shared");
  }
  o.info.textureWidth = picture->width;
  o.info.textureHeight = picture->height;
  o.info.textureFormat = picture->format;
  ++o.info.textureReadbacks;
  // The latest upload decides the picture source, so a texture read back replaces an earlier raw
  // picture as the source.
  o.info.picture = kFakeVrTexturePicture;
  o.texturePixels = std::move(picture->rgba);
  if (!s.pngFolder.empty()) {
    writePng(s.pngFolder, o.key, o.texturePixels.data(), o.info.textureWidth, o.info.textureHeight);
  }
}

std::int32_t setOverlayTexture(std::uint64_t handle, const Texture* texture) {
  Texture t;
  std::memcpy(&t, texture, sizeof t);
  return onOverlay("SetOverlayTexture", handle, "", [&](RuntimeState& s, OverlayRecord& o) {
    // The type and colour space must both be 0; anything else, or a null handle, is recorded as a
    // violation. The handle is stored and counted anyway.
    if (t.handle == nullptr || t.type != 0 || t.colorSpace != 0) {
      violation(s, format("SetOverlayTexture %s: record {%p, %d, %d} is not a Direct3D texture with "
                          "automatic colour space", o.key.c_str(), t.handle, t.type, t.colorSpace));
    }
    o.info.texture = reinterpret_cast<std::uintptr_t>(t.handle);
    ++o.info.textureUploads;
    // A readback happens only when the test has switched it on and the handle is not null;
    // otherwise only the handle and the upload count change.
    if (s.readTextures && t.handle != nullptr) readBack(s, o, t.handle);
    return 0;
  });
}

std::int32_t setOverlayRaw(std::uint64_t handle, void* buffer, std::uint32_t width, std::uint32_t height,
                           std::uint32_t bytesPerPixel) {
  return onOverlay("SetOverlayRaw", handle, format(" %ux%u %u", width, height, bytesPerPixel),
                   [&](RuntimeState& s, OverlayRecord& o) {
                     // Any size other than 4 bytes per pixel is recorded and ignored, and the call
                     // still reports success.
                     if (bytesPerPixel != 4) {
                       violation(s, format("SetOverlayRaw %s: %u bytes per pixel", o.key.c_str(), bytesPerPixel));
                       return 0;
                     }
                     o.info.rawWidth = width;
                     o.info.rawHeight = height;
                     ++o.info.rawUploads;
                     o.info.picture = kFakeVrRawPicture;
                     // The PNG is written straight from the caller's buffer, as width times height
                     // pixels of 4 bytes.
                     if (!s.pngFolder.empty()) {
                       writePng(s.pngFolder, o.key, static_cast<const std::uint8_t*>(buffer), width, height);
                     }
                     return 0;
                   });
}

bool pollNextEvent(void* event, std::uint32_t size) {
  TableCall call("PollNextEvent");
  RuntimeState& s = state();
  // For a wrong size the record is left untouched and no event is taken from the queue.
  if (size != kEventSize) {
    violation(s, format("PollNextEvent: event record of %u bytes", size));
    logCall(s, format("PollNextEvent %u -> none", size));
    return false;
  }
  if (!allZero(event, kEventSize)) violation(s, "PollNextEvent: event record not zeroed");
  if (s.events.empty()) {
    logCall(s, format("PollNextEvent %u -> none", size));
    return false;
  }
  std::uint32_t type = s.events.front();
  s.events.pop_front();
  // Fills the record with 0x5A and then writes the event type into its first 4 bytes. Any field
  // the application reads beyond the type therefore shows the pattern rather than zero.
  std::memset(event, 0x5A, kEventSize);
  std::memcpy(event, &type, sizeof type);
  logCall(s, format("PollNextEvent %u -> %u", size, type));
  return true;
}

void acknowledgeQuit() {
  TableCall call("AcknowledgeQuit_Exiting");
  logCall(state(), "AcknowledgeQuit_Exiting");
}

void cumulativeStats(void* stats, std::uint32_t size) {
  TableCall call("GetCumulativeStats");
  RuntimeState& s = state();
  // Logged before the size check, so a wrongly sized call still shows in the log.
  logCall(s, format("GetCumulativeStats %u", size));
  if (size != kStatsSize) {
    violation(s, format("GetCumulativeStats: statistics record of %u bytes", size));
    return;
  }
  if (!allZero(stats, kStatsSize)) violation(s, "GetCumulativeStats: statistics record not zeroed");
  std::memset(stats, 0x5A, kStatsSize);
  // Only the first 16 bytes (four 32-bit counters) carry values; the remaining 96 bytes keep the
  // 0x5A pattern.
  std::memcpy(stats, s.stats, sizeof s.stats);
}

struct Tables {
  // Table sizes bound the slot numbers a caller may use; a slot outside the used ones reaches
  // unexpectedSlot.
  std::array<Slot, 64> system = unusedSlots<kSystem>(std::make_index_sequence<64>());
  std::array<Slot, 96> overlay = unusedSlots<kOverlay>(std::make_index_sequence<96>());
  std::array<Slot, 48> compositor = unusedSlots<kCompositor>(std::make_index_sequence<48>());

  Tables() {
    system[30] = slot(&pollNextEvent);
    system[47] = slot(&acknowledgeQuit);
    overlay[0] = slot(&findOverlay);
    overlay[1] = slot(&createOverlay);
    overlay[3] = slot(&destroyOverlay);
    overlay[8] = slot(&overlayErrorName);
    overlay[11] = slot(&setOverlayFlag);
    overlay[20] = slot(&setOverlaySortOrder);
    overlay[22] = slot(&setOverlayWidth);
    overlay[33] = slot(&setOverlayTransform);
    overlay[43] = slot(&showOverlay);
    overlay[44] = slot(&hideOverlay);
    overlay[60] = slot(&setOverlayTexture);
    overlay[62] = slot(&setOverlayRaw);
    compositor[13] = slot(&cumulativeStats);
  }
};

}  // namespace

void* tableNamed(const std::string& name) {
  // Built once, on the first request for any table; C++ makes that first construction happen only
  // once even when threads race. The same arrays are returned for every later request.
  static Tables tables;
  if (name == "FnTable:IVRSystem_026") return tables.system.data();
  if (name == "FnTable:IVROverlay_028") return tables.overlay.data();
  if (name == "FnTable:IVRCompositor_029") return tables.compositor.data();
  return nullptr;
}

}  // namespace ostrevane::fakes
