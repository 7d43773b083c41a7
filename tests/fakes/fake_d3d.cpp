#include "fakes/fake_d3d.h"

#include <array>
#include <cstdlib>
#include <cstring>

namespace ostrevane::fakes {
namespace {

FakeD3D* current = nullptr;

using Slot = void*;

struct FakeObject {
  const Slot* table;
  int kind;  // 0 device, 1 context, 2 texture
  int refs;
};

struct FakeTextureObject : FakeObject {
  std::uint32_t w, h;
};

void unexpectedCall() { std::abort(); }

std::intptr_t release(void* self) {
  auto* object = static_cast<FakeObject*>(self);
  if (--object->refs > 0) return object->refs;
  switch (object->kind) {
    case 0:
      ++current->deviceReleases;
      delete object;
      break;
    case 1:
      ++current->contextReleases;
      delete object;
      break;
    default:
      ++current->textureReleases;
      --current->liveTextures;
      delete static_cast<FakeTextureObject*>(object);
      break;
  }
  return 0;
}

const Slot* textureTable();

std::intptr_t createTexture2D(void*, const vr::textureDesc* desc, const void*, void** texture) {
  current->created.push_back(*desc);
  if (current->createResult < 0) return current->createResult;
  auto* made = new FakeTextureObject{{textureTable(), 2, 1}, desc->Width, desc->Height};
  ++current->liveTextures;
  *texture = made;
  return 0;
}

std::intptr_t updateSubresource(void*, void* texture, std::uint32_t, const void*, const void* pixels,
                                std::uint32_t rowPitch, std::uint32_t) {
  const auto* bytes = static_cast<const std::uint8_t*>(pixels);
  auto* tex = static_cast<FakeTextureObject*>(texture);
  current->updates.push_back({texture, rowPitch, std::vector<std::uint8_t>(bytes, bytes + tex->w * 4)});
  return 0;
}

std::intptr_t flush(void*) {
  ++current->flushes;
  return 0;
}

template <std::size_t N>
std::array<Slot, N> filledTable() {
  std::array<Slot, N> table{};
  for (auto& slot : table) slot = reinterpret_cast<Slot>(&unexpectedCall);
  table[vr::kReleaseSlot] = reinterpret_cast<Slot>(&release);
  return table;
}

const Slot* deviceTable() {
  static const auto table = [] {
    auto t = filledTable<vr::kCreateTexture2DSlot + 1>();
    t[vr::kCreateTexture2DSlot] = reinterpret_cast<Slot>(&createTexture2D);
    return t;
  }();
  return table.data();
}

const Slot* contextTable() {
  static const auto table = [] {
    auto t = filledTable<vr::kFlushSlot + 1>();
    t[vr::kUpdateSubresourceSlot] = reinterpret_cast<Slot>(&updateSubresource);
    t[vr::kFlushSlot] = reinterpret_cast<Slot>(&flush);
    return t;
  }();
  return table.data();
}

const Slot* textureTable() {
  static const auto table = filledTable<vr::kReleaseSlot + 1>();
  return table.data();
}

std::int32_t createDevice(void*, std::int32_t, void*, std::uint32_t, const std::int32_t*, std::uint32_t,
                          std::uint32_t, void** device, std::int32_t* level, void** context) {
  if (current->deviceResult < 0) return current->deviceResult;
  *device = new FakeObject{deviceTable(), 0, 1};
  *context = new FakeObject{contextTable(), 1, 1};
  *level = 0xb000;
  return 0;
}

}  // namespace

FakeD3D::FakeD3D() { current = this; }
FakeD3D::~FakeD3D() {
  if (current == this) current = nullptr;
}

vr::CreateDeviceFn FakeD3D::createDevice() {
  current = this;
  return &fakes::createDevice;
}

vr::d3d FakeD3D::device() {
  auto made = vr::newD3D(createDevice());
  return made ? *made : vr::d3d{};
}

}  // namespace ostrevane::fakes
