#pragma once
// Types shared by the manager interfaces (i_*_manager.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/content/enum_names.h"

namespace tavo {

// The type of every manager's Initialized listeners.
using ManagerInitialization = std::function<void()>;

// The answer to the tracking-permission request, as the consent manager reports it.
enum class ATTResponseStatus : int32_t {
  Authorized = 0,
  DeniedOrRestricted = 1,
  NotDetermined = 2,
  Incompatible = 3,
  Other = 4,
};
std::span<const engine::EnumName<ATTResponseStatus>> EnumNames(ATTResponseStatus);
std::string_view ToName(ATTResponseStatus status);  // "Unknown" outside the enum

enum class RemoteConfigMode : int32_t { DefaultParameter = 0, Local = 1, Remote = 2 };
std::span<const engine::EnumName<RemoteConfigMode>> EnumNames(RemoteConfigMode);
std::string_view ToName(RemoteConfigMode mode);  // "Unknown" outside the enum

// A product description (no fields in this build); passed as a shared pointer, null for none.
class IAPInfo {
 public:
  virtual ~IAPInfo() = default;
};

// An advertising-impression description (no fields in this build).
struct ImpressionData {};

// The end of a rewarded video: its placement and whether it paid out.
using RewardedVideoResult = std::function<void(const std::string& placement, bool success)>;
// The end of a purchase: the product (may be null) and whether it went through.
using IAPResult = std::function<void(std::shared_ptr<const IAPInfo> info, bool success)>;

}  // namespace tavo
