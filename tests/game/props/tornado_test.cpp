// The tornado through frames: its range, the fall into a hole and the spit onto the wall.

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/player.h"
#include "props_fixture.h"

namespace props_test {
namespace {

// Runs a tornado frame by frame through its fall, the spitting of a single prop and the spitting
// of a whole batch. Each test builds its world with the PropsTest helpers, starts one action on
// the tornado, then checks state, in most cases after advancing time with Frames at 60 frames a
// second. Callbacks write into locals captured by reference, so those locals must outlive the
// frames that fire them. The two parameterised suites fix how fast a batch leaves and which stack
// levels are announced.
class TornadoTest : public PropsTest {};

TEST_F(TornadoTest, TheFallDisablesTheRangeSlowsThePlayerSwitchesCamerasAndFreezesTheBody) {
  // Built by hand rather than with MakeTornado, because the fall needs a body that isn't kinematic
  // and a Player to slow down. Gravity starts off, so the check below shows that FallTrigger turns
  // it on.
  engine::SceneObject& body = Instantiate("FallingTornado", R"({"name": "Tornado", "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false}},
      {"type": "Player", "enabled": false, "fields": {"speedZ": 6}},
      {"type": "Tornado", "fields": {"_rangeCollider": {"object": "Tornado/Range", "component": "SphereCollider"},
                                     "_top": "Tornado/Top", "_player": {"object": "Tornado", "component": "Player"}}}],
    "children": [{"name": "Range", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 2}}]},
                 {"name": "Top", "position": [0, 4, 0]}]})");
  body.transform().SetPosition({0, 10, 0});
  Tornado& tornado = *body.GetComponent<Tornado>();
  Player& player = *body.GetComponent<Player>();
  int cameraSwitches = 0;
  engine::CaptureLog log;
  tornado.FallTrigger([&cameraSwitches] { ++cameraSwitches; });
  EXPECT_FALSE(tornado.RangeCollider()->Enabled());
  EXPECT_TRUE(body.GetComponent<engine::Rigidbody>()->UseGravity());

  Frames(27);  // 0.45 s
  EXPECT_EQ(cameraSwitches, 0);
  EXPECT_LT(player.speedZ, 6.0f);
  // 27 + 6 = 33 frames, or 0.55 s, so the two checks pin the camera switch between 0.45 s and 0.55
  // s.
  Frames(6);  // past 0.5 s
  EXPECT_EQ(cameraSwitches, 1);

  // A prop that touches the falling tornado is no longer taken.
  Prop& prop = MakeProp("Late", body.transform().Position());
  Frames(60);  // past 1.5 s
  EXPECT_FLOAT_EQ(player.speedZ, 0.0f);
  EXPECT_LT(body.transform().Position().y, 9.0f);
  EXPECT_EQ(body.GetComponent<engine::Rigidbody>()->Constraints(), engine::RigidbodyConstraints::FreezeAll);
  EXPECT_FALSE(prop.IsDestroyed());
}

TEST_F(TornadoTest, ASpatPropFliesFromBelowTheTopToItsSlotAndLandsUnderPhysics) {
  Tornado& tornado = MakeTornado({0, 0, 0}, 2.0f, 4.0f);
  // MakeProps hides its props, so the ActiveSelf check below shows that Spit brings the prop back.
  Prop& prop = *MakeProps(1)[0];
  LiteTransform slot;
  slot.position = {3, 2, 10};
  slot.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
  glm::vec3 landedAt(0.0f);
  glm::vec3 landedScale(0.0f);
  tornado.Spit(prop, 0.75f, slot, [&] {
    // Recorded at the landing itself: gravity takes over from there, and the frames left in the
    // test would move the prop off its slot.
    landedAt = prop.transform().Position();
    landedScale = prop.transform().LocalScale();
  });
  EXPECT_TRUE(prop.object().ActiveSelf());
  EXPECT_EQ(prop.object().Layer(), physics().NameToLayer("SpatProp"));
  EXPECT_TRUE(prop.Rigidbody()->IsKinematic());
  EXPECT_FALSE(prop.Collider()->Enabled());  // touches nothing in flight
  EXPECT_EQ(prop.transform().LocalScale(), glm::vec3(0.1f));
  // One unit below the Top, which stands 4 above the base.
  EXPECT_EQ(prop.transform().Position(), glm::vec3(0, 3, 0));

  // 20 of the flight's 45 frames (0.75 s). A straight line from y 3 to y 2 would be near 2.6 here.
  Frames(20);  // mid-flight: the jump arcs well above the straight line
  EXPECT_GT(prop.transform().Position().y, 8.0f);
  // 50 frames in all, five more than the flight takes.
  Frames(30);
  EXPECT_NEAR(glm::distance(landedAt, slot.position), 0.0f, 1e-4f);
  EXPECT_NEAR(landedScale.x, 1.0f, 1e-4f);
  EXPECT_EQ(prop.object().Layer(), physics().NameToLayer("Prop"));
  EXPECT_FALSE(prop.Rigidbody()->IsKinematic());
  EXPECT_TRUE(prop.Rigidbody()->UseGravity());
  EXPECT_TRUE(prop.Collider()->Enabled());
}

