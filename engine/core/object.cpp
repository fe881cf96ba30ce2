#include "engine/core/object.h"

#include <fmt/format.h>

namespace engine {

Object::Object() : life_(std::make_shared<detail::LifeToken>()) {}

Object::Object(std::shared_ptr<detail::LifeToken> life) : life_(std::move(life)) {}

Object::~Object() { life_->alive = false; }

std::string Object::DisplayName() const { return fmt::format("{} ({})", Name(), TypeName()); }

}  // namespace engine
