// The layer matrix, layer changes at run time, and ignoring a pair of colliders.

#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using Names = std::vector<std::string>;

constexpr int kProp = 8;
constexpr int kGhost = 9;
constexpr int kBone = 10;

PhysicsSettings LayerSettings() {
  PhysicsSettings settings;
  settings.layerNames[kProp] = "Prop";
  settings.layerNames[kGhost] = "Ghost";
  settings.layerNames[kBone] = "Bone";
  settings.SetLayerCollision(kGhost, 0, false);
  settings.SetLayerCollision(kGhost, kProp, false);
  return settings;
}

class LayerTest : public PhysicsTest {
 protected:
  LayerTest() : PhysicsTest(LayerSettings()) {}
};

TEST_F(LayerTest, LayersAreNamedAndMasked) {
  EXPECT_EQ(physics.NameToLayer("Ghost"), kGhost);
  EXPECT_EQ(physics.NameToLayer("Nothing"), -1);
  EXPECT_EQ(physics.LayerToName(kProp), "Prop");
  EXPECT_EQ(physics.GetMask({"Default", "Ghost"}), 1u | (1u << kGhost));
  EXPECT_TRUE(physics.GetIgnoreLayerCollision(kGhost, 0));
  EXPECT_FALSE(physics.GetIgnoreLayerCollision(kProp, 0));
}

