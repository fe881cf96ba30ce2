#pragma once
// Names of the keys the game reads, as content files and log lines spell them
// ("Space", "LeftShift", ...).

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/platform_event.h"

namespace engine {

using Key = render::Key;
using ControllerAxis = render::ControllerAxis;

std::string_view KeyName(Key key);
// The key with this exact name, or nothing.
std::optional<Key> KeyFromName(std::string_view name);
// "Space, LeftShift, ..." for error messages.
std::string KeyNameList();

}  // namespace engine
