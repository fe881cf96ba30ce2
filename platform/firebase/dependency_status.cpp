/*
 * Translates dependency statuses to names and back through one shared table, so a listed status
 * turned into its name reads back as the same status.
 */
#include "platform/firebase/dependency_status.h"

#include <array>
#include <utility>

namespace platform::firebase {
namespace {

// A new enum value needs a row here and a larger array size; without one ToName reports it as
// "UnavailableOther" and its own name is not recognised.
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> kNames{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

}  // namespace

std::string_view ToName(DependencyStatus status) {
  for (const auto& [value, name] : kNames) {
    if (value == status) return name;
  }
  return "UnavailableOther";
}

// The match is case-sensitive: "available" gives none.
std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name) {
  for (const auto& [value, text] : kNames) {
    if (text == name) return value;
  }
  return std::nullopt;
}

}  // namespace platform::firebase
