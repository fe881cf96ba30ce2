// GetComponent<T> and its kin find components through ComponentCast, which remembers per class
// what a dynamic_cast found: the answers must stay those of dynamic_cast, asked once or often,
// for bases at an offset, for classes that are not a T, and for a component attached under
// another class's ComponentType.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"

namespace {

using engine::Component;
using engine::SceneObject;

struct Tagged {
  virtual ~Tagged() = default;
  int tag = 7;
};
class Part : public Component {};
// Tagged comes first: the cast to it moves the pointer.
class Wheel : public Tagged, public Part {};
class Spoke : public Part {};
class Other : public Component {};

TEST(ComponentCastTest, FindsWhatDynamicCastFindsAtEveryAsking) {
  engine::Engine engine;
  SceneObject& car = engine.CreateObject("Car");
  Wheel& wheel = car.AddComponent<Wheel>();
  Spoke& spoke = car.AddComponent<Spoke>();
  car.AddComponent<Other>();
  for (int asking = 0; asking < 3; ++asking) {
    SCOPED_TRACE(asking);
    EXPECT_EQ(car.GetComponent<Tagged>(), static_cast<Tagged*>(&wheel));
    EXPECT_EQ(car.GetComponent<Tagged>()->tag, 7);
    EXPECT_EQ(car.GetComponents<Part>(), (std::vector<Part*>{&wheel, &spoke}));
    EXPECT_EQ(car.GetComponent<Spoke>(), &spoke);
    EXPECT_EQ(car.GetComponent<const Wheel>(), &wheel);
    EXPECT_EQ(car.GetComponents<Tagged>().size(), 1u);
  }
}

TEST(ComponentCastTest, AComponentAttachedUnderAnotherTypeIsCastByItsOwnClass) {
  engine::Engine engine;
  SceneObject& a = engine.CreateObject("A");
  a.AddComponent<Spoke>();
  ASSERT_EQ(a.GetComponent<Tagged>(), nullptr);  // Part's answer for Spoke is remembered
  SceneObject& b = engine.CreateObject("B");
  auto wheel = std::make_unique<Wheel>();
  Wheel* raw = wheel.get();
  b.AttachComponent(std::move(wheel), engine::ComponentTypeOf<Spoke>());
  EXPECT_EQ(b.GetComponent<Tagged>(), static_cast<Tagged*>(raw));
  EXPECT_EQ(b.GetComponent<Wheel>(), raw);
  EXPECT_EQ(a.GetComponent<Tagged>(), nullptr);
}

}  // namespace
