#include "fakes/fake_capture.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/format.h"
#include "base/utf.h"

namespace ostrevane::fakes {
namespace {

using capture::guid;
using capture::sizeInt32;

constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);
constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0x80004001u);
constexpr std::int32_t kInvalidArg = static_cast<std::int32_t>(0x80070057u);
constexpr std::size_t kTableSize = 112;

FakeCapture* current = nullptr;

FakeComObject* self(void* object) { return static_cast<FakeComObject*>(object); }

std::string sizeText(sizeInt32 s) { return std::to_string(s.Width) + "x" + std::to_string(s.Height); }

// The object behind an argument, checked to be a live stand-in of that kind.
bool argumentIs(FakeComObject* caller, const char* method, void* argument, const std::string& kind) {
  auto* o = static_cast<FakeComObject*>(argument);
  if (o != nullptr && o->kind == kind && o->refs > 0) return true;
  caller->world->violation(std::string(method) + ": argument is not a live " + kind);
  return false;
}

template <std::size_t N>
std::intptr_t unexpectedSlot(void* object) {
  self(object)->world->violation(self(object)->kind + ": slot " + std::to_string(N) + " called");
  return kNotImplemented;
}

// Which interfaces each kind answers, and the kind of the answer.
std::vector<std::pair<guid, std::string>> interfacesOf(const FakeComObject& o) {
  if (o.kind == "ID3D11Device") return {{capture::IID_IDXGIDevice, "IDXGIDevice"}};
  if (o.kind == "IInspectable") return {{capture::IID_IDirect3DDevice, "IDirect3DDevice"}};
  if (o.kind == "IDirect3DSurface") return {{capture::IID_IDirect3DDxgiInterfaceAccess, "IDirect3DDxgiInterfaceAccess"}};
  if (o.kind == "IDirect3D11CaptureFramePool" || o.kind == "IDirect3D11CaptureFrame") {
    return {{capture::IID_IClosable, "IClosable"}};
  }
  if (o.kind == "IGraphicsCaptureSession") {
    std::vector<std::pair<guid, std::string>> answers{{capture::IID_IClosable, "IClosable"}};
    if (o.world->sessionSwitches()) {
      answers.push_back({capture::IID_IGraphicsCaptureSession2, "IGraphicsCaptureSession2"});
      answers.push_back({capture::IID_IGraphicsCaptureSession3, "IGraphicsCaptureSession3"});
    }
    return answers;
  }
  return {};
}

std::intptr_t queryInterface(void* object, const guid* iid, void** out) {
  FakeComObject* o = self(object);
  *out = nullptr;
  for (const auto& [id, kind] : interfacesOf(*o)) {
    if (id != *iid) continue;
    std::int32_t hr = 0;
    if (o->world->failing("QueryInterface " + kind, hr)) return hr;
    FakeComObject* answer = o->world->make(kind, o->size);
    answer->buffers = o->buffers;
    if (kind == "IClosable") answer->closes = o->kind;
    *out = answer;
    return 0;
  }
  return kNoInterface;
}

std::intptr_t addRef(void* object) { return ++self(object)->refs; }

std::intptr_t releaseObject(void* object) {
  FakeComObject* o = self(object);
  if (o->refs <= 0) {
    o->world->violation(o->kind + " released after its last reference");
    return 0;
  }
  return --o->refs;
}

// Stores a new object of kind in out unless the step fails.
std::intptr_t answer(FakeComObject* caller, const std::string& step, const std::string& kind, sizeInt32 size,
                     void** out) {
  *out = nullptr;
  std::int32_t hr = 0;
  if (caller->world->failing(step, hr)) return hr;
  *out = caller->world->make(kind, size);
  return 0;
}

std::intptr_t createTexture2D(void* object, const vr::textureDesc* desc, const void* initial, void** out) {
  FakeComObject* o = self(object);
  o->world->created.push_back(*desc);
  if (initial != nullptr) o->world->violation("CreateTexture2D: initial data given");
  const sizeInt32 size{static_cast<std::int32_t>(desc->Width), static_cast<std::int32_t>(desc->Height)};
  const bool staging = desc->Usage == 3;  // D3D11_USAGE_STAGING
  return answer(o, "CreateTexture2D", staging ? "staging texture" : "ID3D11Texture2D", size, out);
}

