#pragma once
// InputSource: something other than the window that produces platform events each frame
// (a scripted input file, a steering bot). The input module polls every source it holds at the
// start of each frame, after the events the window fed it.

#include <vector>

#include "engine/render/platform_event.h"

namespace engine {

class Time;

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Appends the events due in the frame `time` describes (its frame count and unscaled time
  // are already those of the new frame).
  virtual void Poll(const Time& time, std::vector<render::PlatformEvent>& out) = 0;
  // True once the source will produce nothing more.
  virtual bool Finished() const { return false; }
};

}  // namespace engine
