// Poses from the transforms to Bullet: a step syncs only the transforms that changed and the
// records a structural change left out of step, which must still take in every way game code
// moves or reshapes a collider.

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

class PoseSyncTest : public PhysicsTest {};

// A ball held above the origin falls as soon as the test starts; a platform parked far away is
// brought under it by game code while nothing else in the scene changes. Only a synced
// platform catches the ball.
TEST_F(PoseSyncTest, APlatformMovedByGameCodeBetweenStepsCatchesTheBall) {
  enum class Move { Itself, Grandparent, KinematicUnderParent, ParentBodyMovePosition, WithANewObject, InAHandler };
  const struct {
    const char* name;
    Move move;
  } cases[] = {
      {"the platform's own transform", Move::Itself},
      {"a grandparent without physics", Move::Grandparent},
      {"the parent of a kinematic platform", Move::KinematicUnderParent},
      {"MovePosition of the kinematic body it is nested under", Move::ParentBodyMovePosition},
      {"its transform, in the frame an unrelated object is created", Move::WithANewObject},
      {"its transform, from a contact handler after a step", Move::InAHandler},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& grand = Object("Grand", {50, 0, 0});
    SceneObject& parent = Object("Parent", {50, 0, 0}, &grand.transform());
    if (c.move == Move::ParentBodyMovePosition) {
      parent.AddComponent<Rigidbody>().SetIsKinematic(true);
      Body(parent).SetUseGravity(false);
    }
    const Kind kind = c.move == Move::Itself || c.move == Move::Grandparent || c.move == Move::WithANewObject ||
                              c.move == Move::InAHandler
                          ? Kind::Static
                          : Kind::Kinematic;
    SceneObject& platform = Box("Platform", {50, -0.1f, 0}, {4, 0.2f, 4}, kind, false, &parent.transform());
    SceneObject& ball = Sphere("Ball", {0, 2, 0}, 0.25f, Kind::Dynamic);
    SceneObject& bumper = Box("Bumper", {50, 10, 0}, {1, 1, 1}, Kind::Static);
    SceneObject& dropped = Sphere("Dropped", {50, 10.9f, 0}, 0.25f, Kind::Dynamic);
    SceneObject* newcomer = nullptr;
    Step(3);  // everything registered, nothing structural pending
    switch (c.move) {
      case Move::Itself:
        platform.transform().SetPosition({0, -0.1f, 0});
        break;
      case Move::Grandparent:
      case Move::KinematicUnderParent:
        (c.move == Move::Grandparent ? grand : parent).transform().SetPosition({0, 0, 0});
        break;
      case Move::ParentBodyMovePosition:
        Body(parent).MovePosition({0, 0, 0});
        break;
      case Move::WithANewObject:
        platform.transform().SetPosition({0, -0.1f, 0});
        newcomer = &Box("Newcomer", {-50, 0, 0}, {1, 1, 1}, Kind::Static);
        break;
      case Move::InAHandler:
        Recorder(dropped).onCollision = [&](const Collision&) { platform.transform().SetPosition({0, -0.1f, 0}); };
        break;
    }
    Seconds(2.0f);
    EXPECT_NEAR(Y(ball), 0.25f, 0.05f) << "the ball rests on the platform";
    if (c.move == Move::InAHandler) {
      EXPECT_FALSE(Recorder(dropped).collisions.empty());
    }
    for (SceneObject* o : {&grand, &ball, &bumper, &dropped, newcomer}) {
      if (o != nullptr) engine.Destroy(*o);
    }
    Step(1);
  }
}

// The same catch, where what brings the platform under the ball is a structural change in the
// step before the ball lands: the platform's own transform does not change in that step, or
// changes while its collider or body is out of the world.
TEST_F(PoseSyncTest, APlatformAStructuralChangeBringsUnderTheBallCatchesIt) {
  enum class Change { Widened, ReattachedBody, ReenabledCollider, ReparentedUnderAMovedBody };
  const struct {
    const char* name;
    Change change;
  } cases[] = {
      {"a static platform beside the ball widened to reach under it", Change::Widened},
      {"its kinematic body disabled, moved and enabled again", Change::ReattachedBody},
      {"its collider disabled, moved and enabled again", Change::ReenabledCollider},
      {"a static platform re-parented under a kinematic body that moves it in the same frame",
       Change::ReparentedUnderAMovedBody},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool widened = c.change == Change::Widened;
    const Kind kind = c.change == Change::ReattachedBody ? Kind::Kinematic : Kind::Static;
    SceneObject& platform = Box("Platform", widened ? glm::vec3(3, -0.1f, 0) : glm::vec3(50, -0.1f, 0),
                                {2, 0.2f, 2}, kind);
    if (kind == Kind::Kinematic) Body(platform).SetUseGravity(false);
    SceneObject& carrier = Object("Carrier", {50, 0, 0});
    if (c.change == Change::ReparentedUnderAMovedBody) {
      carrier.AddComponent<Rigidbody>().SetIsKinematic(true);
      Body(carrier).SetUseGravity(false);
    }
    SceneObject& ball = Sphere("Ball", {0, 3, 0}, 0.25f, Kind::Dynamic);
    Step(3);  // everything registered, nothing structural pending
    switch (c.change) {
      case Change::Widened:
        platform.GetComponent<BoxCollider>()->SetSize({8, 0.2f, 2});
        break;
      case Change::ReattachedBody:
        Body(platform).SetEnabled(false);
        Step(1);
        platform.transform().SetPosition({0, -0.1f, 0});
        Step(1);
        Body(platform).SetEnabled(true);
        break;
      case Change::ReenabledCollider:
        ColliderOn(platform).SetEnabled(false);
        Step(1);
        platform.transform().SetPosition({0, -0.1f, 0});
        Step(1);
        ColliderOn(platform).SetEnabled(true);
        break;
      case Change::ReparentedUnderAMovedBody:
        platform.transform().SetParent(&carrier.transform());
        Body(carrier).MovePosition({0, 0, 0});
        break;
    }
    Seconds(2.0f);
    EXPECT_NEAR(Y(ball), 0.25f, 0.05f) << "the ball rests on the platform";
    for (SceneObject* o : {&platform, &carrier, &ball}) {
      if (c.change != Change::ReparentedUnderAMovedBody || o != &platform) engine.Destroy(*o);
    }
    Step(1);
  }
}

}  // namespace
}  // namespace engine::testing
