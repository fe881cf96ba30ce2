#pragma once
// DependencyStatus: what the Firebase dependency check found. Available (0) means every
// prerequisite is in place; each other value names what is missing.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::firebase {

enum class DependencyStatus : int32_t {
  Available = 0,
  UnavailableDisabled,        // a required service is disabled on the device
  UnavailableInvalid,         // a required service is invalid
  UnavailableMissing,         // a required service is not installed
  UnavailablePermission,      // the app lacks a permission a service needs
  UnavailableUpdating,        // a required service is being updated
  UnavailableUpdateRequired,  // a required service must be updated first
  UnavailableOther,           // any other reason
};

// The value's name ("Available", "UnavailableMissing", ...); engine::Format prints it so.
std::string_view ToName(DependencyStatus status);
// The status with this exact name, or none.
std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name);

}  // namespace platform::firebase