std::intptr_t copyResource(void* object, void* dst, void* src) {
  FakeComObject* o = self(object);
  o->world->call("CopyResource");
  if (argumentIs(o, "CopyResource destination", dst, "staging texture") &
      argumentIs(o, "CopyResource source", src, "ID3D11Texture2D")) {
    if (self(dst)->size.Width != self(src)->size.Width || self(dst)->size.Height != self(src)->size.Height) {
      o->world->violation("CopyResource: textures of different sizes");
    }
  }
  return 0;
}

struct mappedTexture {
  void* data;
  std::uint32_t rowPitch;
  std::uint32_t depthPitch;
};

std::intptr_t mapTexture(void* object, void* resource, std::uint32_t sub, std::uint32_t type, std::uint32_t flags,
                         mappedTexture* out) {
  FakeComObject* o = self(object);
  o->world->call("Map");
  argumentIs(o, "Map", resource, "staging texture");
  if (sub != 0 || type != 1 || flags != 0) o->world->violation("Map: not subresource 0 for reading");
  *out = {nullptr, 0, 0};
  std::int32_t hr = 0;
  if (o->world->failing("Map", hr)) return hr;
  *out = {o->world->mapped.bytes.data(), o->world->mapped.pitch, 0};
  return 0;
}

std::intptr_t unmapTexture(void* object, void* resource, std::uint32_t sub) {
  FakeComObject* o = self(object);
  o->world->call("Unmap");
  argumentIs(o, "Unmap", resource, "staging texture");
  if (sub != 0) o->world->violation("Unmap: not subresource 0");
  return 0;
}

std::intptr_t copySubresourceRegion(void* object, void* dst, std::uint32_t dstSub, std::uint32_t x, std::uint32_t y,
                                    std::uint32_t z, void* src, std::uint32_t srcSub, const capture::box* b) {
  FakeComObject* o = self(object);
  bool ok = argumentIs(o, "CopySubresourceRegion destination", dst, "ID3D11Texture2D") &
            argumentIs(o, "CopySubresourceRegion source", src, "frame texture");
  if (dstSub != 0 || srcSub != 0 || x != 0 || y != 0 || z != 0) o->world->violation("CopySubresourceRegion: not at 0");
  if (b == nullptr || b->left != 0 || b->top != 0 || b->front != 0 || b->back != 1) {
    o->world->violation("CopySubresourceRegion: box does not start at 0 or is not one deep");
    ok = false;
  }
  if (!ok) return 0;
  const sizeInt32 into = self(dst)->size, from = self(src)->size;
  if (b->right > std::uint32_t(into.Width) || b->bottom > std::uint32_t(into.Height) ||
      b->right > std::uint32_t(from.Width) || b->bottom > std::uint32_t(from.Height)) {
    o->world->violation("CopySubresourceRegion: box outside a texture");
  }
  o->world->copies.push_back({dst, src, b->right, b->bottom});
  return 0;
}

std::intptr_t flush(void* object) {
  ++self(object)->world->flushes;
  return 0;
}

std::intptr_t createForWindow(void* object, std::uintptr_t window, const guid* iid, void** out) {
  FakeComObject* o = self(object);
  o->world->call(base::Sprintf("CreateForWindow 0x%x", window));
  if (*iid != capture::IID_IGraphicsCaptureItem) o->world->violation("CreateForWindow: not IGraphicsCaptureItem");
  return answer(o, "CreateForWindow", "IGraphicsCaptureItem", o->world->itemSize(), out);
}

std::intptr_t createForMonitor(void* object, std::uintptr_t monitor, const guid* iid, void** out) {
  FakeComObject* o = self(object);
  o->world->call(base::Sprintf("CreateForMonitor 0x%x", monitor));
  if (*iid != capture::IID_IGraphicsCaptureItem) o->world->violation("CreateForMonitor: not IGraphicsCaptureItem");
  if (monitor == 0) {
    *out = nullptr;
    return kInvalidArg;
  }
  return answer(o, "CreateForMonitor", "IGraphicsCaptureItem", o->world->itemSize(), out);
}

