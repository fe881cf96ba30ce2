#include "sdk/common/base_initializer.h"

#include "engine/content/type_builder.h"

namespace tavo {

void BaseInitializer::Describe(engine::TypeBuilder<BaseInitializer>& /*type*/) {}

bool BaseInitializer::StartInit() {
  if (_status != InitStatus::NotStarted) return false;
  _status = InitStatus::Pending;
  InitStep();
  return true;
}

void BaseInitializer::FinalizeInit() {
  _status = InitStatus::Finished;
  if (ModuleInitialized.HasListeners()) ModuleInitialized.Raise(*this);
}

std::string_view ToName(BaseInitializer::InitStatus status) {
  switch (status) {
    case BaseInitializer::InitStatus::NotStarted:
      return "NotStarted";
    case BaseInitializer::InitStatus::Pending:
      return "Pending";
    case BaseInitializer::InitStatus::Finished:
      return "Finished";
  }
  return "Unknown";
}

}  // namespace tavo
