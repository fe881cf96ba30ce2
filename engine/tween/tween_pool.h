#pragma once
// TweenPool<T>: a growable array whose elements never move. It grows by fixed chunks, so a
// reference to an element stays valid while new elements are added: a tween's setter or
// callback may start new tweens while the system still holds a reference to the tween that
// is calling it.

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::detail {

template <typename T>
class TweenPool {
 public:
  static constexpr uint32_t kChunkBits = 10;
  static constexpr uint32_t kChunkSize = 1u << kChunkBits;

  T& operator[](uint32_t index) { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
  const T& operator[](uint32_t index) const { return chunks_[index >> kChunkBits][index & (kChunkSize - 1)]; }
  uint32_t Size() const { return size_; }

  // Appends a value-initialised element and returns its index.
  uint32_t Add() {
    if (size_ == chunks_.size() * kChunkSize) chunks_.push_back(std::make_unique<T[]>(kChunkSize));
    return size_++;
  }

 private:
  std::vector<std::unique_ptr<T[]>> chunks_;
  uint32_t size_ = 0;
};

}  // namespace engine::detail