std::intptr_t getSize(void* object, sizeInt32* size) {
  *size = self(object)->size;
  return 0;
}

void checkPoolArguments(FakeComObject* o, const char* method, void* device, std::int32_t format,
                        std::int32_t buffers) {
  argumentIs(o, method, device, "IDirect3DDevice");
  if (format != 87) o->world->violation(std::string(method) + ": pixel format " + std::to_string(format));
  if (buffers != 2) o->world->violation(std::string(method) + ": " + std::to_string(buffers) + " buffers");
}

std::intptr_t createFreeThreaded(void* object, void* device, std::int32_t format, std::int32_t buffers, sizeInt32 size,
                                 void** out) {
  FakeComObject* o = self(object);
  o->world->call("CreateFreeThreaded " + sizeText(size));
  checkPoolArguments(o, "CreateFreeThreaded", device, format, buffers);
  return answer(o, "CreateFreeThreaded", "IDirect3D11CaptureFramePool", size, out);
}

std::intptr_t recreate(void* object, void* device, std::int32_t format, std::int32_t buffers, sizeInt32 size) {
  FakeComObject* o = self(object);
  o->world->call("Recreate " + sizeText(size));
  checkPoolArguments(o, "Recreate", device, format, buffers);
  o->size = size;
  return 0;
}

std::intptr_t tryGetNextFrame(void* object, void** out) {
  FakeComObject* o = self(object);
  *out = nullptr;
  std::int32_t hr = 0;
  if (o->world->failing("TryGetNextFrame", hr)) return hr;
  sizeInt32 content;
  if (!o->world->nextFrame(content)) return 0;
  FakeComObject* frame = o->world->make("IDirect3D11CaptureFrame", content);
  frame->buffers = o->size;
  *out = frame;
  return 0;
}

std::intptr_t createCaptureSession(void* object, void* item, void** out) {
  FakeComObject* o = self(object);
  o->world->call("CreateCaptureSession");
  argumentIs(o, "CreateCaptureSession", item, "IGraphicsCaptureItem");
  return answer(o, "CreateCaptureSession", "IGraphicsCaptureSession", {}, out);
}

std::intptr_t startCapture(void* object) {
  FakeComObject* o = self(object);
  o->world->call("StartCapture");
  std::int32_t hr = 0;
  return o->world->failing("StartCapture", hr) ? hr : 0;
}

std::intptr_t putCursorCapture(void* object, std::uint8_t on) {
  self(object)->world->call("IsCursorCaptureEnabled " + std::to_string(on));
  return 0;
}

std::intptr_t putBorderRequired(void* object, std::uint8_t on) {
  self(object)->world->call("IsBorderRequired " + std::to_string(on));
  return 0;
}

std::intptr_t closeIt(void* object) {
  self(object)->world->call("Close " + self(object)->closes);
  return 0;
}

std::intptr_t getSurface(void* object, void** out) {
  FakeComObject* o = self(object);
  std::intptr_t hr = answer(o, "get_Surface", "IDirect3DSurface", o->size, out);
  if (*out != nullptr) self(*out)->buffers = o->buffers;
  return hr;
}

std::intptr_t getContentSize(void* object, sizeInt32* size) {
  *size = self(object)->size;
  return 0;
}

std::intptr_t getInterface(void* object, const guid* iid, void** out) {
  FakeComObject* o = self(object);
  if (*iid != capture::IID_ID3D11Texture2D) o->world->violation("GetInterface: not ID3D11Texture2D");
  return answer(o, "GetInterface", "frame texture", o->buffers, out);
}

using Slot = const void*;
using Table = std::array<Slot, kTableSize>;

template <std::size_t... I>
Table unexpectedTable(std::index_sequence<I...>) {
  return {reinterpret_cast<Slot>(&unexpectedSlot<I>)...};
}

