#include "sdk/common/manager_types.h"

namespace tavo {

std::string_view ToName(ATTResponseStatus status) {
  switch (status) {
    case ATTResponseStatus::Authorized:
      return "Authorized";
    case ATTResponseStatus::DeniedOrRestricted:
      return "DeniedOrRestricted";
    case ATTResponseStatus::NotDetermined:
      return "NotDetermined";
    case ATTResponseStatus::Incompatible:
      return "Incompatible";
    case ATTResponseStatus::Other:
      return "Other";
  }
  return "Unknown";
}

std::string_view ToName(RemoteConfigMode mode) {
  switch (mode) {
    case RemoteConfigMode::DefaultParameter:
      return "DefaultParameter";
    case RemoteConfigMode::Local:
      return "Local";
    case RemoteConfigMode::Remote:
      return "Remote";
  }
  return "Unknown";
}

}  // namespace tavo
