/*
 * Keeps a list for order and a hash index whose values are iterators into that list, so a lookup
 * or removal needs no walk. Both change together, and the stamp is renewed with them so that
 * walkers notice.
 */
#include "game/core/prop_set.h"

#include <utility>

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

PropSet::PropSet(PropSet&& other) noexcept : order_(std::move(other.order_)), index_(std::move(other.index_)) {
  // The new set got its own stamp from the member initialiser; the emptied source needs a new one
  // too. Moving a list keeps its iterators valid, so the moved index still fits.
  other.stamp_ = NextStamp();
}

PropSet& PropSet::operator=(PropSet&& other) noexcept {
  if (this != &other) {
    order_ = std::move(other.order_);
    index_ = std::move(other.index_);
    stamp_ = NextStamp();
    other.stamp_ = NextStamp();
  }
  return *this;
}

bool PropSet::Add(const engine::Ref<Prop>& prop) {
  if (index_.contains(prop)) return false;
  stamp_ = NextStamp();
  order_.push_back(prop);
  index_.emplace(prop, std::prev(order_.end()));
  return true;
}

bool PropSet::Remove(const engine::Ref<Prop>& prop) {
  auto it = index_.find(prop);
  if (it == index_.end()) return false;
  stamp_ = NextStamp();
  // The list entry goes first because its iterator is read from the index entry.
  order_.erase(it->second);
  index_.erase(it);
  return true;
}

bool PropSet::Contains(const engine::Ref<Prop>& prop) const { return index_.contains(prop); }

void PropSet::clear() {
  stamp_ = NextStamp();
  order_.clear();
  index_.clear();
}

std::vector<engine::Ref<Prop>> PropSet::Snapshot() const { return {order_.begin(), order_.end()}; }

}  // namespace game
