#pragma once
// BaseInitializer: the contract of every SDK initialization module. The bootstrap (TavoCore)
// copies each module template from the "Initializers" resource folder under its own object,
// starts a module once every key in its ModuleDependencies has finished, and hears the finish
// through ModuleInitialized.
//
// A module goes NotStarted -> Pending (StartInit) -> Finished (FinalizeInit). InitStep begins
// the module's work; the module calls FinalizeInit when that work ends, inside InitStep or
// later (after a service answered, after the player answered a popup). Main thread only.
//
// Writing a module:
//   class MyInitializer : public tavo::BaseInitializer {
//    public:
//     tavo::TavoModuleKey ModuleKey() const override { return tavo::TavoModuleKey::Custom; }
//     std::vector<tavo::TavoModuleKey> ModuleDependencies() const override { return {}; }
//    protected:
//     void InitStep() override { FinalizeInit(); }
//   };
// Subclasses stay copy-constructible (the engine copies templates with the copy constructor).

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/content/enum_names.h"
#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "sdk/common/tavo_module_key.h"

namespace tavo {

class BaseInitializer;

// The finish notification: takes the module that finished.
using ModuleInitialization = std::function<void(BaseInitializer&)>;

class BaseInitializer : public engine::Component {
 public:
  enum class InitStatus : int32_t { NotStarted = 0, Pending = 1, Finished = 2 };

  static void Describe(engine::TypeBuilder<BaseInitializer>& type);

  // Raised with the module itself each time FinalizeInit runs (when it has listeners).
  engine::Event<BaseInitializer&> ModuleInitialized;

  // The module's identifier, fixed per class.
  virtual TavoModuleKey ModuleKey() const = 0;
  // The keys that must finish before this module starts, in order; a fresh list on every read.
  virtual std::vector<TavoModuleKey> ModuleDependencies() const = 0;

  InitStatus Status() const { return _status; }
  bool Finalized() const { return _status == InitStatus::Finished; }

  // Starts the module once: false (and nothing done) unless it is NotStarted. Otherwise sets
  // Pending, runs InitStep and returns true, also when InitStep already finished the module.
  bool StartInit();

 protected:
  // Begins the module's work; it ends with a call to FinalizeInit, now or later.
  virtual void InitStep() = 0;
  // Marks the module Finished, then raises ModuleInitialized. Works from any status; a second
  // call raises the event again.
  void FinalizeInit();

 private:
  InitStatus _status = InitStatus::NotStarted;
};

std::span<const engine::EnumName<BaseInitializer::InitStatus>> EnumNames(BaseInitializer::InitStatus);
std::string_view ToName(BaseInitializer::InitStatus status);

}  // namespace tavo
