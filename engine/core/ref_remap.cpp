/*
 * A key's hash picks a start slot, and the walk steps on from there, wrapping at the end, until it
 * meets the key or a null one. Slots stay at most half full and entries are never removed, so
 * every walk ends and a null key proves absence.
 */
#include "engine/core/ref_remap.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace engine {

namespace {
constexpr size_t kMinCapacity = 16;
}

size_t RefRemap::SlotOf(const Object* key) const {
  // Objects are at least 8-byte aligned: mix the address so that neighbours spread out.
  const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h >> 32) & (slots_.size() - 1);
}

void RefRemap::Reserve(size_t count) {
  // At most half full.
  const size_t wanted = std::bit_ceil(std::max(kMinCapacity, count * 2));
  if (wanted > slots_.size()) Rehash(wanted);
}

void RefRemap::Rehash(size_t capacity) {
  std::vector<std::pair<const Object*, Object*>> old(capacity, {nullptr, nullptr});
  old.swap(slots_);
  // Keys in the old table are unique, so the probe seeks only a free slot; size_ does not change.
  for (const auto& [from, to] : old) {
    if (from == nullptr) continue;
    size_t i = SlotOf(from);
    while (slots_[i].first != nullptr) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = {from, to};
  }
}

void RefRemap::Add(const Object* from, Object* to) {
  if (from == nullptr) return;
  // With 16 slots, the ninth entry gives 18 > 16 and doubles the table to 32.
  if ((size_ + 1) * 2 > slots_.size()) Rehash(std::max(kMinCapacity, slots_.size() * 2));
  size_t i = SlotOf(from);
  while (slots_[i].first != nullptr && slots_[i].first != from) i = (i + 1) & (slots_.size() - 1);
  if (slots_[i].first == nullptr) ++size_;
  slots_[i] = {from, to};
}

Object* RefRemap::Find(const Object* from) const {
  if (from == nullptr || slots_.empty()) return nullptr;
  size_t i = SlotOf(from);
  while (slots_[i].first != nullptr) {
    if (slots_[i].first == from) return slots_[i].second;
    i = (i + 1) & (slots_.size() - 1);
  }
  return nullptr;
}

}  // namespace engine
