// Delivery of reports: after the step, from a buffer, each report checked again before it goes.

#include <stdexcept>

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using Names = std::vector<std::string>;

// Makes handlers destroy, deactivate or throw while reports are being delivered, and checks which
// of the others still arrive. Where several bodies are involved they touch in the same step, so
// reports are still waiting when the first handler runs.
class DeliveryTest : public PhysicsTest {};

TEST_F(DeliveryTest, HandlersThatDestroyTheirOwnObjectsDoNotDisturbTheOthers) {
  SceneObject& floor = Floor();
  auto& floorReports = Recorder(floor);
  std::vector<Ref<SceneObject>> boxes;
  // Equal heights make all three land in the same step. The floor must hear of each box, even one
  // whose own handler has already destroyed it.
  for (float x : {-3.0f, 0.0f, 3.0f}) {
    SceneObject& box = Box("Box", {x, 1, 0}, {1, 1, 1}, Kind::Dynamic);
    Recorder(box).onCollision = [&box, this](const Collision&) { engine.Destroy(box); };
    // A Ref turns false once its object is destroyed, where a plain pointer would dangle.
    boxes.emplace_back(&box);
  }
  Seconds(1.0f);
  EXPECT_EQ(floorReports.contactNames, (Names{"Box", "Box", "Box"}));
  for (auto& box : boxes) EXPECT_FALSE(box);
  EXPECT_EQ(physics.Stats().colliders, 1);
  EXPECT_EQ(physics.Stats().worldObjects, 1);
  // The world goes on.
  SceneObject& late = Box("Late", {0, 1, 0}, {1, 1, 1}, Kind::Dynamic);
  Seconds(1.0f);
  EXPECT_NEAR(Y(late), 0.5f, 0.02f);
}

// A handler that deactivates objects drops the reports still waiting for them, and only those.
TEST_F(DeliveryTest, HandlersThatDeactivateObjectsDropOnlyTheirReports) {
  Floor();
  SceneObject& zone = Box("Zone", {0, 5, 0}, {6, 1, 6}, Kind::Static, true);
  std::vector<SceneObject*> movers;
  for (float x : {-2.0f, 0.0f, 2.0f}) {
    // All three start 0.45 m above the zone's top at 5.5 and enter it in the same step. The zone's
    // first report deactivates the other two, so it ends with one trigger instead of three.
    movers.push_back(&Sphere("Mover", {x, 6.2f, 0}, 0.25f, Kind::Dynamic));
    Recorder(*movers.back());
  }
  SceneObject& lander = Box("Lander", {8, 0.6f, 0}, {1, 1, 1}, Kind::Dynamic);
  auto& landerReports = Recorder(lander);
  auto& zoneReports = Recorder(zone);
  bool deliveredToInactive = false;
  zoneReports.onTrigger = [&](Collider& other) {
    for (SceneObject* m : movers) {
      if (m != &other.object()) m->SetActive(false);
    }
  };
  for (SceneObject* m : movers) {
    // m is captured by value because the loop variable is gone when the handler runs.
    Recorder(*m).onTrigger = [&, m](Collider&) { deliveredToInactive |= !m->ActiveInHierarchy(); };
  }
  Seconds(1.0f);
  EXPECT_EQ(zoneReports.triggers.size(), 1u);
  size_t moverReports = 0;
  for (SceneObject* m : movers) moverReports += Recorder(*m).triggers.size();
  EXPECT_LE(moverReports, 1u) << "only the mover the zone heard of first, if its side came first";
  EXPECT_FALSE(deliveredToInactive);
  EXPECT_EQ(landerReports.contactNames, Names{"Floor"}) << "an unrelated pair is undisturbed";
}

// Pair keys use ids that are never reused: a new collider at a destroyed one's address, in the
// same place, gets its own begin.
TEST_F(DeliveryTest, AColliderMadeWhereADestroyedOneWasGetsItsOwnBegin) {
  SceneObject& floor = Floor();
  auto& floorReports = Recorder(floor);
  for (int round = 1; round <= 5; ++round) {
    SceneObject& box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    auto& reports = Recorder(box);
    Seconds(0.2f);
    EXPECT_EQ(reports.contactNames, Names{"Floor"});
    EXPECT_EQ(floorReports.collisions.size(), static_cast<size_t>(round));
    engine.Destroy(box);
    // Lets the removal take effect before the next box takes the place. Were the new touch
    // mistaken for the old one, the floor's count would fall behind round.
    Step(1);
  }
}

TEST_F(DeliveryTest, DisabledComponentsHearNothing) {
  Floor();
  SceneObject& box = Box("Box", {0, 1, 0}, {1, 1, 1}, Kind::Dynamic);
  auto& reports = Recorder(box);
  reports.SetEnabled(false);
  Seconds(1.0f);
  EXPECT_TRUE(reports.collisions.empty());
  reports.SetEnabled(true);
  // The touch began while the recorder was disabled, and enabling it brings no late report. This
  // hop of about 0.46 m ends that touch, so the landing begins a new one.
  Body(box).SetVelocity({0, 3, 0});
  Seconds(1.0f);
  EXPECT_EQ(reports.contactNames, Names{"Floor"});
}

TEST_F(DeliveryTest, AnExceptionInAHandlerIsLoggedAndTheOthersStillHear) {
  CaptureLog log;
  SceneObject& floor = Floor();
  SceneObject& box = Box("Box", {0, 1, 0}, {1, 1, 1}, Kind::Dynamic);
  Recorder(box).onCollision = [](const Collision&) { throw std::runtime_error("boom"); };
  auto& floorReports = Recorder(floor);
  Seconds(1.0f);
  // The floor is the other side of the very touch whose handler throws, so the exception must not
  // end the delivery.
  EXPECT_EQ(floorReports.contactNames, Names{"Box"});
  EXPECT_EQ(log.Count("boom"), 1u);
}

}  // namespace
}  // namespace engine::testing
