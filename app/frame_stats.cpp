#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace app {

namespace {

// The nearest-rank percentile p (0 to 100) of sorted samples.
double Percentile(const std::vector<double>& sorted, double p) {
  const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

std::string FrameStats::Summary() const {
  if (samples_.empty()) return "frame time: no frames measured";
  std::vector<double> sorted = samples_;
  std::sort(sorted.begin(), sorted.end());
  const auto over = std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > kSlotMs; });
  return fmt::format("frame time: median {:.2f} ms, p99 {:.2f} ms, worst {:.2f} ms, {} frames over 16.7 ms",
                     Percentile(sorted, 50.0), Percentile(sorted, 99.0), sorted.back(), over);
}

}  // namespace app
