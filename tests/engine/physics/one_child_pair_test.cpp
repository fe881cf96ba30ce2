// Bodies whose only collider sits off the body's origin (a compound of one member), against
// plain shapes, each other and compounds of several: they rest where they should, report the
// collider they touch with, keep their ignores and layers, and follow their members changing.

#include <string>

#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

using Names = std::vector<std::string>;

// How a 1 m block is built: its box at the object's origin, off it by half its height, on a
// child object, or as two half-height boxes on two child objects.
enum class Form { Direct, OffCentre, OnChild, TwoMembers };

const char* FormName(Form form) {
  switch (form) {
    case Form::Direct: return "direct";
    case Form::OffCentre: return "off-centre";
    case Form::OnChild: return "on a child";
    case Form::TwoMembers: return "two members";
  }
  return "?";
}

class OneChildPairTest : public PhysicsTest {
 protected:
  // A dynamic 1 m block with its bottom at `bottom`.
  SceneObject& Block(const std::string& name, float bottom, Form form) {
    if (form == Form::Direct) return Box(name, {0, bottom + 0.5f, 0}, {1, 1, 1}, Kind::Dynamic);
    SceneObject& block = Object(name, {0, bottom, 0});
    if (form == Form::OffCentre) {
      auto& box = block.AddComponent<BoxCollider>();
      box.SetCenter({0, 0.5f, 0});
    } else if (form == Form::OnChild) {
      Box(name + "Member", {0, bottom + 0.5f, 0}, {1, 1, 1}, Kind::Static, false, &block.transform());
    } else {
      Box(name + "Base", {0, bottom + 0.25f, 0}, {1, 0.5f, 1}, Kind::Static, false, &block.transform());
      Box(name + "Top", {0, bottom + 0.75f, 0}, {1, 0.5f, 1}, Kind::Static, false, &block.transform());
    }
    block.AddComponent<Rigidbody>();
    return block;
  }
  // The object's height when its bottom rests at `bottom`.
  static float RestingY(Form form, float bottom) { return bottom + (form == Form::Direct ? 0.5f : 0.0f); }
  // Names of the objects holding a block's bottom and top faces.
  static std::string BottomOf(const std::string& name, Form form) {
    return form == Form::OnChild ? name + "Member" : form == Form::TwoMembers ? name + "Base" : name;
  }
  static std::string TopOf(const std::string& name, Form form) {
    return form == Form::OnChild ? name + "Member" : form == Form::TwoMembers ? name + "Top" : name;
  }
};

// Every pairing of forms, as a stack of two dropped on a floor: each block comes to rest on
// what is below it, level and asleep, and each report names the collider touched and, in its
// points, the block's own collider that touches.
TEST_F(OneChildPairTest, StacksOfEveryFormRestAtTheirHeightsAndReportTheirColliders) {
  auto& floorReports = Recorder(Floor());
  const Form forms[] = {Form::Direct, Form::OffCentre, Form::OnChild, Form::TwoMembers};
  for (Form lowerForm : forms) {
    for (Form upperForm : forms) {
      SCOPED_TRACE(std::string("lower ") + FormName(lowerForm) + ", upper " + FormName(upperForm));
      SceneObject& lower = Block("Lower", 0.05f, lowerForm);
      SceneObject& upper = Block("Upper", 1.1f, upperForm);
      auto& lowerReports = Recorder(lower);
      auto& upperReports = Recorder(upper);
      Seconds(4.0f);
      EXPECT_NEAR(Y(lower), RestingY(lowerForm, 0.0f), 0.02f);
      EXPECT_NEAR(Y(upper), RestingY(upperForm, 1.0f), 0.03f);
      for (SceneObject* block : {&lower, &upper}) {
        EXPECT_NEAR(block->transform().Up().y, 1.0f, 1e-3f) << block->Name() << " stays level";
        EXPECT_TRUE(Body(*block).IsSleeping()) << block->Name();
      }
      EXPECT_EQ(lowerReports.contactNames, (Names{"Floor", BottomOf("Upper", upperForm)}));
      EXPECT_EQ(upperReports.contactNames, Names{TopOf("Lower", lowerForm)});
      if (upperReports.collisions.size() == 1 && !upperReports.collisions[0].contacts.empty()) {
        const ContactPoint& point = upperReports.collisions[0].contacts[0];
        ASSERT_TRUE(point.thisCollider);
        ASSERT_TRUE(point.otherCollider);
        EXPECT_EQ(point.thisCollider->object().Name(), BottomOf("Upper", upperForm));
        EXPECT_EQ(point.otherCollider->object().Name(), TopOf("Lower", lowerForm));
        EXPECT_NEAR(point.normal.y, 1.0f, 1e-3f);
        EXPECT_NEAR(point.point.y, 1.0f, 0.05f);
      }
      engine.Destroy(lower);
      engine.Destroy(upper);
      Step(1);
    }
  }
  EXPECT_EQ(floorReports.contactNames.size(), 16u);
}

