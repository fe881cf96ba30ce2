/*
 * Keeps one entry per frame in three parallel vectors, where the same index means the same frame.
 * The overloads that take a clock time turn it into milliseconds and seconds, and all ways of
 * adding end in the one AddMs that grows the vectors together. The reports work on copies or
 * indices, so they leave the samples in frame order.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <fmt/format.h>

namespace app {

namespace {

// The nearest-rank percentile p (0 to 100) of sorted samples.
double Percentile(const std::vector<double>& sorted, double p) {
  // For 10 samples, p = 50 gives rank 5 (index 4), and p = 99 gives 9.9, rounded up to rank 10
  // (index 9). The clamp lifts rank 0 to 1. The samples must not be empty, which Summary checks
  // first.
  const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

void FrameStats::Add(Clock::time_point started) {
  // Must come before AddMs, which makes samples_ non-empty; the first frame thus starts at 0. The
  // work time ends at this call, so a wait made before it would be counted.
  if (samples_.empty()) first_ = started;
  AddMs(std::chrono::duration<double, std::milli>(Clock::now() - started).count(),
        std::chrono::duration<double>(started - first_).count());
}

void FrameStats::Add(Clock::time_point started, const FrameParts& parts) {
  if (samples_.empty()) first_ = started;
  AddMs(std::chrono::duration<double, std::milli>(Clock::now() - started).count(),
        std::chrono::duration<double>(started - first_).count(), parts);
}

void FrameStats::AddMs(double milliseconds, double startSeconds) {
  FrameParts parts;
  parts.game = milliseconds;
  AddMs(milliseconds, startSeconds, parts);
}

void FrameStats::AddMs(double milliseconds, double startSeconds, const FrameParts& parts) {
  samples_.push_back(milliseconds);
  starts_.push_back(startSeconds);
  parts_.push_back(parts);
}

bool FrameStats::WriteFrames(const std::string& path, std::string& error) const {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    error = fmt::format("cannot write the frame times to {}: {}", path, std::strerror(errno));
    return false;
  }
  std::fputs("# frame\tstart_s\twork_ms\tevents\tgame\tsubmit\tcollect\tscene\tpost\twait\tpresent\n", file);
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    const FrameParts& p = parts_[i];
    fmt::print(file, "{}\t{:.3f}\t{:.3f}\t{:.3f}\t{:.3f}\t{:.3f}\t{:.3f}\t{:.3f}\t{:.3f}\t{:.3f}\t{:.3f}\n", i + 1,
               starts_[i], samples_[i], p.events, p.game, p.submit, p.collect, p.scene, p.post, p.wait, p.present);
  }
  // The stream's error flag has to be read before fclose ends the stream. fclose can fail by
  // itself when it flushes the last buffered lines, so both results count.
  const bool ok = std::ferror(file) == 0;
  if (std::fclose(file) != 0 || !ok) {
    error = fmt::format("cannot write the frame times to {}: {}", path, std::strerror(errno));
    return false;
  }
  return true;
}

std::string FrameStats::Summary() const {
  if (samples_.empty()) return "frame time: no frames measured";
  std::vector<double> sorted = samples_;
  std::sort(sorted.begin(), sorted.end());
  const auto over = std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms > kSlotMs; });
  return fmt::format("frame time: median {:.2f} ms, p99 {:.2f} ms, worst {:.2f} ms, {} frames over 16.7 ms",
                     Percentile(sorted, 50.0), Percentile(sorted, 99.0), sorted.back(), over);
}

std::string FrameStats::Hitches() const {
  std::vector<std::size_t> hitches;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    // Indices are gathered rather than times, so that start and duration can still be looked up
    // after the reordering below.
    if (starts_[i] >= kSettleSeconds && samples_[i] > kHitchMs) hitches.push_back(i);
  }
  if (hitches.empty()) return fmt::format("hitches: none over {:.1f} ms after the first second", kHitchMs);
  // Taken before the list is cut, so that the line tells the full number: with 8 hitches it says 8
  // frames and lists the worst 5.
  const std::size_t count = hitches.size();
  if (count > kHitchesListed) {
    std::partial_sort(hitches.begin(), hitches.begin() + kHitchesListed, hitches.end(),
                      [&](std::size_t a, std::size_t b) { return samples_[a] > samples_[b]; });
    hitches.resize(kHitchesListed);
  }
  // Back from longest first to frame order.
  std::sort(hitches.begin(), hitches.end());
  std::string line = fmt::format("hitches: {} frame{} over {:.1f} ms after the first second", count,
                                 count == 1 ? "" : "s", kHitchMs);
  line += count > kHitchesListed ? fmt::format(", the worst {}:", kHitchesListed) : std::string(":");
  for (std::size_t n = 0; n < hitches.size(); ++n) {
    const std::size_t i = hitches[n];
    line += fmt::format("{} frame {} at {:.2f} s took {:.2f} ms", n == 0 ? "" : ",", i + 1, starts_[i], samples_[i]);
  }
  return line;
}

}  // namespace app
