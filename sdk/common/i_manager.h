#pragma once
// IManager: what every SDK manager offers. TavoCore gathers one manager per kind at start-up
// (a component under its object implementing the kind's interface, else a placeholder) and
// calls Initialize() on each once.
//
// Events of the interfaces are add/remove pairs: Add returns the handle that Remove takes.

#include "engine/core/event.h"
#include "sdk/common/manager_types.h"

namespace tavo {

class IManager {
 public:
  virtual ~IManager() = default;

  virtual engine::EventHandle AddInitialized(ManagerInitialization listener) = 0;
  virtual void RemoveInitialized(engine::EventHandle handle) = 0;
  virtual void Initialize() = 0;
  virtual bool IsInitalized() const = 0;
  // Does nothing in every manager of this build.
  virtual void Dispose() = 0;
};

}  // namespace tavo