// An off-centre block over another drops through it onto the floor when the pair is ignored or
// their layers do not collide, and lands on it again once that is undone.
TEST_F(OneChildPairTest, IgnoresAndLayersHoldBetweenTwoCompoundsOfOne) {
  constexpr int kSolid = 8;
  constexpr int kLoose = 9;
  Floor();
  for (bool byLayer : {false, true}) {
    SCOPED_TRACE(byLayer ? "layers" : "ignore");
    SceneObject& lower = Block("Lower", 0.0f, Form::OnChild);
    SceneObject& upper = Block("Upper", 1.05f, Form::OffCentre);
    Collider& lowerCollider = ColliderOn(lower.transform().GetChild(0).object());
    auto& upperReports = Recorder(upper);
    if (byLayer) {
      physics.IgnoreLayerCollision(kLoose, kSolid);
      lower.SetLayer(kSolid);
      lowerCollider.object().SetLayer(kSolid);
      upper.SetLayer(kLoose);
    } else {
      physics.IgnoreCollision(ColliderOn(upper), lowerCollider);
    }
    Seconds(1.5f);
    EXPECT_NEAR(Y(upper), 0.0f, 0.03f) << "fell through the lower block onto the floor";
    EXPECT_EQ(upperReports.contactNames, Names{"Floor"});
    engine.Destroy(upper);
    Step(1);
    if (byLayer) physics.IgnoreLayerCollision(kLoose, kSolid, false);
    SceneObject& again = Block("Again", 1.05f, Form::OffCentre);
    if (byLayer) again.SetLayer(kLoose);
    Seconds(1.5f);
    EXPECT_NEAR(Y(again), 1.0f, 0.03f) << "lands on the lower block";
    for (SceneObject* o : {&lower, &again}) engine.Destroy(*o);
    Step(1);
  }
}

// A ball on a kinematic platform whose members change under it: one box, then a second box
// beside it, then the first alone again, made thinner, then a lower box in its place, then none. The ball
// always rests on the member under it, or falls when there is none.
TEST_F(OneChildPairTest, APlatformWhoseMembersChangeHoldsTheBallOnTheMemberUnderIt) {
  SceneObject& platform = Object("Platform", {0, 0, 0});
  SceneObject* first = &Box("First", {0, -0.5f, 0}, {2, 1, 2}, Kind::Static, false, &platform.transform());
  platform.AddComponent<Rigidbody>().SetIsKinematic(true);
  SceneObject& ball = Sphere("Ball", {0, 0.26f, 0}, 0.25f, Kind::Dynamic);
  auto& reports = Recorder(ball);
  Seconds(0.5f);
  EXPECT_NEAR(Y(ball), 0.25f, 0.02f) << "one member";
  SceneObject& second = Box("Second", {3, -0.5f, 0}, {2, 1, 2}, Kind::Static, false, &platform.transform());
  Seconds(0.5f);
  EXPECT_NEAR(Y(ball), 0.25f, 0.02f) << "two members";
  engine.Destroy(second);
  Seconds(0.5f);
  EXPECT_NEAR(Y(ball), 0.25f, 0.02f) << "one member again";
  first->GetComponent<BoxCollider>()->SetSize({2, 0.5f, 2});
  Seconds(0.5f);
  EXPECT_NEAR(Y(ball), 0.0f, 0.02f) << "the member made thinner in place";
  engine.Destroy(*first);
  first = &Box("Lower", {0, -1.0f, 0}, {2, 1, 2}, Kind::Static, false, &platform.transform());
  Seconds(0.8f);
  EXPECT_NEAR(Y(ball), -0.25f, 0.02f) << "a lower member in the first one's place";
  EXPECT_EQ(reports.contactNames, (Names{"First", "First", "Lower"})) << "it fell onto the thinner member";
  EXPECT_EQ(reports.collisions.back().contacts.at(0).otherCollider->object().Name(), "Lower");
  engine.Destroy(*first);
  Seconds(0.8f);
  EXPECT_LT(Y(ball), -2.0f) << "no member left";
}

}  // namespace
}  // namespace engine::testing
