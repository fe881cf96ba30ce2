#include "game/core/prop_set.h"

namespace game {

PropSet::PropSet(const PropSet& other) {
  for (const auto& prop : other.order_) Add(prop);
}

PropSet& PropSet::operator=(const PropSet& other) {
  if (this != &other) {
    clear();
    for (const auto& prop : other.order_) Add(prop);
  }
  return *this;
}

bool PropSet::Add(const engine::Ref<Prop>& prop) {
  if (index_.contains(prop)) return false;
  order_.push_back(prop);
  index_.emplace(prop, std::prev(order_.end()));
  return true;
}

bool PropSet::Remove(const engine::Ref<Prop>& prop) {
  auto it = index_.find(prop);
  if (it == index_.end()) return false;
  order_.erase(it->second);
  index_.erase(it);
  return true;
}

bool PropSet::Contains(const engine::Ref<Prop>& prop) const { return index_.contains(prop); }

void PropSet::clear() {
  order_.clear();
  index_.clear();
}

std::vector<engine::Ref<Prop>> PropSet::Snapshot() const { return {order_.begin(), order_.end()}; }

}  // namespace game
