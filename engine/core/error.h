#pragma once
// The error the engine's script host catches: thrown by a dead `Ref` dereference and by
// content faults met at run time. The frame loop logs it with the object and component named
// and goes on.

#include <stdexcept>
#include <string>

namespace engine {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
