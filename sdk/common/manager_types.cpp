/*
 * Holds the value-to-name tables of two enums and serves them in two ways: whole, through
 * EnumNames, and one name at a time, through ToName.
 */
#include "sdk/common/manager_types.h"

namespace tavo {
namespace {

using engine::EnumName;

// A value added to the enum needs its own row here to have a name.
constexpr EnumName<ATTResponseStatus> kAttNames[] = {
    {ATTResponseStatus::Authorized, "Authorized"},
    {ATTResponseStatus::DeniedOrRestricted, "DeniedOrRestricted"},
    {ATTResponseStatus::NotDetermined, "NotDetermined"},
    {ATTResponseStatus::Incompatible, "Incompatible"},
    {ATTResponseStatus::Other, "Other"},
};

constexpr EnumName<RemoteConfigMode> kRemoteConfigModeNames[] = {
    {RemoteConfigMode::DefaultParameter, "DefaultParameter"},
    {RemoteConfigMode::Local, "Local"},
    {RemoteConfigMode::Remote, "Remote"},
};

}  // namespace

// Only the argument's type matters, as it picks the overload. The span refers to a table with
// static storage, so it stays valid for the whole run.
std::span<const EnumName<ATTResponseStatus>> EnumNames(ATTResponseStatus) { return kAttNames; }

std::string_view ToName(ATTResponseStatus status) { return engine::FindEnumName(status).value_or("Unknown"); }

std::span<const EnumName<RemoteConfigMode>> EnumNames(RemoteConfigMode) { return kRemoteConfigModeNames; }

std::string_view ToName(RemoteConfigMode mode) { return engine::FindEnumName(mode).value_or("Unknown"); }

}  // namespace tavo
