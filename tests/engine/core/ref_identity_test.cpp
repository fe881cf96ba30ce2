// Ref identity: a Ref names one object for good, even after the allocator hands the dead
// object's address to a new one.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <string>
#include <unordered_set>

#include "engine/core/ref.h"

namespace {

using engine::Ref;

class Thing final : public engine::Object {
 public:
  const std::string& Name() const override { return name_; }
  std::string_view TypeName() const override { return "Thing"; }

 private:
  std::string name_ = "thing";
};

// Storage for one Thing, so that a new Thing can be made at exactly the old one's address.
struct Slot {
  alignas(Thing) unsigned char bytes[sizeof(Thing)];
  Thing* Make() { return new (bytes) Thing(); }
};

TEST(RefIdentity, ADeadRefDiffersFromARefToANewObjectAtTheSameAddress) {
  Slot slot;
  Thing* first = slot.Make();
  const Ref<Thing> dead(first);
  const Ref<Thing> deadCopy = dead;
  first->~Thing();
  Thing* second = slot.Make();
  ASSERT_EQ(static_cast<void*>(first), static_cast<void*>(second));
  const Ref<Thing> fresh(second);

  EXPECT_FALSE(dead);
  EXPECT_TRUE(fresh);
  EXPECT_FALSE(dead == fresh);
  EXPECT_NE(dead.Key(), fresh.Key());
  EXPECT_TRUE(dead == deadCopy) << "two Refs to one dead object stay equal";
  EXPECT_EQ(dead.Key(), deadCopy.Key());

  // A set of Refs keeps them apart too.
  std::unordered_set<Ref<Thing>> set{dead};
  EXPECT_FALSE(set.contains(fresh));
  EXPECT_TRUE(set.contains(deadCopy));
  set.insert(fresh);
  EXPECT_EQ(set.size(), 2u);
  second->~Thing();
}

TEST(RefIdentity, EmptyRefsAreEqualAndKeyedZero) {
  Thing thing;
  const Ref<Thing> empty;
  EXPECT_TRUE(empty == Ref<Thing>(nullptr));
  EXPECT_TRUE(empty == nullptr);
  EXPECT_EQ(empty.Key(), 0u);
  EXPECT_NE(Ref<Thing>(thing).Key(), 0u);
  EXPECT_TRUE(Ref<Thing>(thing) == Ref<Thing>(&thing));
  EXPECT_EQ(std::hash<Ref<Thing>>{}(Ref<Thing>(thing)), std::hash<Ref<Thing>>{}(Ref<Thing>(&thing)));
  // A Ref to a base type keeps the identity of the object.
  const Ref<engine::Object> base = Ref<Thing>(thing);
  EXPECT_EQ(base.Key(), Ref<Thing>(thing).Key());
}

}  // namespace