// A table answering IUnknown and the given slots; every other slot is a violation.
Table tableWith(std::initializer_list<std::pair<int, Slot>> slots) {
  Table t = unexpectedTable(std::make_index_sequence<kTableSize>());
  t[0] = reinterpret_cast<Slot>(&queryInterface);
  t[1] = reinterpret_cast<Slot>(&addRef);
  t[2] = reinterpret_cast<Slot>(&releaseObject);
  for (const auto& [slot, fn] : slots) t[std::size_t(slot)] = fn;
  return t;
}

template <typename Fn>
Slot slot(Fn fn) {
  return reinterpret_cast<Slot>(fn);
}

const Slot* tableFor(const std::string& kind) {
  static const std::map<std::string, Table> tables = {
      {"ID3D11Device", tableWith({{vr::kCreateTexture2DSlot, slot(&createTexture2D)}})},
      {"ID3D11DeviceContext", tableWith({{capture::kCopySubresourceRegionSlot, slot(&copySubresourceRegion)},
                                         {47, slot(&copyResource)},
                                         {14, slot(&mapTexture)},
                                         {15, slot(&unmapTexture)},
                                         {vr::kFlushSlot, slot(&flush)}})},
      {"IGraphicsCaptureItemInterop", tableWith({{capture::kCreateForWindowSlot, slot(&createForWindow)},
                                                 {capture::kCreateForMonitorSlot, slot(&createForMonitor)}})},
      {"IGraphicsCaptureItem", tableWith({{capture::kGetSizeSlot, slot(&getSize)}})},
      {"IDirect3D11CaptureFramePoolStatics2", tableWith({{capture::kCreateFreeThreadedSlot, slot(&createFreeThreaded)}})},
      {"IDirect3D11CaptureFramePool", tableWith({{capture::kRecreateSlot, slot(&recreate)},
                                                 {capture::kTryGetNextFrameSlot, slot(&tryGetNextFrame)},
                                                 {capture::kCreateCaptureSessionSlot, slot(&createCaptureSession)}})},
      {"IGraphicsCaptureSession", tableWith({{capture::kStartCaptureSlot, slot(&startCapture)}})},
      {"IGraphicsCaptureSession2", tableWith({{capture::kPutCursorCaptureSlot, slot(&putCursorCapture)}})},
      {"IGraphicsCaptureSession3", tableWith({{capture::kPutBorderRequiredSlot, slot(&putBorderRequired)}})},
      {"IClosable", tableWith({{capture::kCloseSlot, slot(&closeIt)}})},
      {"IDirect3D11CaptureFrame", tableWith({{capture::kGetSurfaceSlot, slot(&getSurface)},
                                             {capture::kGetContentSizeSlot, slot(&getContentSize)}})},
      {"IDirect3DDxgiInterfaceAccess", tableWith({{capture::kGetInterfaceSlot, slot(&getInterface)}})},
  };
  static const Table plain = tableWith({});
  auto found = tables.find(kind);
  return found != tables.end() ? found->second.data() : plain.data();
}

// --- the free procedures ---

std::int32_t createDevice(void* adapter, std::int32_t driver, void* software, std::uint32_t flags,
                          const std::int32_t* levels, std::uint32_t levelCount, std::uint32_t sdk, void** device,
                          std::int32_t* level, void** context) {
  FakeCapture& w = *current;
  if (adapter != nullptr || driver != 1 || software != nullptr || flags != 0x20 || levels != nullptr ||
      levelCount != 0 || sdk != 7) {
    w.violation(base::Sprintf("D3D11CreateDevice: arguments %d 0x%x %d %d", driver, flags, levelCount, sdk));
  }
  *device = nullptr;
  *context = nullptr;
  std::int32_t hr = 0;
  if (w.failing("D3D11CreateDevice", hr)) return hr;
  *device = w.make("ID3D11Device");
  *context = w.make("ID3D11DeviceContext");
  *level = 0xb000;
  return 0;
}