struct RateCase {
  const char* name;
  int props;
  float duration;
  int64_t frames;  // frames from the first prop sent to the finished callback
};

class SpitRateTest : public PropsTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(SpitRateTest, PropsLeaveAtTheRateTheDurationGivesAtLeastOnePerFrame) {
  const RateCase& c = GetParam();
  Tornado& tornado = MakeTornado({0, 0, 0});
  std::vector<engine::Ref<Prop>> props = MakeProps(c.props);
  std::vector<LiteTransform> slots(props.size());
  // -1 marks a callback that has not fired yet.
  int64_t started = -1;
  int64_t finished = -1;
  engine::CaptureLog log;
  tornado.Spit(props, slots, c.duration, {}, [&] { started = engine().time().FrameCount(); },
               [&] { finished = engine().time().FrameCount(); });
  // The 62 extra frames cover the lead before the first prop, which is why the length is measured
  // between the two callbacks and not from the call.
  Frames(62 + static_cast<int>(c.frames));
  ASSERT_GE(started, 0);
  EXPECT_EQ(finished - started, c.frames);
  EXPECT_EQ(log.Count("Spit ended in "), 1u);
  EXPECT_EQ(log.Count(" seeconds."), 1u);
}

// Props per frame are props / duration / 60, rounded up: 40 in 1 s gives 0.67, so one a frame for
// 40 frames; 600 in 8 s gives 1.25, so two a frame for 300 frames.
INSTANTIATE_TEST_SUITE_P(Rates, SpitRateTest,
                         ::testing::Values(RateCase{"FortyInOneSecond", 40, 1.0f, 40},
                                           RateCase{"SixHundredInEightSeconds", 600, 8.0f, 300},
                                           RateCase{"SixtyInOneSecond", 60, 1.0f, 60}),
                         [](const auto& param) { return std::string(param.param.name); });

struct LevelCase {
  const char* name;
  std::vector<int32_t> levels;
  std::vector<int32_t> reported;
};

class SpitLevelTest : public PropsTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(SpitLevelTest, TheLevelCallbackFiresOnEachNewLevelNeverForLevelZero) {
  const LevelCase& c = GetParam();
  Tornado& tornado = MakeTornado({0, 0, 0});
  std::vector<engine::Ref<Prop>> props = MakeProps(static_cast<int>(c.levels.size()));
  std::vector<LiteTransform> slots(props.size());
  for (size_t i = 0; i < slots.size(); ++i) slots[i].stackLevel = c.levels[i];
  std::vector<int32_t> reported;
  engine::CaptureLog log;
  tornado.Spit(props, slots, 1.0f, [&](int32_t level) { reported.push_back(level); }, {}, {});
  Frames(80);
  EXPECT_EQ(reported, c.reported);
  for (int32_t level : c.reported) EXPECT_EQ(log.Count("Spitting Level " + std::to_string(level)), 1u);
  // The total rules out a line for level 0, which the counts per level would miss.
  EXPECT_EQ(log.Count("Spitting Level"), c.reported.size());
}

// In {0, 0, 1, 1, 2} the third prop raises the level to 1, the fourth repeats it and the fifth
// raises it to 2, hence two reports.
INSTANTIATE_TEST_SUITE_P(Levels, SpitLevelTest,
                         ::testing::Values(LevelCase{"AllOnLevelZero", {0, 0, 0}, {}},
                                           LevelCase{"ThreeLevels", {0, 0, 1, 1, 2}, {1, 2}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(TornadoTest, AnEmptyBatchEndsAtOnceWithoutSwelling) {
  Tornado& tornado = MakeTornado({0, 0, 0});
  bool finished = false;
  tornado.Spit({}, {}, 0.0f, {}, {}, [&finished] { finished = true; });
  // No frame has run since the call, so the callback has to come from within Spit.
  EXPECT_TRUE(finished);
  Frames(30);
  EXPECT_EQ(tornado.transform().LocalScale(), glm::vec3(1.0f));
}

}  // namespace
}  // namespace props_test
