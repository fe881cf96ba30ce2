// Props through frames: caught by the tornado's range, swirled, faded into the Top, flung out
// by a hole hit, knocking each other loose and falling through holes.

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_manager.h"
#include "game/props/hole.h"
#include "props_fixture.h"

namespace props_test {
namespace {

float Horizontal(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

class PropTest : public PropsTest {
 protected:
  // Steps until the prop is reported sucked (at most one second).
  void StepUntilSucked() {
    for (int i = 0; i < 50 && reports.sucked.empty(); ++i) Steps(1);
    ASSERT_FALSE(reports.sucked.empty()) << "the range never took the prop";
  }
};

TEST_F(PropTest, APropInRangeSwirlsInAndUpThenFadesIntoTheTopAndIsReportedConsumed) {
  Tornado& tornado = MakeTornado({0, 0, 0}, 2.0f, 4.0f);
  Prop& prop = MakeProp("Crate", {1.5f, 0.5f, 0});
  Own(prop);
  StepUntilSucked();
  EXPECT_TRUE(prop.IsDestroyed());
  EXPECT_FALSE(prop.Rigidbody()->IsKinematic());
  EXPECT_FALSE(prop.Rigidbody()->UseGravity());

  const glm::vec3 start = prop.Rigidbody()->Position();
  Steps(10);
  const glm::vec3 later = prop.Rigidbody()->Position();
  EXPECT_LT(Horizontal(later, tornado.transform().Position()), Horizontal(start, tornado.transform().Position()));
  EXPECT_GT(later.y, start.y);
  EXPECT_NE(prop.transform().Parent(), &tornado.Top());

  Steps(20);  // past the 0.5 s of swirl: the fade-out has begun
  EXPECT_EQ(prop.transform().Parent(), &tornado.Top());
  EXPECT_TRUE(reports.consumed.empty());

  Steps(15);  // past the 0.25 s of fade-out
  EXPECT_EQ(reports.consumed, std::vector<std::string>{"Crate(Clone)"});
  EXPECT_EQ(reports.sucked.size(), 1u);
  EXPECT_LT(prop.transform().LocalScale().x, 0.1f);
  EXPECT_LT(glm::length(prop.transform().LocalPosition()), 0.2f);  // 4% of about 3 units left
}

TEST_F(PropTest, TheFadeOutStartsAtTheFirstStepAfterTheFloatDurationNotAtIt) {
  Configure(R"("PropFloatDuration": 0.1)");  // five physics steps
  Tornado& tornado = MakeTornado({0, 0, 0});
  Prop& prop = MakeProp("Crate", {1.5f, 0.5f, 0});
  Own(prop);
  StepUntilSucked();
  Steps(5);
  EXPECT_NE(prop.transform().Parent(), &tornado.Top());
  Steps(1);
  EXPECT_EQ(prop.transform().Parent(), &tornado.Top());
}

TEST_F(PropTest, WithNoFadeOutDurationThePropIsConsumedAtOnceWithoutShrinking) {
  Configure(R"("PropFloatDuration": 0, "PropFadeoutDuration": 0)");
  MakeTornado({0, 0, 0});
  Prop& prop = MakeProp("Crate", {1.5f, 0.5f, 0});
  Own(prop);
  StepUntilSucked();
  Steps(1);
  EXPECT_EQ(reports.consumed.size(), 1u);
  EXPECT_EQ(prop.transform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(PropTest, ATakenPropIsReportedAgainWhenCaughtAgainButNeverSwirlsTwice) {
  Tornado& tornado = MakeTornado({0, 0, 0});
  Prop& prop = MakeProp("Crate", {1.5f, 0.5f, 0});
  Own(prop);
  StepUntilSucked();
  Steps(5);

  // A hole hit flings the prop out: horizontally away from the axis, plus its last step's motion.
  const glm::vec3 p = prop.Rigidbody()->Position();
  const glm::vec3 axis = tornado.transform().Position();
  const glm::vec3 lastStep = prop.LastDelta() / engine::Time::kFixedDeltaTime;
  prop.ForceFall();
  const glm::vec3 v = prop.Rigidbody()->Velocity();
  EXPECT_NEAR(v.x, p.x - axis.x + lastStep.x, 1e-3f);
  EXPECT_NEAR(v.z, p.z - axis.z + lastStep.z, 1e-3f);
  EXPECT_NEAR(v.y, lastStep.y, 1e-3f);
  EXPECT_TRUE(prop.Rigidbody()->UseGravity());

  prop.SetParent(tornado);
  EXPECT_EQ(reports.sucked.size(), 2u);
  Steps(60);
  EXPECT_LT(prop.Rigidbody()->Position().y, p.y - 1.0f);  // falling, not swirling
  EXPECT_NE(prop.transform().Parent(), &tornado.Top());
  EXPECT_TRUE(reports.consumed.empty());
  EXPECT_TRUE(prop.IsDestroyed());
}

TEST_F(PropTest, APropOnTheAxisRisesStraightUpAndOneAboveTheTopStaysLevel) {
  MakeTornado({0, 0, 0}, 3.0f, 4.0f);
  Tornado& low = MakeTornado({20, 0, 0}, 3.0f, 0.5f);
  Prop& onAxis = MakeProp("OnAxis", {0, 2.0f, 0}, 0, glm::vec3(0.5f));
  Prop& high = MakeProp("High", {21.5f, 1.5f, 0}, 0, glm::vec3(0.5f));
  for (int i = 0; i < 50 && !(onAxis.IsDestroyed() && high.IsDestroyed()); ++i) Steps(1);
  ASSERT_TRUE(onAxis.IsDestroyed() && high.IsDestroyed());
  const float highY = high.Rigidbody()->Position().y;
  Steps(8);
  const glm::vec3 axisProp = onAxis.Rigidbody()->Position();
  EXPECT_FLOAT_EQ(axisProp.x, 0.0f);
  EXPECT_FLOAT_EQ(axisProp.z, 0.0f);
  EXPECT_GT(axisProp.y, 2.1f);
  EXPECT_NEAR(high.Rigidbody()->Position().y, highY, 1e-4f);
  EXPECT_GT(high.transform().Position().y, low.Top().Position().y);
}

struct ContactCase {
  const char* name;
  int restingSize;
  int fallingSize;
  bool restingComesLoose;
};

class PropContactTest : public PropsTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(PropContactTest, TheSmallerOrAnEqualPropComesLooseOnContact) {
  const ContactCase& c = GetParam();
  Prop& resting = MakeProp("Resting", {0, 0.5f, 0}, c.restingSize);
  Prop& falling = MakeProp("Falling", {0, 2.5f, 0}, c.fallingSize, glm::vec3(1.0f), false);
  Steps(60);
  EXPECT_LT(falling.Rigidbody()->Position().y, 2.0f) << "the falling prop never landed";
  EXPECT_EQ(!resting.Rigidbody()->IsKinematic(), c.restingComesLoose);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PropContactTest,
                         ::testing::Values(ContactCase{"EqualSizes", 1, 1, true},
                                           ContactCase{"HeavierFallsOnLighter", 0, 2, true},
                                           ContactCase{"LighterFallsOnHeavier", 2, 0, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(PropTest, APropTouchingAHoleFallsThroughItsGroundPieceAndThePlayerTouchingItIsReported) {
  engine::SceneObject& ground = Instantiate("Ground", R"({"name": "Ground", "position": [0, -0.5, 0],
      "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}],
      "children": [{"name": "Hole", "tag": "Hole", "position": [0, 1, 0], "components": [
          {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 1, 2]}}, {"type": "Hole"}]}]})");
  Own(*ground.transform().Find("Hole")->object().GetComponent<Hole>());
  Prop& overHole = MakeProp("OverHole", {0, 0.5f, 0}, 0, glm::vec3(1.0f), false);
  Prop& aside = MakeProp("Aside", {5, 0.5f, 0}, 0, glm::vec3(1.0f), false);
  Steps(60);
  EXPECT_LT(overHole.transform().Position().y, -1.0f);
  EXPECT_NEAR(aside.transform().Position().y, 0.5f, 0.05f);
  EXPECT_TRUE(reports.collected.empty());  // props never count as the player

  MakeTornado({0, 2.5f, 8.0f}).transform().SetPosition({0, 0.5f, 0});
  Steps(2);
  EXPECT_EQ(reports.collected, std::vector<std::string>{"Hole"});
}

TEST_F(PropTest, AHoleHitMakesTheFloatingPropsFlyOffAndFallWithoutEverBeingConsumed) {
  engine::SceneObject& world = Instantiate("World", R"({"name": "World", "children": [
      {"name": "GM", "components": [{"type": "GameManager", "enabled": false, "fields": {
          "_gameConfig": "assets/Configs", "player": {"object": "World/Tornado", "component": "Player"},
          "tornado": {"object": "World/Tornado", "component": "Tornado"}}}]},
      {"name": "Tornado", "tag": "Player", "components": [
          {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
          {"type": "SphereCollider", "fields": {"radius": 0.5}},
          {"type": "Player", "enabled": false, "fields": {"rBody": {"object": "World/Tornado", "component": "Rigidbody"}}},
          {"type": "Tornado", "fields": {"_rangeCollider": {"object": "World/Tornado/Range", "component": "SphereCollider"},
                                         "_top": "World/Tornado/Top", "_player": {"object": "World/Tornado", "component": "Player"}}}],
        "children": [{"name": "Range", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 2}}]},
                     {"name": "Top", "position": [0, 4, 0]}]},
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}],
        "children": [{"name": "Hole", "tag": "Hole", "position": [0, 1.5, 10], "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}}, {"type": "Hole"}]}]}]})");
  GameManager& gm = *world.transform().Find("GM")->object().GetComponent<GameManager>();
  engine::Transform& tornado = *world.transform().Find("Tornado");
  tornado.SetPosition({0, 0.5f, 0});
  std::vector<Prop*> props = {&MakeProp("Left", {-1.5f, 0.5f, 0}), &MakeProp("Right", {1.5f, 0.5f, 0})};
  for (Prop* prop : props) Own(*prop);
  Own(*world.transform().Find("Ground/Hole")->object().GetComponent<Hole>());
  // The level manager's events, bound in the scene to the game manager's handlers.
  manager_->onSuckedObject.Add([&gm](Prop& p) { gm.onSuck(p); });
  manager_->onCollectObject.Add([&gm](CollectableObject& c) { gm.onCollect(c); });

  Steps(10);
  ASSERT_EQ(reports.sucked.size(), 2u);
  tornado.SetPosition({0, 0.5f, 10});  // into the hole
  Steps(1);
  ASSERT_EQ(reports.collected, std::vector<std::string>{"Hole"});
  EXPECT_TRUE(gm.finished());
  std::vector<float> distanceAtHit;
  for (Prop* prop : props) {
    distanceAtHit.push_back(Horizontal(prop->transform().Position(), tornado.Position()));
    EXPECT_TRUE(prop->Rigidbody()->UseGravity());
  }
  Steps(60);
  for (size_t i = 0; i < props.size(); ++i) {
    EXPECT_GT(Horizontal(props[i]->transform().Position(), tornado.Position()), distanceAtHit[i]) << i;
    EXPECT_LT(props[i]->transform().Position().y, 1.0f) << i;  // landed, not lifted
    EXPECT_NE(props[i]->transform().Parent(), &tornado.object().GetComponent<Tornado>()->Top()) << i;
  }
  EXPECT_TRUE(reports.consumed.empty());
}

// A prop of no level (a spawner's) has nobody to report its fade-out to: it goes with it
// rather than drifting on, shrunk and awake, under the Top.
TEST_F(PropTest, APropOfNoLevelIsGoneAfterItsFadeOut) {
  Tornado& tornado = MakeTornado({0, 0, 0});
  Prop& prop = MakeProp("Spawned", {1.5f, 0.5f, 0}, 0, glm::vec3(1.0f), false);
  for (int i = 0; i < 50 && !prop.IsDestroyed(); ++i) Steps(1);
  ASSERT_TRUE(prop.IsDestroyed()) << "the range never took the prop";
  Steps(30);  // past the 0.5 s of swirl
  ASSERT_EQ(prop.transform().Parent(), &tornado.Top());
  EXPECT_TRUE(prop.object().ActiveSelf());
  Steps(15);  // past the 0.25 s of fade-out
  EXPECT_FALSE(prop.object().ActiveSelf());
  EXPECT_TRUE(reports.consumed.empty());
  EXPECT_EQ(physics().Stats().awakeBodies, 0);
}

// A spat prop comes down under physics and, once it lies still, stays where it lies (a heap
// of them would otherwise creep and chatter for good); one with no ground under it is
// deactivated once it has fallen 20 m. One tossed up is never stopped in the air, not even
// at the top of its arc, where it keeps within the rest drift for longer than a rest span.
TEST_F(PropTest, ALandedPropStopsWhereItComesToRestAndOneFallingOffTheTrackGoes) {
  Instantiate("Floor", R"({"name": "Floor", "position": [0, -0.5, 0],
      "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]})");
  struct Case {
    const char* name;
    glm::vec3 start;
    float upward;  // m/s, given at landing
    int restedAfter;  // steps: not at rest before
    int restedBy;  // at rest by then
  };
  // The drop of 1.5 m takes 0.55 s (28 steps); the toss from the floor flies 0.6 s (30 steps)
  // and tops out 0.46 m up at 0.3 s, where for longer than a rest span it moves less than the
  // rest drift and slower than the rest speed. Each then rests within a span of 0.1 s and what
  // the landing's rebound takes.
  const Case cases[] = {{"Dropped", {0, 2.0f, 0}, 0.0f, 28, 50}, {"Tossed", {3, 0.5f, 0}, 3.0f, 30, 50}};
  std::vector<Prop*> props;
  for (const Case& c : cases) {
    Prop& prop = MakeProp(c.name, c.start);
    Own(prop);
    props.push_back(&prop);
  }
  Prop& falling = MakeProp("Falling", {30, 2.0f, 0});
  Own(falling);
  Steps(1);
  for (Prop* prop : props) {
    prop->PrepareForSpit();
    prop->PostSpit();
  }
  falling.PrepareForSpit();
  falling.PostSpit();
  for (size_t i = 0; i < props.size(); ++i) props[i]->Rigidbody()->SetVelocity({0, cases[i].upward, 0});
  std::vector<int> rested(props.size(), -1);
  for (int step = 1; step <= 150; ++step) {
    Steps(1);
    for (size_t i = 0; i < props.size(); ++i) {
      if (rested[i] >= 0 || !props[i]->Rigidbody()->IsKinematic()) continue;
      rested[i] = step;
      EXPECT_NEAR(props[i]->Rigidbody()->Position().y, 0.5f, 0.05f) << cases[i].name << " stopped in the air";
    }
  }
  for (size_t i = 0; i < props.size(); ++i) {
    EXPECT_GT(rested[i], cases[i].restedAfter) << cases[i].name;
    EXPECT_LE(rested[i], cases[i].restedBy) << cases[i].name;
    EXPECT_NEAR(props[i]->Rigidbody()->Position().y, 0.5f, 0.05f) << cases[i].name;
    EXPECT_TRUE(props[i]->object().ActiveSelf()) << cases[i].name;
  }
  // 20 m of free fall take 2.0 s.
  EXPECT_FALSE(falling.object().ActiveSelf());
  EXPECT_EQ(physics().Stats().awakeBodies, 0);
}

}  // namespace
}  // namespace props_test
