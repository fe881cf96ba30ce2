/*
 * Numbers life tokens from an atomic counter, so ids stay distinct across threads.
 */
#include "engine/core/object.h"

#include <atomic>

#include <fmt/format.h>

namespace engine {

namespace detail {
namespace {
std::atomic<uint64_t> gNextObjectId{1};
}
LifeToken::LifeToken() : id(gNextObjectId.fetch_add(1, std::memory_order_relaxed)) {}
}  // namespace detail

Object::Object() : life_(std::make_shared<detail::LifeToken>()) {}

Object::Object(std::shared_ptr<detail::LifeToken> life) : life_(std::move(life)) {}

// Objects that share one token all read as dead once any of them is destroyed.
Object::~Object() { life_->alive = false; }

std::string Object::DisplayName() const { return fmt::format("{} ({})", Name(), TypeName()); }

}  // namespace engine
