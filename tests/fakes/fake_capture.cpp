/*
 * Implements the fake Direct3D 11 and Windows Graphics Capture layer for capture tests. Each fake
 * COM object is a FakeComObject whose method table is picked by its kind string; its methods log
 * calls, report misuse through violation() and can be made to fail through FakeCapture. Objects
 * are owned by the FakeCapture that made them and reach it through their world pointer, while the
 * free procedures installed in system_ reach it through the file-wide current pointer. A frame's
 * buffer size passes from the pool through the frame, its surface and that surface's access object
 * into the texture GetInterface returns. Tests queue frame sizes, arm failures, then read back
 * calls, copies, created descriptions and live objects.
 */
#include "fakes/fake_capture.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/format.h"
#include "base/utf.h"
#include "fakes/fake_com.h"

namespace ostrevane::fakes {
namespace {

using capture::sizeInt32;
using vr::guid;
using vr::com::hresult;
namespace com = capture::com;

constexpr std::int32_t kNoInterface = static_cast<std::int32_t>(0x80004002u);
constexpr std::int32_t kNotImplemented = static_cast<std::int32_t>(0x80004001u);
constexpr std::int32_t kInvalidArg = static_cast<std::int32_t>(0x80070057u);
// Number of method-table slots in every fake object; any slot index a table entry uses must be
// below it.
constexpr std::size_t kTableSize = 112;

// The free procedures take no object argument, so they find the FakeCapture through this pointer,
// which is set by the most recently constructed one.
FakeCapture* current = nullptr;

FakeComObject* self(void* object) { return static_cast<FakeComObject*>(object); }

std::string sizeText(sizeInt32 s) { return std::to_string(s.Width) + "x" + std::to_string(s.Height); }

// The object behind an argument, checked to be a live stand-in of that kind.
bool argumentIs(FakeComObject* caller, const char* method, void* argument, const std::string& kind) {
  // A null pointer, an object of another kind and an object already released down to zero
  // references all count as wrong, and each is reported once under the method's name.
  auto* o = static_cast<FakeComObject*>(argument);
  if (o != nullptr && o->kind == kind && o->refs > 0) return true;
  caller->world->violation(std::string(method) + ": argument is not a live " + kind);
  return false;
}

template <std::size_t N>
hresult unexpectedSlot(void* object) {
  // Each slot index gets its own instantiation, so the violation names the exact slot the code
  // under test called.
  self(object)->world->violation(self(object)->kind + ": slot " + std::to_string(N) + " called");
  return kNotImplemented;
}

// Which interfaces each kind answers, and the kind of the answer.
std::vector<std::pair<guid, std::string>> interfacesOf(const FakeComObject& o) {
  if (o.kind == "ID3D11Device") return {{vr::com::IDXGIDevice::iid, "IDXGIDevice"}};
  if (o.kind == "IInspectable") return {{com::IDirect3DDevice::iid, "IDirect3DDevice"}};
  if (o.kind == "IDirect3DSurface") return {{com::IDirect3DDxgiInterfaceAccess::iid, "IDirect3DDxgiInterfaceAccess"}};
  if (o.kind == "IDirect3D11CaptureFramePool" || o.kind == "IDirect3D11CaptureFrame") {
    return {{com::IClosable::iid, "IClosable"}};
  }
  if (o.kind == "IGraphicsCaptureSession") {
    std::vector<std::pair<guid, std::string>> answers{{com::IClosable::iid, "IClosable"}};
    // With session switches turned off, queries for the second and third session interfaces fall
    // through to kNoInterface, so the code under test sees them as absent.
    if (o.world->sessionSwitches()) {
      answers.push_back({com::IGraphicsCaptureSession2::iid, "IGraphicsCaptureSession2"});
      answers.push_back({com::IGraphicsCaptureSession3::iid, "IGraphicsCaptureSession3"});
    }
    return answers;
  }
  return {};
}

hresult queryInterface(void* object, const guid* iid, void** out) {
  FakeComObject* o = self(object);
  *out = nullptr;
  // Each successful query makes a fresh object rather than returning the queried one, so every
  // answer must be released on its own and shows up separately in alive().
  for (const auto& [id, kind] : interfacesOf(*o)) {
    if (id != *iid) continue;
    std::int32_t hr = 0;
    // The failure step is named after the answering kind, for example "QueryInterface IClosable",
    // so a test can fail one interface without touching the others.
    if (o->world->failing("QueryInterface " + kind, hr)) return hr;
    FakeComObject* answer = o->world->make(kind, o->size);
    answer->buffers = o->buffers;
    // Remembering the queried kind makes a later Close log as, for example, "Close
    // IGraphicsCaptureSession", which shows which object was closed.
    if (kind == "IClosable") answer->closes = o->kind;
    *out = answer;
    return 0;
  }
  return kNoInterface;
}

std::uint32_t releaseObject(void* object) {
  FakeComObject* o = self(object);
  // Over-release is reported, and the count stays at zero instead of going negative.
  if (o->refs <= 0) {
    o->world->violation(o->kind + " released after its last reference");
    return 0;
  }
  return static_cast<std::uint32_t>(--o->refs);
}

// Stores a new object of kind in out unless the step fails.
template <typename T>
hresult answer(FakeComObject* caller, const std::string& step, const std::string& kind, sizeInt32 size, T** out) {
  *out = nullptr;
  std::int32_t hr = 0;
  // On an armed failure the out pointer stays null and no object is created.
  if (caller->world->failing(step, hr)) return hr;
  *out = reinterpret_cast<T*>(caller->world->make(kind, size));
  return 0;
}

hresult createTexture2D(void* object, const vr::textureDesc* desc, const void* initial,
                        vr::com::ID3D11Texture2D** out) {
  FakeComObject* o = self(object);
  // The description is recorded before the failure check, so failed creations still appear in
  // created.
  o->world->created.push_back(*desc);
  if (initial != nullptr) o->world->violation("CreateTexture2D: initial data given");
  const sizeInt32 size{static_cast<std::int32_t>(desc->Width), static_cast<std::int32_t>(desc->Height)};
  const bool staging = desc->Usage == 3;  // D3D11_USAGE_STAGING
  // Staging and ordinary textures get different kinds, so CopyResource and Map accept only staging
  // textures while CopySubresourceRegion accepts only the ordinary kind as its destination.
  return answer(o, "CreateTexture2D", staging ? "staging texture" : "ID3D11Texture2D", size, out);
}

void copyResource(void* object, vr::com::ID3D11Resource* dst, vr::com::ID3D11Resource* src) {
  FakeComObject* o = self(object);
  o->world->call("CopyResource");
  // The bitwise & evaluates both checks, so a call with two bad arguments reports both, and the
  // size comparison runs only when both are live objects of the right kinds.
  if (argumentIs(o, "CopyResource destination", dst, "staging texture") &
      argumentIs(o, "CopyResource source", src, "ID3D11Texture2D")) {
    if (self(dst)->size.Width != self(src)->size.Width || self(dst)->size.Height != self(src)->size.Height) {
      o->world->violation("CopyResource: textures of different sizes");
    }
  }
}

hresult mapTexture(void* object, vr::com::ID3D11Resource* resource, std::uint32_t sub, std::uint32_t type,
                   std::uint32_t flags, vr::mappedSubresource* out) {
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

void unmapTexture(void* object, vr::com::ID3D11Resource* resource, std::uint32_t sub) {
  FakeComObject* o = self(object);
  o->world->call("Unmap");
  argumentIs(o, "Unmap", resource, "staging texture");
  if (sub != 0) o->world->violation("Unmap: not subresource 0");
}

void copySubresourceRegion(void* object, vr::com::ID3D11Resource* dst, std::uint32_t dstSub, std::uint32_t x,
                           std::uint32_t y, std::uint32_t z, vr::com::ID3D11Resource* src, std::uint32_t srcSub,
                           const vr::box* b) {
  FakeComObject* o = self(object);
  // The bitwise & again checks both arguments even when the first is wrong.
  bool ok = argumentIs(o, "CopySubresourceRegion destination", dst, "ID3D11Texture2D") &
            argumentIs(o, "CopySubresourceRegion source", src, "frame texture");
  if (dstSub != 0 || srcSub != 0 || x != 0 || y != 0 || z != 0) o->world->violation("CopySubresourceRegion: not at 0");
  // The null test comes first, and ok is cleared, so a missing box is never dereferenced below.
  if (b == nullptr || b->left != 0 || b->top != 0 || b->front != 0 || b->back != 1) {
    o->world->violation("CopySubresourceRegion: box does not start at 0 or is not one deep");
    ok = false;
  }
  if (!ok) return;
  const sizeInt32 into = self(dst)->size, from = self(src)->size;
  // The box must fit both textures. For example, a pool made at 800x600 whose queued frame has
  // content 1024x768 still yields an 800x600 frame texture, so a box with right 1024 is reported
  // here.
  if (b->right > std::uint32_t(into.Width) || b->bottom > std::uint32_t(into.Height) ||
      b->right > std::uint32_t(from.Width) || b->bottom > std::uint32_t(from.Height)) {
    o->world->violation("CopySubresourceRegion: box outside a texture");
  }
  // The box's right and bottom are recorded as the copied width and height.
  o->world->copies.push_back({dst, src, b->right, b->bottom});
}

// Flushes are counted only and never added to the call log.
void flush(void* object) { ++self(object)->world->flushes; }

hresult createForWindow(void* object, std::uintptr_t window, const guid* iid, void** out) {
  FakeComObject* o = self(object);
  o->world->call(base::Sprintf("CreateForWindow 0x%x", window));
  if (*iid != com::IGraphicsCaptureItem::iid) o->world->violation("CreateForWindow: not IGraphicsCaptureItem");
  // The item's size is read from the world when the item is made, so changing itemSize later does
  // not affect items that already exist.
  return answer(o, "CreateForWindow", "IGraphicsCaptureItem", o->world->itemSize(), out);
}

hresult createForMonitor(void* object, std::uintptr_t monitor, const guid* iid, void** out) {
  FakeComObject* o = self(object);
  o->world->call(base::Sprintf("CreateForMonitor 0x%x", monitor));
  if (*iid != com::IGraphicsCaptureItem::iid) o->world->violation("CreateForMonitor: not IGraphicsCaptureItem");
  // A zero monitor handle fails with kInvalidArg without consulting armed failures; the call has
  // already been logged.
  if (monitor == 0) {
    *out = nullptr;
    return kInvalidArg;
  }
  return answer(o, "CreateForMonitor", "IGraphicsCaptureItem", o->world->itemSize(), out);
}

hresult getSize(void* object, sizeInt32* size) {
  *size = self(object)->size;
  return 0;
}

void checkPoolArguments(FakeComObject* o, const char* method, com::IDirect3DDevice* device, std::int32_t format,
                        std::int32_t buffers) {
  argumentIs(o, method, device, "IDirect3DDevice");
  // Any pixel format other than 87 or any buffer count other than 2 is reported, with the received
  // value in the message.
  if (format != 87) o->world->violation(std::string(method) + ": pixel format " + std::to_string(format));
  if (buffers != 2) o->world->violation(std::string(method) + ": " + std::to_string(buffers) + " buffers");
}

hresult createFreeThreaded(void* object, com::IDirect3DDevice* device, std::int32_t format, std::int32_t buffers,
                           sizeInt32 size, com::IDirect3D11CaptureFramePool** out) {
  FakeComObject* o = self(object);
  o->world->call("CreateFreeThreaded " + sizeText(size));
  checkPoolArguments(o, "CreateFreeThreaded", device, format, buffers);
  return answer(o, "CreateFreeThreaded", "IDirect3D11CaptureFramePool", size, out);
}

hresult recreate(void* object, com::IDirect3DDevice* device, std::int32_t format, std::int32_t buffers,
                 sizeInt32 size) {
  FakeComObject* o = self(object);
  o->world->call("Recreate " + sizeText(size));
  checkPoolArguments(o, "Recreate", device, format, buffers);
  // Only the pool's size changes; frames taken afterwards carry this size as their buffer size.
  o->size = size;
  return 0;
}

hresult tryGetNextFrame(void* object, com::IDirect3D11CaptureFrame** out) {
  FakeComObject* o = self(object);
  *out = nullptr;
  std::int32_t hr = 0;
  // An armed failure returns before any frame is taken from the queue.
  if (o->world->failing("TryGetNextFrame", hr)) return hr;
  sizeInt32 content;
  // An empty queue is still a success, with a null frame.
  if (!o->world->nextFrame(content)) return 0;
  FakeComObject* frame = o->world->make("IDirect3D11CaptureFrame", content);
  // The frame's own size is the queued content size, while its buffers are the pool's current
  // size, and that buffer size is what its texture will have.
  frame->buffers = o->size;
  *out = reinterpret_cast<com::IDirect3D11CaptureFrame*>(frame);
  return 0;
}

hresult createCaptureSession(void* object, com::IGraphicsCaptureItem* item, com::IGraphicsCaptureSession** out) {
  FakeComObject* o = self(object);
  o->world->call("CreateCaptureSession");
  argumentIs(o, "CreateCaptureSession", item, "IGraphicsCaptureItem");
  return answer(o, "CreateCaptureSession", "IGraphicsCaptureSession", {}, out);
}

hresult startCapture(void* object) {
  FakeComObject* o = self(object);
  o->world->call("StartCapture");
  std::int32_t hr = 0;
  // StartCapture's failure can be armed, but a successful call creates nothing.
  return o->world->failing("StartCapture", hr) ? hr : 0;
}

hresult putCursorCapture(void* object, std::uint8_t on) {
  self(object)->world->call("IsCursorCaptureEnabled " + std::to_string(on));
  return 0;
}

hresult putBorderRequired(void* object, std::uint8_t on) {
  self(object)->world->call("IsBorderRequired " + std::to_string(on));
  return 0;
}

hresult closeIt(void* object) {
  self(object)->world->call("Close " + self(object)->closes);
  return 0;
}

hresult getSurface(void* object, com::IDirect3DSurface** out) {
  FakeComObject* o = self(object);
  // The surface inherits the frame's buffer size so that the texture later fetched through it
  // matches the pool, not the content size.
  const hresult hr = answer(o, "get_Surface", "IDirect3DSurface", o->size, out);
  if (*out != nullptr) self(*out)->buffers = o->buffers;
  return hr;
}

hresult getContentSize(void* object, sizeInt32* size) {
  *size = self(object)->size;
  return 0;
}

hresult getInterface(void* object, const guid* iid, void** out) {
  FakeComObject* o = self(object);
  if (*iid != vr::com::ID3D11Texture2D::iid) o->world->violation("GetInterface: not ID3D11Texture2D");
  // The returned texture has the buffer size, which copySubresourceRegion checks the copy box
  // against.
  return answer(o, "GetInterface", "frame texture", o->buffers, out);
}

using Table = std::array<tableEntry, kTableSize>;

template <std::size_t... I>
Table unexpectedTable(std::index_sequence<I...>) {
  // Expands into one entry per slot, each pointing at its own unexpectedSlot instantiation.
  return {reinterpret_cast<tableEntry>(&unexpectedSlot<I>)...};
}

// A table answering IUnknown and the given methods; every other slot is a violation.
Table tableWith(std::initializer_list<std::pair<std::size_t, tableEntry>> methods) {
  // Every slot starts as a violation, then QueryInterface, Release and the given methods replace
  // theirs; AddRef is not among them, so calling it is reported.
  Table t = unexpectedTable(std::make_index_sequence<kTableSize>());
  for (const auto& [index, standIn] :
       {entry(vr::com::QueryInterface, &queryInterface), entry(vr::com::Release, &releaseObject)}) {
    t[index] = standIn;
  }
  for (const auto& [index, standIn] : methods) t[index] = standIn;
  return t;
}

const tableEntry* tableFor(const std::string& kind) {
  // Built once and never changed, so the returned data pointers stay valid for the whole program
  // and every object of a kind shares one table.
  static const std::map<std::string, Table> tables = {
      {"ID3D11Device", tableWith({entry(vr::com::CreateTexture2D, &createTexture2D)})},
      {"ID3D11DeviceContext", tableWith({entry(vr::com::CopySubresourceRegion, &copySubresourceRegion),
                                         entry(vr::com::CopyResource, &copyResource),
                                         entry(vr::com::Map, &mapTexture),
                                         entry(vr::com::Unmap, &unmapTexture),
                                         entry(vr::com::Flush, &flush)})},
      {"IGraphicsCaptureItemInterop", tableWith({entry(com::CreateForWindow, &createForWindow),
                                                 entry(com::CreateForMonitor, &createForMonitor)})},
      {"IGraphicsCaptureItem", tableWith({entry(com::get_Size, &getSize)})},
      {"IDirect3D11CaptureFramePoolStatics2", tableWith({entry(com::CreateFreeThreaded, &createFreeThreaded)})},
      {"IDirect3D11CaptureFramePool", tableWith({entry(com::Recreate, &recreate),
                                                 entry(com::TryGetNextFrame, &tryGetNextFrame),
                                                 entry(com::CreateCaptureSession, &createCaptureSession)})},
      {"IGraphicsCaptureSession", tableWith({entry(com::StartCapture, &startCapture)})},
      {"IGraphicsCaptureSession2", tableWith({entry(com::put_IsCursorCaptureEnabled, &putCursorCapture)})},
      {"IGraphicsCaptureSession3", tableWith({entry(com::put_IsBorderRequired, &putBorderRequired)})},
      {"IClosable", tableWith({entry(com::Close, &closeIt)})},
      {"IDirect3D11CaptureFrame", tableWith({entry(com::get_Surface, &getSurface),
                                             entry(com::get_ContentSize, &getContentSize)})},
      {"IDirect3DDxgiInterfaceAccess", tableWith({entry(com::GetInterface, &getInterface)})},
  };
  static const Table plain = tableWith({});
  auto found = tables.find(kind);
  // Kinds without an entry, such as HSTRING, textures and IDXGIDevice, get a table that answers
  // only QueryInterface and Release.
  return found != tables.end() ? found->second.data() : plain.data();
}

// --- the free procedures ---

std::int32_t createDevice(void* adapter, std::int32_t driver, void* software, std::uint32_t flags,
                          const std::int32_t* levels, std::uint32_t levelCount, std::uint32_t sdk,
                          vr::com::ID3D11Device** device, std::int32_t* level, vr::com::ID3D11DeviceContext** context) {
  FakeCapture& w = *current;
  // Unexpected arguments are reported with their values, but the device and context are still
  // created unless a failure is armed.
  if (adapter != nullptr || driver != 1 || software != nullptr || flags != 0x20 || levels != nullptr ||
      levelCount != 0 || sdk != 7) {
    w.violation(base::Sprintf("D3D11CreateDevice: arguments %d 0x%x %d %d", driver, flags, levelCount, sdk));
  }
  *device = nullptr;
  *context = nullptr;
  std::int32_t hr = 0;
  if (w.failing("D3D11CreateDevice", hr)) return hr;
  *device = reinterpret_cast<vr::com::ID3D11Device*>(w.make("ID3D11Device"));
  *context = reinterpret_cast<vr::com::ID3D11DeviceContext*>(w.make("ID3D11DeviceContext"));
  *level = 0xb000;
  return 0;
}

std::int32_t createFromDXGI(vr::com::IDXGIDevice* dxgi, com::IInspectable** out) {
  FakeCapture& w = *current;
  auto* o = reinterpret_cast<FakeComObject*>(dxgi);
  // A bad argument is reported, yet the call continues and can still succeed.
  if (o == nullptr || o->kind != "IDXGIDevice" || o->refs <= 0) {
    w.violation("CreateDirect3D11DeviceFromDXGIDevice: argument is not a live IDXGIDevice");
  }
  *out = nullptr;
  std::int32_t hr = 0;
  if (w.failing("CreateDirect3D11DeviceFromDXGIDevice", hr)) return hr;
  *out = reinterpret_cast<com::IInspectable*>(w.make("IInspectable"));
  return 0;
}

std::int32_t createString(const char16_t* text, std::uint32_t length, void** out) {
  FakeCapture& w = *current;
  *out = nullptr;
  std::int32_t hr = 0;
  if (w.failing("WindowsCreateString", hr)) return hr;
  FakeComObject* s = w.make("HSTRING");
  // The string keeps exactly length UTF-16 units from text, so the characters need not be
  // terminated.
  s->text.assign(text, length);
  *out = s;
  return 0;
}

std::int32_t deleteString(void* string) {
  // A null string is accepted; any other value drops one reference of the HSTRING object.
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
  // The failure step carries the class name, so one factory can fail while the other succeeds.
  if (w.failing("RoGetActivationFactory " + name, hr)) return hr;
  // Both the class name and the interface must match one of the two pairs; any other combination
  // is reported and answered with kNoInterface.
  if (name == capture::kCaptureItemClass && *iid == com::IGraphicsCaptureItemInterop::iid) {
    *out = w.make("IGraphicsCaptureItemInterop");
  } else if (name == capture::kFramePoolClass && *iid == com::IDirect3D11CaptureFramePoolStatics2::iid) {
    *out = w.make("IDirect3D11CaptureFramePoolStatics2");
  } else {
    w.violation("RoGetActivationFactory: " + name + " with another interface");
    return kNoInterface;
  }
  return 0;
}

}  // namespace

FakeCapture::FakeCapture() {
  // Constructing a second FakeCapture sends the free procedures to it from then on.
  current = this;
  system_.createDevice = {&createDevice, ""};
  system_.createFromDXGI = {&createFromDXGI, ""};
  system_.getFactory = {&getFactory, ""};
  system_.createString = {&createString, ""};
  system_.deleteString = {&deleteString, ""};
}

FakeCapture::~FakeCapture() {
  // Clears the pointer only if no newer FakeCapture has taken over, so destroying an older one
  // leaves the newer one reachable.
  if (current == this) current = nullptr;
}

// Objects, created descriptions, copies and flush counts are left alone, so alive() still lists
// objects made before a reset.
void FakeCapture::reset() {
  failures_.clear();
  frames_.clear();
  calls_.clear();
  itemSize_ = {800, 600};
  sessionSwitches_ = true;
}

void FakeCapture::fail(const std::string& step, std::int32_t hr, int count, int skip) {
  // Arming a step again replaces its earlier settings.
  failures_[step] = {hr, skip, count};
}

// Skips come first, then count failures; a negative count fails every time and zero never fails.
// For example, count 2 and skip 1 make the calls pass, fail, fail, then pass.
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
  // Objects are kept until the FakeCapture is destroyed, so the raw pointers handed out stay valid
  // for its lifetime even after their counts reach zero.
  objects_.push_back(std::move(o));
  return objects_.back().get();
}

bool FakeCapture::nextFrame(capture::sizeInt32& content) {
  if (frames_.empty()) return false;
  // Frames come out in the order the test queued them.
  content = frames_.front();
  frames_.pop_front();
  return true;
}

// Each call empties the log, so a test sees only the calls made since it last took them.
std::vector<std::string> FakeCapture::takeCalls() { return std::exchange(calls_, {}); }

std::vector<std::string> FakeCapture::alive() const {
  std::vector<std::string> kinds;
  for (const auto& o : objects_) {
    if (o->refs > 0) kinds.push_back(o->kind);
  }
  // Sorting makes the result independent of creation order, so tests can compare it with a fixed
  // list.
  std::sort(kinds.begin(), kinds.end());
  return kinds;
}

}  // namespace ostrevane::fakes
