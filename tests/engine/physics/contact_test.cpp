// Contact-began reports: once per touch, with the report as each side sees it.

#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using Names = std::vector<std::string>;

// Drops, throws or slides bodies, steps the world, then compares where they ended with what their
// recorders collected. A recorder has to be attached before the steps under test, because a touch
// is reported when it begins and not again while it lasts. Calling Recorder again on the same
// object reads the reports already gathered.
class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, ALandingBeginsOnceWithTheReportSeenFromEachSide) {
  SceneObject& floor = Floor();
  SceneObject& box = Box("Box", {0, 1.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  auto& boxReports = Recorder(box);
  auto& floorReports = Recorder(floor);
  Seconds(5.0f);  // lands after a 1 m fall, settles and sleeps: still one begin
  EXPECT_TRUE(Body(box).IsSleeping());
  ASSERT_EQ(boxReports.collisions.size(), 1u);
  ASSERT_EQ(floorReports.collisions.size(), 1u);

  // Speed after falling 1 m from rest, sqrt(2gh), about 4.43 m/s: the box is 1 m tall and starts
  // at 1.5. One 0.02 s step changes the speed by about 0.2 m/s, which the 0.25 tolerance covers.
  const float impact = std::sqrt(2.0f * 9.81f * 1.0f);
  const Collision& seenByBox = boxReports.collisions[0];
  EXPECT_EQ(seenByBox.collider.Get(), &ColliderOn(floor));
  EXPECT_FALSE(seenByBox.rigidbody);
  EXPECT_NEAR(seenByBox.relativeVelocity.y, impact, 0.25f) << "the floor comes up at the box";
  // On an empty list the loop would pass without checking anything, and contacts[0] further down
  // would read out of range.
  ASSERT_FALSE(seenByBox.contacts.empty());
  for (const ContactPoint& p : seenByBox.contacts) {
    // Normals point from the other collider towards the one reported to: up for the box, down for
    // the floor.
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    EXPECT_LE(p.separation, 0.02f);
    EXPECT_EQ(p.thisCollider.Get(), &ColliderOn(box));
    EXPECT_EQ(p.otherCollider.Get(), &ColliderOn(floor));
  }

  const Collision& seenByFloor = floorReports.collisions[0];
  EXPECT_EQ(seenByFloor.collider.Get(), &ColliderOn(box));
  EXPECT_EQ(seenByFloor.rigidbody.Get(), &Body(box));
  EXPECT_NEAR(seenByFloor.relativeVelocity.y, -impact, 0.25f);
  ASSERT_EQ(seenByFloor.contacts.size(), seenByBox.contacts.size());
  EXPECT_NEAR(seenByFloor.contacts[0].normal.y, -1.0f, 1e-3f);
  EXPECT_EQ(seenByFloor.contacts[0].thisCollider.Get(), &ColliderOn(floor));
}

TEST_F(ContactTest, AnEmptyReportIsDefaultConstructed) {
  const Collision empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_FALSE(empty.collider);
  EXPECT_FALSE(empty.rigidbody);
  EXPECT_EQ(empty.relativeVelocity, glm::vec3(0.0f));
}

TEST_F(ContactTest, ATouchThatEndsAndStartsAgainBeginsAgain) {
  Floor();
  SceneObject& ball = Sphere("Ball", {0, 0.5f, 0}, 0.5f, Kind::Dynamic);
  auto& reports = Recorder(ball);
  Seconds(0.5f);
  ASSERT_EQ(reports.contactNames, Names{"Floor"});
  // At 4 m/s the ball rises about 0.8 m and lands again after about 0.8 s, well inside the two
  // seconds.
  Body(ball).SetVelocity({0, 4, 0});  // up and back down
  Seconds(2.0f);
  EXPECT_EQ(reports.contactNames, (Names{"Floor", "Floor"}));
}

TEST_F(ContactTest, KinematicAndStaticSolidsPassThroughEachOtherSilently) {
  SceneObject& wall = Box("Wall", {0, 0, 0}, {1, 2, 1}, Kind::Static);
  SceneObject& post = Box("Post", {0, 0, 3}, {1, 2, 1}, Kind::Kinematic);
  SceneObject& pusher = Box("Pusher", {-3, 0, 0}, {1, 1, 1}, Kind::Kinematic);
  auto& reports = Recorder(pusher);
  Recorder(wall);
  Recorder(post);
  // The pusher goes from x = -3 to 3 and overlaps the wall while x is between -1 and 1, as both
  // are 1 wide.
  for (int i = 1; i <= 60; ++i) {
    const float x = -3.0f + 0.1f * static_cast<float>(i);
    Body(pusher).MovePosition({x, 0, 0});
    Body(post).MovePosition({x, 0, 3});
    Step(1);
  }
  EXPECT_NEAR(pusher.transform().Position().x, 3.0f, 1e-4f);
  EXPECT_TRUE(reports.collisions.empty());
  EXPECT_TRUE(Recorder(wall).collisions.empty());
  EXPECT_TRUE(Recorder(post).collisions.empty());
}

TEST_F(ContactTest, CompoundChildrenGiveOneReportPerObjectPair) {
  Floor();
  SceneObject& table = Object("Table", {0, 2, 0});
  table.AddComponent<Rigidbody>();
  std::vector<SceneObject*> legs;
  for (float x : {-0.8f, 0.8f}) {
    for (float z : {-0.8f, 0.8f}) {
      // A static leg has no body of its own and joins the table's, which has no other collider.
      // Four legs land, yet table and floor count as one pair, and only one leg hears of it.
      legs.push_back(&Box("Leg", {x, 1.5f, z}, {0.2f, 1, 0.2f}, Kind::Static, false, &table.transform()));
    }
  }
  auto& tableReports = Recorder(table);
  size_t legReports = 0;
  for (SceneObject* leg : legs) Recorder(*leg);
  Seconds(3.0f);
  for (SceneObject* leg : legs) legReports += Recorder(*leg).collisions.size();
  ASSERT_EQ(tableReports.contactNames, Names{"Floor"});
  EXPECT_EQ(legReports, 1u);
  // The leg named by the report's first point is the one whose object got it.
  const Collider* hit = tableReports.collisions[0].contacts[0].thisCollider.Get();
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(Recorder(hit->object()).collisions.size(), 1u);
  EXPECT_NEAR(Y(table), 2.0f - 1.0f + 0.0f, 0.05f) << "stands on its legs";
}

TEST_F(ContactTest, BoxesThatOnlyComeCloseNeverReport) {
  Floor();
  SceneObject& box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  // Faces at 0.5 and 0.53 leave a 3 cm gap: near, but never a touch.
  SceneObject& neighbour = Box("Neighbour", {1.03f, 0.5f, 0}, {1, 1, 1}, Kind::Static);
  auto& reports = Recorder(box);
  Recorder(neighbour);
  Seconds(2.0f);
  EXPECT_EQ(reports.contactNames, Names{"Floor"});
  EXPECT_TRUE(Recorder(neighbour).collisions.empty());
}

// 60 m/s moves a 0.2 m ball 1.2 m per step, far more than the wall is thick: continuous
// collision still stops it at the wall.
TEST_F(ContactTest, AFastBodyDoesNotTunnelThroughAThinWall) {
  Box("Wall", {5, 0, 0}, {0.1f, 4, 4}, Kind::Static);
  SceneObject& ball = Sphere("Ball", {0, 0, 0}, 0.1f, Kind::Dynamic);
  auto& reports = Recorder(ball);
  Body(ball).SetUseGravity(false);
  Body(ball).SetVelocity({60, 0, 0});
  // Whole steps would put the centre at 4.8 and then 6.0, with the wall's near face at 4.95, so
  // testing only those positions would miss it.
  Seconds(0.5f);
  EXPECT_LT(ball.transform().Position().x, 5.0f);
  EXPECT_EQ(reports.contactNames, Names{"Wall"});
}

}  // namespace
}  // namespace engine::testing
