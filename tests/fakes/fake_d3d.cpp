#include "fakes/fake_d3d.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "fakes/fake_com.h"

namespace ostrevane::fakes {
namespace {

FakeD3D* current = nullptr;

namespace com = vr::com;

struct FakeObject {
  const tableEntry* table;
  int kind;  // 0 device, 1 context, 2 texture
  int refs;
};

struct FakeTextureObject : FakeObject {
  std::uint32_t w, h;
};

void unexpectedCall() { std::abort(); }

// Drops one reference and, at zero, counts the release by kind before deleting. Textures are
// deleted as FakeTextureObject so their size fields go with them, and only this path lowers
// liveTextures.
std::uint32_t release(void* self) {
  auto* object = static_cast<FakeObject*>(self);
  if (--object->refs > 0) return static_cast<std::uint32_t>(object->refs);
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

const tableEntry* textureTable();

com::hresult createTexture2D(void*, const vr::textureDesc* desc, const void*, com::ID3D11Texture2D** texture) {
  // The description is recorded before createResult is checked, so failed calls show in `created`
  // too. With createResult -1, `created` gains an entry, liveTextures stays as it was and *texture
  // is left untouched.
  current->created.push_back(*desc);
  if (current->createResult < 0) return current->createResult;
  auto* made = new FakeTextureObject{{textureTable(), 2, 1}, desc->Width, desc->Height};
  ++current->liveTextures;
  *texture = reinterpret_cast<com::ID3D11Texture2D*>(made);
  return 0;
}

void updateSubresource(void*, com::ID3D11Resource* texture, std::uint32_t, const vr::box*, const void* pixels,
                       std::uint32_t rowPitch, std::uint32_t) {
  const auto* bytes = static_cast<const std::uint8_t*>(pixels);
  auto* tex = reinterpret_cast<FakeTextureObject*>(texture);
  // Only the first row is kept: w·4 bytes from pixels, whatever rowPitch says. For w = 3 that is
  // 12 bytes.
  current->updates.push_back({texture, rowPitch, std::vector<std::uint8_t>(bytes, bytes + tex->w * 4)});
}

void flush(void*) { ++current->flushes; }

// A table of n entries answering Release and the given methods; any other call aborts.
template <std::size_t N>
std::array<tableEntry, N> tableWith(std::initializer_list<std::pair<std::size_t, tableEntry>> methods) {
  // Every slot aborts until it is filled. Release is always answered, and the given methods are
  // written last. N must exceed every index passed in.
  std::array<tableEntry, N> table{};
  for (auto& slot : table) slot = reinterpret_cast<tableEntry>(&unexpectedCall);
  table[com::Release.index] = entry(com::Release, &release).second;
  for (const auto& [index, standIn] : methods) table[index] = standIn;
  return table;
}

const tableEntry* deviceTable() {
  // The table ends at CreateTexture2D, the highest slot the device answers.
  static const auto table = tableWith<com::CreateTexture2D.index + 1>({entry(com::CreateTexture2D, &createTexture2D)});
  return table.data();
}

const tableEntry* contextTable() {
  static const auto table = tableWith<com::Flush.index + 1>(
      {entry(com::UpdateSubresource, &updateSubresource), entry(com::Flush, &flush)});
  return table.data();
}

const tableEntry* textureTable() {
  static const auto table = tableWith<com::Release.index + 1>({});
  return table.data();
}

std::int32_t createDevice(void*, std::int32_t, void*, std::uint32_t, const std::int32_t*, std::uint32_t,
                          std::uint32_t, com::ID3D11Device** device, std::int32_t* level,
                          com::ID3D11DeviceContext** context) {
  // Adapter, flags and feature levels are ignored. On failure none of the output pointers is
  // written.
  if (current->deviceResult < 0) return current->deviceResult;
  *device = reinterpret_cast<com::ID3D11Device*>(new FakeObject{deviceTable(), 0, 1});
  *context = reinterpret_cast<com::ID3D11DeviceContext*>(new FakeObject{contextTable(), 1, 1});
  *level = 0xb000;
  return 0;
}

}  // namespace

FakeD3D::FakeD3D() { current = this; }
// Clears `current` only if it still names this instance, so destroying an older FakeD3D leaves a
// newer one current.
FakeD3D::~FakeD3D() {
  if (current == this) current = nullptr;
}

vr::CreateDeviceFn FakeD3D::createDevice() {
  // Points `current` at this instance again, so the returned function reports here even if another
  // FakeD3D was made since.
  current = this;
  return &fakes::createDevice;
}

vr::d3d FakeD3D::device() {
  auto made = vr::newD3D(createDevice());
  return made ? std::move(*made) : vr::d3d{};
}

}  // namespace ostrevane::fakes
