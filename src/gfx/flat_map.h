#pragma once
// A map from whole-number keys to small values held in one array (open addressing with
// linear probing): a look-up reads one or two neighbouring slots, where a node-based map
// loads a node from anywhere in the heap. The faces' kerning pairs and mask indices live in
// them, looked up at every letter drawn.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ostrevane::gfx {

template <typename Value>
class FlatMap {
 public:
  // The key no entry may have.
  static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};

  const Value* Find(std::uint64_t key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home(key);; i = (i + 1) & mask()) {
      const Slot& s = slots_[i];
      if (s.key == key) return &s.value;
      if (s.key == kNoKey) return nullptr;
    }
  }

  // Adds an entry for a key that has none.
  Value& Insert(std::uint64_t key, Value value) {
    if (2 * (size_ + 1) > slots_.size()) grow();
    ++size_;
    return place(key, std::move(value));
  }

  void Clear() {
    slots_.clear();
    size_ = 0;
  }
  std::size_t Size() const { return size_; }
  std::size_t Bytes() const { return slots_.capacity() * sizeof(Slot); }

 private:
  struct Slot {
    std::uint64_t key = kNoKey;
    Value value{};
  };

  std::size_t mask() const { return slots_.size() - 1; }
  std::size_t home(std::uint64_t key) const {
    return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 32) & mask();
  }
  Value& place(std::uint64_t key, Value value) {
    std::size_t i = home(key);
    while (slots_[i].key != kNoKey) i = (i + 1) & mask();
    slots_[i] = {key, std::move(value)};
    return slots_[i].value;
  }
  void grow() {
    std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size());
    old.swap(slots_);
    for (Slot& s : old)
      if (s.key != kNoKey) place(s.key, std::move(s.value));
  }

  std::vector<Slot> slots_;  // a power of two of them, at most half in use
  std::size_t size_ = 0;
};

}  // namespace ostrevane::gfx