std::int32_t createFromDXGI(void* dxgi, void** out) {
  FakeCapture& w = *current;
  auto* o = static_cast<FakeComObject*>(dxgi);
  if (o == nullptr || o->kind != "IDXGIDevice" || o->refs <= 0) {
    w.violation("CreateDirect3D11DeviceFromDXGIDevice: argument is not a live IDXGIDevice");
  }
  *out = nullptr;
  std::int32_t hr = 0;
  if (w.failing("CreateDirect3D11DeviceFromDXGIDevice", hr)) return hr;
  *out = w.make("IInspectable");
  return 0;
}

std::int32_t createString(const char16_t* text, std::uint32_t length, void** out) {
  FakeCapture& w = *current;
  *out = nullptr;
  std::int32_t hr = 0;
  if (w.failing("WindowsCreateString", hr)) return hr;
  FakeComObject* s = w.make("HSTRING");
  s->text.assign(text, length);
  *out = s;
  return 0;
}

std::int32_t deleteString(void* string) {
  if (string != nullptr) releaseObject(string);
  return 0;
}

std::int32_t getFactory(void* string, const guid* iid, void** out) {
  FakeCapture& w = *current;
  *out = nullptr;
  auto* s = static_cast<FakeComObject*>(string);
  if (s == nullptr || s->kind != "HSTRING" || s->refs <= 0) {
    w.violation("RoGetActivationFactory: not a live string");
    return kInvalidArg;
  }
  const std::string name = base::Utf16ToUtf8(s->text);
  std::int32_t hr = 0;
  if (w.failing("RoGetActivationFactory " + name, hr)) return hr;
  if (name == capture::kCaptureItemClass && *iid == capture::IID_IGraphicsCaptureItemInterop) {
    *out = w.make("IGraphicsCaptureItemInterop");
  } else if (name == capture::kFramePoolClass && *iid == capture::IID_IDirect3D11CaptureFramePoolStatics2) {
    *out = w.make("IDirect3D11CaptureFramePoolStatics2");
  } else {
    w.violation("RoGetActivationFactory: " + name + " with another interface");
    return kNoInterface;
  }
  return 0;
}

}  // namespace

FakeCapture::FakeCapture() {
  current = this;
  system_.createDevice = {&createDevice, ""};
  system_.createFromDXGI = {&createFromDXGI, ""};
  system_.getFactory = {&getFactory, ""};
  system_.createString = {&createString, ""};
  system_.deleteString = {&deleteString, ""};
}

FakeCapture::~FakeCapture() {
  if (current == this) current = nullptr;
}

void FakeCapture::reset() {
  failures_.clear();
  frames_.clear();
  calls_.clear();
  itemSize_ = {800, 600};
  sessionSwitches_ = true;
}

void FakeCapture::fail(const std::string& step, std::int32_t hr, int count, int skip) {
  failures_[step] = {hr, skip, count};
}

bool FakeCapture::failing(const std::string& step, std::int32_t& hr) {
  auto found = failures_.find(step);
  if (found == failures_.end()) return false;
  failure& f = found->second;
  if (f.skip > 0) {
    --f.skip;
    return false;
  }
  if (f.count == 0) return false;
  if (f.count > 0) --f.count;
  hr = f.hr;
  return true;
}

FakeComObject* FakeCapture::make(const std::string& kind, capture::sizeInt32 size) {
  auto o = std::make_unique<FakeComObject>();
  o->table = tableFor(kind);
  o->world = this;
  o->kind = kind;
  o->size = size;
  objects_.push_back(std::move(o));
  return objects_.back().get();
}

bool FakeCapture::nextFrame(capture::sizeInt32& content) {
  if (frames_.empty()) return false;
  content = frames_.front();
  frames_.pop_front();
  return true;
}

std::vector<std::string> FakeCapture::takeCalls() { return std::exchange(calls_, {}); }

std::vector<std::string> FakeCapture::alive() const {
  std::vector<std::string> kinds;
  for (const auto& o : objects_) {
    if (o->refs > 0) kinds.push_back(o->kind);
  }
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

}  // namespace ostrevane::fakes
