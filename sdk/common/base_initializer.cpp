/*
 * Drives a module's status from start to finish and gives the status values their names.
 */
#include "sdk/common/base_initializer.h"

#include "engine/content/type_builder.h"

namespace tavo {

void BaseInitializer::Describe(engine::TypeBuilder<BaseInitializer>& /*type*/) {}

bool BaseInitializer::StartInit() {
  if (_status != InitStatus::NotStarted) return false;
  // Set before InitStep, which may finish the module itself; setting it afterwards would turn
  // Finished back into Pending.
  _status = InitStatus::Pending;
  InitStep();
  return true;
}

void BaseInitializer::FinalizeInit() {
  // The status changes first so that listeners see Finalized() return true.
  _status = InitStatus::Finished;
  if (ModuleInitialized.HasListeners()) ModuleInitialized.Raise(*this);
}

namespace {
using Status = BaseInitializer::InitStatus;
constexpr engine::EnumName<Status> kStatusNames[] = {
    {Status::NotStarted, "NotStarted"}, {Status::Pending, "Pending"}, {Status::Finished, "Finished"}};
}  // namespace

std::span<const engine::EnumName<Status>> EnumNames(Status) { return kStatusNames; }

// A value that is not in the table gives "Unknown".
std::string_view ToName(Status status) { return engine::FindEnumName(status).value_or("Unknown"); }

}  // namespace tavo
