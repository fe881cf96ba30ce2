// Vehicles on the shipped templates: a static one wakes but stays, a driving one eases up to
// VehicleSpeed along its forward marker and keeps driving while the tornado swirls it, and a
// contact stops it unless the partner is tagged "Hole".

#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/core/transform.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/core/configs.h"
#include "game/props/tornado.h"
#include "game/props/vehicle.h"
#include "living_scene.h"

namespace living_test {
namespace {

using game::Vehicle;

float Horizontal(const glm::vec3& v) { return glm::length(glm::vec2(v.x, v.z)); }

TEST(Vehicle, AStaticVehicleWakesButNeverMovesByItself) {
  LivingScene scene;
  Vehicle& bus = scene.Place<Vehicle>("templates/Props/Bus", {2, 0, 0});
  scene.app.Frames(2);
  ASSERT_TRUE(bus.IsStatic());
  bus.Activate();
  EXPECT_TRUE(bus.IsActivated());
  EXPECT_FALSE(bus.Rigidbody()->IsKinematic());
  scene.app.Frames(120);
  EXPECT_FALSE(bus.IsRunning());
  EXPECT_LT(Horizontal(bus.transform().Position() - glm::vec3(2, 0, 0)), 1e-3f);
}

TEST(Vehicle, ADrivingVehicleEasesUpToItsSpeedAlongItsForwardMarker) {
  LivingScene scene;
  Vehicle& car = scene.Place<Vehicle>("templates/Props/Car", {0, 0, 0}, 90.0f);  // forward is +x
  scene.app.Frames(2);
  car.Activate();  // the first move comes with the activation frame's routine step
  const float top = game::GameManager::Config().VehicleSpeed;
  const float dt = 1.0f / 60.0f;
  float speed = top * Vehicle::kSpeedEase;  // the first step's speed
  float expected = speed * dt;
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_NEAR(car.transform().Position().x, expected, 1e-4f) << "frame " << frame;
    scene.app.Frames(1);
    speed += (top - speed) * Vehicle::kSpeedEase;
    expected += speed * dt;
  }
  scene.app.Frames(120);
  const float before = car.transform().Position().x;
  scene.app.Frames(60);
  EXPECT_NEAR(car.transform().Position().x - before, top, top * 0.02f);  // a second at full speed
  EXPECT_NEAR(car.transform().Position().z, 0.0f, 0.05f);
  EXPECT_TRUE(car.IsRunning());
}

TEST(Vehicle, ADrivingVehicleKeepsDrivingWhileTheTornadoSwirlsIt) {
  LivingScene scene;
  Vehicle& car = scene.Place<Vehicle>("templates/Props/Car", {0, 0, 0});
  scene.app.Frames(2);
  car.Activate();
  scene.Place<game::Tornado>("templates/Test/Tornado", {0, 0.5f, 1.0f});
  for (int i = 0; i < 30 && !car.IsDestroyed(); ++i) scene.app.Frames(1);
  ASSERT_TRUE(car.IsDestroyed());
  scene.app.Frames(70);  // swirling, then fading
  EXPECT_TRUE(car.IsRunning());
}

// A box prop of size class 4, so that a car yields to it, tagged as given.
std::string Wall(const std::string& tag) {
  return R"({"name": "Wall", "tag": ")" + tag + R"(", "layer": "Prop", "components": [
    {"type": "Rigidbody", "fields": {"isKinematic": true}},
    {"type": "BoxCollider", "fields": {"size": [4, 2, 0.5], "center": [0, 1, 0]}},
    {"type": "Prop", "fields": {"_config": "assets/Configs", "_size": 4}}]})";
}

TEST(Vehicle, DrivingIntoABiggerPropStopsTheDrive) {
  LivingScene scene;
  scene.app.Write("templates/Test/Wall.json", Wall("Untagged"));
  Vehicle& car = scene.Place<Vehicle>("templates/Props/Car", {0, 0, 0});
  scene.Copy("templates/Test/Wall", {0, 0, 2.5f});
  scene.app.Frames(2);
  car.Activate();
  scene.app.Frames(90);
  EXPECT_FALSE(car.IsRunning());
  EXPECT_LT(car.transform().Position().z, 1.5f);  // stopped at the wall, not through it
}

// The contact rule hands a vehicle its partner: one tagged "Hole" is only logged.
TEST(Vehicle, APartnerTaggedHoleIsLoggedWithTheVehicleAndTheDriveGoesOn) {
  struct Case {
    const char* tag;
    bool drives;
  };
  for (const Case& c : {Case{"Untagged", false}, Case{"Hole", true}}) {
    SCOPED_TRACE(c.tag);
    LivingScene scene;
    scene.app.Write("templates/Test/Wall.json", Wall(c.tag));
    Vehicle& car = scene.Place<Vehicle>("templates/Props/Car", {0, 0, 0});
    auto& partner = *scene.Copy("templates/Test/Wall", {0, 0, 20}).GetComponent<game::Prop>();
    scene.app.Frames(2);
    car.Activate();
    scene.app.Frames(5);
    car.AfterCollision(engine::Collision{}, partner);
    const float at = car.transform().Position().z;
    scene.app.Frames(10);
    EXPECT_EQ(car.IsRunning(), c.drives);
    EXPECT_EQ(car.transform().Position().z > at, c.drives);
    std::vector<engine::LogRecord> logged;
    for (const engine::LogRecord& r : scene.app.log.Records()) {
      if (r.text == Vehicle::kHoleLog) logged.push_back(r);
    }
    ASSERT_EQ(logged.size(), c.drives ? 1u : 0u);
    if (c.drives) {
      EXPECT_EQ(logged[0].context, car.DisplayName());
    }
  }
}

}  // namespace
}  // namespace living_test
