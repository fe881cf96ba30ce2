#include "engine/core/routine_timer_wheel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::detail {
namespace {

// Later than any game will run (about 30,000 years); keeps the bucket number in range.
constexpr double kFarFuture = 1e12;

bool LaterWake(const RoutineTimerWheel::Entry& a, const RoutineTimerWheel::Entry& b) {
  return a.wake > b.wake;
}

}  // namespace

int64_t RoutineTimerWheel::BucketOf(double time) {
  if (!(time > 0.0)) return 0;
  if (!(time < kFarFuture)) time = kFarFuture;  // also catches +inf
  return static_cast<int64_t>(std::floor(time * static_cast<double>(kBucketsPerSecond)));
}

void RoutineTimerWheel::Place(const Entry& entry, int64_t bucket) {
  if (buckets_.empty()) buckets_.resize(static_cast<size_t>(kBucketCount));
  buckets_[static_cast<size_t>(bucket & (kBucketCount - 1))].push_back(entry);
}

void RoutineTimerWheel::Add(const Entry& entry) {
  if (entry.wake <= lastNow_) dueBeforeNow_ = true;
  const int64_t bucket = std::max(BucketOf(entry.wake), cursor_);
  if (bucket - cursor_ >= kBucketCount) {
    overflow_.push_back(entry);
    std::push_heap(overflow_.begin(), overflow_.end(), LaterWake);
    return;
  }
  Place(entry, bucket);
}

void RoutineTimerWheel::CollectDue(double now, std::vector<Entry>& due) {
  // Nothing added since the last collection can be due before the clock moves on.
  if (now <= lastNow_ && !dueBeforeNow_) return;
  lastNow_ = std::max(now, lastNow_);
  dueBeforeNow_ = false;
  const int64_t target = BucketOf(lastNow_);

  // Bring the heap's entries that now fall within the wheel's span into their buckets. One may
  // share a bucket with an older entry still to be walked below: the wake-time test tells them
  // apart, and after this walk the bucket belongs to the newer turn.
  while (!overflow_.empty() && BucketOf(overflow_.front().wake) < target + kBucketCount) {
    std::pop_heap(overflow_.begin(), overflow_.end(), LaterWake);
    const Entry entry = overflow_.back();
    overflow_.pop_back();
    Place(entry, BucketOf(entry.wake));
  }
  if (buckets_.empty()) {
    cursor_ = target;
    return;
  }

  // The bucket of the previous collection is walked again: it was only partly elapsed then.
  const int64_t count = std::min(target - cursor_ + 1, kBucketCount);
  const size_t firstDue = due.size();
  for (int64_t b = cursor_; b < cursor_ + count; ++b) {
    auto& bucket = buckets_[static_cast<size_t>(b & (kBucketCount - 1))];
    size_t kept = 0;
    for (const Entry& entry : bucket) {
      if (entry.wake <= lastNow_) {
        due.push_back(entry);
      } else {
        bucket[kept++] = entry;
      }
    }
    bucket.resize(kept);
  }
  // A jump past the whole wheel walked each bucket once for several turns: restore wake order.
  if (target - cursor_ + 1 > kBucketCount) {
    std::stable_sort(due.begin() + static_cast<std::ptrdiff_t>(firstDue), due.end(),
                     [](const Entry& a, const Entry& b) { return a.wake < b.wake; });
  }
  cursor_ = target;
}

}  // namespace engine::detail
