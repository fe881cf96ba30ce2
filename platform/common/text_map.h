#pragma once
// TextMap: a map from text to text that keeps the order in which entries were added, the form
// in which the stand-ins take event parameters and give back parsed callback data.

#include <string>
#include <utility>
#include <vector>

namespace platform {

using TextMap = std::vector<std::pair<std::string, std::string>>;

}  // namespace platform