TEST_F(LayerTest, TheMatrixDecidesWhoCollidesAndWhoOverlaps) {
  Floor();
  SceneObject& zone = Box("Zone", {0, 2, 0}, {6, 1, 6}, Kind::Static, true);
  SceneObject& prop = Box("Prop", {-1, 4, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneObject& ghost = Box("Ghost", {1, 4, 0}, {1, 1, 1}, Kind::Dynamic);
  prop.SetLayer(kProp);
  ghost.SetLayer(kGhost);
  auto& zoneReports = Recorder(zone);
  Seconds(2.0f);
  EXPECT_NEAR(Y(prop), 0.5f, 0.02f);
  EXPECT_LT(Y(ghost), -5.0f);
  EXPECT_EQ(zoneReports.triggers, Names{"Prop"});
}

// Bodies at rest included: a changed layer re-filters the pairs that already exist.
TEST_F(LayerTest, ALayerChangedAtRunTimeTakesEffectAtTheNextStep) {
  Floor();
  SceneObject& resting = Box("Resting", {-2, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  Seconds(3.0f);
  ASSERT_TRUE(Body(resting).IsSleeping());
  SceneObject& falling = Box("Falling", {2, 3, 0}, {1, 1, 1}, Kind::Dynamic);
  falling.SetLayer(kGhost);
  Seconds(0.2f);
  ASSERT_GT(Y(falling), 2.0f);
  resting.SetLayer(kGhost);
  falling.SetLayer(0);
  EXPECT_NEAR(Y(resting), 0.5f, 1e-3f) << "nothing happens before the step";
  Seconds(2.0f);
  EXPECT_LT(Y(resting), -2.0f);
  EXPECT_NEAR(Y(falling), 0.5f, 0.02f);
  // The matrix itself can change at run time too.
  physics.IgnoreLayerCollision(0, 0, true);
  Seconds(1.0f);
  EXPECT_LT(Y(falling), -0.5f);
}

// Asleep or awake, a touching pair separates at once; a body falls through its floor.
TEST_F(LayerTest, IgnoringAPairStopsItsContactsAndLetsABodyFallThrough) {
  for (bool asleep : {true, false}) {
    SCOPED_TRACE(asleep);
    SceneObject& upper = Floor("Upper", 0.0f);
    SceneObject& lower = Floor("Lower", -5.0f);
    SceneObject& box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    auto& reports = Recorder(box);
    Seconds(asleep ? 3.0f : 0.2f);
    ASSERT_EQ(Body(box).IsSleeping(), asleep);
    physics.IgnoreCollision(ColliderOn(box), ColliderOn(upper));
    EXPECT_TRUE(physics.GetIgnoreCollision(ColliderOn(upper), ColliderOn(box)));
    Seconds(2.0f);
    EXPECT_NEAR(Y(box), -4.5f, 0.02f);
    EXPECT_EQ(reports.contactNames, (Names{"Upper", "Lower"}));
    for (SceneObject* o : {&upper, &lower, &box}) engine.Destroy(*o);
    Step(1);
  }
}

TEST_F(LayerTest, UndoingAnIgnoreRestoresContactAtOnce) {
  SceneObject& floor = Floor();
  SceneObject& box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  auto& reports = Recorder(box);
  Seconds(3.0f);
  physics.IgnoreCollision(ColliderOn(box), ColliderOn(floor));
  Step(2);
  physics.IgnoreCollision(ColliderOn(box), ColliderOn(floor), false);
  EXPECT_FALSE(physics.GetIgnoreCollision(ColliderOn(box), ColliderOn(floor)));
  Seconds(2.0f);
  EXPECT_NEAR(Y(box), 0.5f, 0.02f);
  EXPECT_EQ(reports.contactNames, (Names{"Floor", "Floor"})) << "the touch begins again";
}

// A trigger over a kinematic body inside it (a person's volume over its own bone, whose collider
// may sit off the bone's origin): an ignored pair never sits in the pair cache, however the two
// move, and undoing the ignore pairs them again at once, though neither moves.
class IgnoredPairTest : public LayerTest, public ::testing::WithParamInterface<glm::vec3> {};

TEST_P(IgnoredPairTest, AnIgnoredPairStaysOutOfThePairCache) {
  SceneObject& volume = Box("Volume", {0, 1, 0}, {1, 2, 1}, Kind::Static, true);
  SceneObject& bone = Box("Bone", {0, 1, 0}, {0.2f, 0.2f, 0.2f}, Kind::Kinematic);
  bone.GetComponent<BoxCollider>()->SetCenter(GetParam());
  auto& reports = Recorder(volume);
  physics.IgnoreCollision(ColliderOn(volume), ColliderOn(bone));
  Step(2);
  EXPECT_EQ(physics.Stats().broadphasePairs, 0);
  physics.IgnoreCollision(ColliderOn(volume), ColliderOn(bone), false);
  EXPECT_EQ(physics.Stats().broadphasePairs, 1);
  Step(2);
  EXPECT_EQ(reports.triggers, Names{"Bone"});
  physics.IgnoreCollision(ColliderOn(bone), ColliderOn(volume));
  EXPECT_EQ(physics.Stats().broadphasePairs, 0) << "the pair leaves at once";
  // Moves far enough to make the broadphase pair the boxes again.
  for (float x : {0.3f, -0.3f, 0.0f}) {
    bone.transform().SetPosition({x, 1.2f, 0});
    Step(1);
    EXPECT_EQ(physics.Stats().broadphasePairs, 0);
  }
  physics.IgnoreCollision(ColliderOn(bone), ColliderOn(volume), false);
  Step(2);
  EXPECT_EQ(reports.triggers, (Names{"Bone", "Bone"})) << "the overlap begins again";
}

INSTANTIATE_TEST_SUITE_P(BoneCentre, IgnoredPairTest, ::testing::Values(glm::vec3(0.0f), glm::vec3(0.0f, 0.1f, 0.0f)));

// A body whose only collider ignores a trigger turns into a compound when a child collider joins
// it, within the same box: the new member pairs with the trigger, the ignored one still does not.
TEST_F(LayerTest, AMemberJoiningAnIgnoringBodyPairsWithTheTrigger) {
  SceneObject& volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, Kind::Static, true);
  SceneObject& body = Box("Body", {0, 0, 0}, {1, 1, 1}, Kind::Kinematic);
  auto& reports = Recorder(volume);
  physics.IgnoreCollision(ColliderOn(volume), ColliderOn(body));
  Step(2);
  ASSERT_TRUE(reports.triggers.empty());
  Box("Child", {0.2f, 0, 0}, {0.2f, 0.2f, 0.2f}, Kind::Static, false, &body.transform());
  Step(2);
  EXPECT_EQ(reports.triggers, Names{"Child"});
}

// A person's bones gathered on one body once its joints go: the volume that ignores every
// member leaves the body out of the pair cache; a member it no longer ignores pairs them again.
TEST_F(LayerTest, ATriggerIgnoringEveryMemberOfABodyStaysOutOfThePairCache) {
  SceneObject& volume = Box("Volume", {0, 0, 0}, {2, 2, 2}, Kind::Static, true);
  SceneObject& body = Box("Body", {0, 0, 0}, {1, 1, 1}, Kind::Kinematic);
  SceneObject& child = Box("Child", {0.2f, 0, 0}, {0.2f, 0.2f, 0.2f}, Kind::Static, false, &body.transform());
  auto& reports = Recorder(volume);
  physics.IgnoreCollision(ColliderOn(volume), ColliderOn(body));
  physics.IgnoreCollision(ColliderOn(volume), ColliderOn(child));
  Step(2);
  EXPECT_EQ(physics.Stats().broadphasePairs, 0);
  physics.IgnoreCollision(ColliderOn(volume), ColliderOn(child), false);
  EXPECT_EQ(physics.Stats().broadphasePairs, 1);
  Step(2);
  EXPECT_EQ(reports.triggers, Names{"Child"});
  physics.IgnoreCollision(ColliderOn(volume), ColliderOn(child));
  EXPECT_EQ(physics.Stats().broadphasePairs, 0) << "the pair leaves at once";
}

TEST_F(LayerTest, AnIgnoreEndsWhenEitherColliderIsDisabled) {
  SceneObject& floor = Floor();
  SceneObject& box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
  Seconds(1.0f);
  physics.IgnoreCollision(ColliderOn(box), ColliderOn(floor));
  ColliderOn(box).SetEnabled(false);
  ColliderOn(box).SetEnabled(true);
  EXPECT_FALSE(physics.GetIgnoreCollision(ColliderOn(box), ColliderOn(floor)));
  Seconds(1.0f);
  EXPECT_NEAR(Y(box), 0.5f, 0.02f);
}

// Ignores and a joint that keeps its bodies from colliding share Bullet's list of exceptions;
// toggling one must not undo the other.
TEST_F(LayerTest, AnIgnoreAndAJointOnThePairDoNotDrift) {
  SceneObject& a = Box("A", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneObject& b = Box("B", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic);
  for (SceneObject* o : {&a, &b}) Body(*o).SetUseGravity(false);
  auto& joint = b.AddComponent<CharacterJoint>();
  joint.SetConnectedBody(&Body(a));
  auto& reports = Recorder(a);
  Step(1);
  ASSERT_TRUE(joint.IsConnected());
  for (int i = 0; i < 5; ++i) {
    physics.IgnoreCollision(ColliderOn(a), ColliderOn(b), true);
    Step(3);
    physics.IgnoreCollision(ColliderOn(a), ColliderOn(b), false);
    Step(3);
  }
  EXPECT_TRUE(reports.collisions.empty());
  EXPECT_LT(glm::length(a.transform().Position() - b.transform().Position()), 0.01f);
  // Without the joint they do collide and push apart...
  joint.Destroy();
  Seconds(0.5f);
  EXPECT_EQ(reports.contactNames, Names{"B"});
  EXPECT_GT(glm::length(a.transform().Position() - b.transform().Position()), 0.9f);
}

// A trigger and a shelf on the layer of props exclude the bones' layer, which the matrix lets
// meet everything: a bone falls through both and lands on the floor, a prop is seen by the
// trigger and lands on the shelf.
TEST_F(LayerTest, AColliderMeetsNothingOnTheLayersItExcludes) {
  Floor();
  SceneObject& zone = Box("Zone", {0, 5, 0}, {6, 1, 6}, Kind::Static, true);
  SceneObject& shelf = Box("Shelf", {0, 2, 0}, {6, 1, 6}, Kind::Static);
  for (SceneObject* o : {&zone, &shelf}) {
    o->SetLayer(kProp);
    ColliderOn(*o).SetExcludeLayers({"Bone"});
  }
  SceneObject& prop = Box("Prop", {-1, 7, 0}, {1, 1, 1}, Kind::Dynamic);
  SceneObject& bone = Box("Bone", {1, 7, 0}, {1, 1, 1}, Kind::Dynamic);
  prop.SetLayer(kProp);
  bone.SetLayer(kBone);
  auto& zoneReports = Recorder(zone);
  Seconds(3.0f);
  EXPECT_EQ(zoneReports.triggers, Names{"Prop"});
  EXPECT_NEAR(Y(prop), 3.0f, 0.02f);
  EXPECT_NEAR(Y(bone), 0.5f, 0.02f);
}

// Members of one body on two layers: the trigger that excludes one layer meets the other
// member only.
TEST_F(LayerTest, AnExcludedLayerFiltersOneMemberOfABody) {
  SceneObject& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, Kind::Static, true);
  ColliderOn(zone).SetExcludeLayers({"Bone"});
  SceneObject& body = Object("Body", {0, 6, 0});
  body.AddComponent<Rigidbody>().SetIsKinematic(true);
  Box("Limb", {0.3f, 6, 0}, {0.2f, 0.2f, 0.2f}, Kind::Static, false, &body.transform()).SetLayer(kBone);
  Box("Hand", {-0.3f, 6, 0}, {0.2f, 0.2f, 0.2f}, Kind::Static, false, &body.transform()).SetLayer(kProp);
  auto& reports = Recorder(zone);
  Step(2);
  for (float y : {4.0f, 2.0f, 0.5f, 0.0f}) {
    body.transform().SetPosition({0, y, 0});
    Step(1);
  }
  EXPECT_EQ(reports.triggers, Names{"Hand"});
}

// Set at run time, an exclusion separates a resting pair at the next step; a layer the project
// lacks is named in an error and left out.
TEST_F(LayerTest, ExcludedLayersChangeAtRunTimeAndUnknownNamesAreLogged) {
  CaptureLog log;
  Floor();
  SceneObject& shelf = Box("Shelf", {0, 2, 0}, {6, 1, 6}, Kind::Static);
  SceneObject& bone = Box("Bone", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
  bone.SetLayer(kBone);
  Seconds(3.0f);
  ASSERT_NEAR(Y(bone), 3.0f, 0.02f);
  ColliderOn(shelf).SetExcludeLayers({"Nowhere", "Bone"});
  EXPECT_EQ(log.Lines(LogLevel::Error),
            std::vector<std::string>{"[PHYSICS] Shelf (BoxCollider) excludes the layer \"Nowhere\", which the project "
                                     "does not define"});
  Seconds(2.0f);
  EXPECT_NEAR(Y(bone), 0.5f, 0.02f);
}

}  // namespace
}  // namespace engine::testing
