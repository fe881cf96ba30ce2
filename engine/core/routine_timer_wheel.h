#pragma once
// The timer store behind WaitSeconds and WaitRealSeconds: one wheel per clock.
// Buckets of 1/256 s cover the next 16 s; later wake times wait in a heap and move into the
// wheel as the clock nears them. Each collection walks only the buckets the clock crossed since
// the last one, so thousands of long waits cost nothing on frames where none is due.

#include <cstdint>
#include <vector>

namespace engine::detail {

class RoutineTimerWheel {
 public:
  struct Entry {
    uint32_t slot;
    uint32_t ticket;
    double wake;  // absolute time on the wheel's clock, in seconds
  };

  // `entry.wake` should lie after the time of the last collection; an earlier one is due at the
  // next collection.
  void Add(const Entry& entry);
  // Appends every entry with wake <= now to `due`: bucket by bucket, each bucket in the order
  // its entries were added. `now` never goes back.
  void CollectDue(double now, std::vector<Entry>& due);
  // Visits every stored entry, in no particular order (debug dumps).
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const auto& bucket : buckets_)
      for (const Entry& entry : bucket) visit(entry);
    for (const Entry& entry : overflow_) visit(entry);
  }

 private:
  static constexpr int64_t kBucketsPerSecond = 256;
  static constexpr int64_t kBucketCount = 4096;  // a power of two: 16 s ahead
  static int64_t BucketOf(double time);
  void Place(const Entry& entry, int64_t bucket);

  std::vector<std::vector<Entry>> buckets_;  // allocated on first use
  std::vector<Entry> overflow_;              // a min-heap on wake time
  int64_t cursor_ = 0;                       // the bucket of the last collection
  double lastNow_ = 0.0;
  bool dueBeforeNow_ = false;                // an entry was added at or before lastNow_
};

}  // namespace engine::detail
