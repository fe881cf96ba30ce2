// The end wall: slots per size class, the wall's blocks, colours, labels and drop through
// frames, the label pop, and the whole end sequence run on the game manager.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/world_label.h"
#include "game/core/game_manager.h"
#include "game/props/end_block.h"
#include "game/props/end_wall_stack_block.h"
#include "props_fixture.h"

namespace props_test {
namespace {

const std::vector<engine::Color> kColours = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}};
// The world position of the "Wall" child that MakeEndBlock() writes; the two have to change
// together, as the expected positions below are measured from here.
const glm::vec3 kWallFoot(0, 0, 30);

class EndBlockTest : public PropsTest {
 protected:
  // Writes the assets the end block refers to, then instantiates it. The files have to be there
  // before the instance that names them, and a case that tunes the config calls Configure() before
  // this.
  EndBlock& MakeEndBlock(const std::vector<engine::Color>& stackColours = kColours) {
    Write("assets/White.json", R"({"type": "Material", "fields": {"color": [1, 1, 1, 1]}})");
    Write("templates/Test/Label.json", R"({"name": "Label", "components": [{"type": "WorldLabel"}]})");
    // The label's parent is named by a path that starts at the template's own root. It sits at
    // -0.51, just outside the face of a box one unit deep, so the text isn't buried in the block.
    Write("templates/Test/WallBlock.json", R"({"name": "WallBlock", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "Box"}},
        {"type": "EndWallStackBlock", "fields": {"_textTemplate": "templates/Test/Label", "_textParent": "WallBlock/Text"}}],
      "children": [{"name": "Text", "position": [0, 0, -0.51]}]})");
    std::string colours;
    // The comma goes before every entry but the first, so an empty list gives a valid empty array,
    // which the case without colours needs. Alpha is written as 1 whatever the colour holds.
    for (const engine::Color& c : stackColours) {
      colours += (colours.empty() ? "" : ", ") + std::string("[") + std::to_string(c.r) + ", " + std::to_string(c.g) +
                 ", " + std::to_string(c.b) + ", 1]";
    }
    engine::SceneObject& end = Instantiate("End", R"({"name": "End", "components": [{"type": "EndBlock", "fields": {
        "_wallStackParent": "End/Wall", "_tornadoParent": "End/Stop", "_stackColors": [)" + colours + R"(],
        "_defaultMaterial": "assets/White", "_config": "assets/Configs", "_blockTemplate": "templates/Test/WallBlock"}}],
      "children": [{"name": "Wall", "position": [0, 0, 30]}, {"name": "Stop", "position": [0, 0, 20]}]})");
    return *end.GetComponent<EndBlock>();
  }
  // A game manager (disabled: no run) with the cameras the end sequence tells.
  GameManager& MakeGameManager() {
    // Each camera is a child with a component of its own, referred to by a path from the root
    // "GM". Though disabled, the manager still runs the routines the end sequence is started on.
    return *Instantiate("GM", R"({"name": "GM", "components": [
        {"type": "GameManager", "enabled": false, "fields": {"_cameraSetup": {"object": "GM", "component": "CameraSetup"}}},
        {"type": "CameraSetup", "fields": {"_stairFollowCamera": {"object": "GM/Stair", "component": "VirtualCamera"},
                                           "_resultCamera": {"object": "GM/Result", "component": "VirtualCamera"},
                                           "_endGameCamera": {"object": "GM/End", "component": "VirtualCamera"},
                                           "_failCamera": {"object": "GM/Fail", "component": "VirtualCamera"}}}],
      "children": [{"name": "Stair", "components": [{"type": "VirtualCamera"}]},
                   {"name": "Result", "components": [{"type": "VirtualCamera"}]},
                   {"name": "End", "components": [{"type": "VirtualCamera"}]},
                   {"name": "Fail", "components": [{"type": "VirtualCamera"}]}]})")
                .GetComponent<GameManager>();
  }
  // Makes the props one at a time so that the prop at index i has the size at index i, whatever
  // the order of the sizes; SlotCase::spitOrder relies on this.
  std::vector<engine::Ref<Prop>> PropsOfSizes(const std::vector<int>& sizes) {
    std::vector<engine::Ref<Prop>> props;
    for (int size : sizes) props.push_back(MakeProps(1, size)[0]);
    return props;
  }
};

struct SlotCase {
  const char* name;
  int sizeStageCount;
  std::vector<int> sizes;          // collected, in consumption order
  std::vector<size_t> spitOrder;   // indices into sizes
  std::vector<int32_t> levels;     // stackLevel of each slot
};

class SlotTest : public EndBlockTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotTest, LargePropsFillTheLowerStepsAndEachStepHoldsSixteenUnits) {
  const SlotCase& c = GetParam();
  // The stage count has to be in the config before the end block is made from it.
  Configure("\"SizeStageCount\": " + std::to_string(c.sizeStageCount));
  EndBlock& end = MakeEndBlock();
  std::vector<engine::Ref<Prop>> props = PropsOfSizes(c.sizes);
  end.CreateWall(props, {});

  ASSERT_EQ(end.PropsToSpit().size(), c.spitOrder.size());
  for (size_t i = 0; i < c.spitOrder.size(); ++i) EXPECT_TRUE(end.PropsToSpit()[i] == props[c.spitOrder[i]]) << i;
  ASSERT_EQ(end.PropPositions().size(), c.levels.size());
  for (size_t i = 0; i < c.levels.size(); ++i) {
    const LiteTransform& slot = end.PropPositions()[i];
    EXPECT_EQ(slot.stackLevel, c.levels[i]) << i;
    // Height of step lvl's base, one run (2) back from it; anywhere 2 units either side.
    EXPECT_FLOAT_EQ(slot.position.y, kWallFoot.y + 1.0f * static_cast<float>(slot.stackLevel));
    // A row lies on the step below it: row 1 is at height 1 and z 30, straight above step 0 at the
    // wall's foot. Row 0 is at z 28, in front of the wall with no step under it.
    EXPECT_FLOAT_EQ(slot.position.z, kWallFoot.z + 2.0f * static_cast<float>(slot.stackLevel - 1));
    EXPECT_LE(std::abs(slot.position.x - kWallFoot.x), 2.0f);
  }
  // The levels rise along the list, so the last one gives the row count. The wall always gets ten
  // more blocks than rows: twenty small props make 2 rows and 12 blocks, and none at all still
  // make 10.
  const int32_t rows = c.levels.empty() ? 0 : c.levels.back() + 1;
  EXPECT_EQ(end.CurrentStackCount(), rows);
  EXPECT_EQ(end.WallPieces().size(), static_cast<size_t>(rows + 10));
}

// Expands runs of (level, count): {{0, 16}, {1, 4}} becomes sixteen zeros followed by four ones.
std::vector<int32_t> Levels(std::initializer_list<std::pair<int32_t, int>> runs) {
  std::vector<int32_t> levels;
  for (const auto& [level, count] : runs) levels.insert(levels.end(), static_cast<size_t>(count), level);
  return levels;
}
// The order expected when all props share one class: they are spat out as they were collected.
std::vector<size_t> Indices(size_t count) {
  std::vector<size_t> indices(count);
  for (size_t i = 0; i < count; ++i) indices[i] = i;
  return indices;
}

// In the second case the three large props leave room on step 0, yet the small ones start on step
// 1: a step isn't shared between classes. In the third, five stages allow sizes 0 to 4, so -1 and
// 5 drop out and only the prop at index 2 is left.
INSTANTIATE_TEST_SUITE_P(
    Classes, SlotTest,
    ::testing::Values(SlotCase{"TwentySmallMakeTwoRows", 5, std::vector<int>(20, 0), Indices(20), Levels({{0, 16}, {1, 4}})},
                      SlotCase{"LargeClassFirstThenSmall", 3, {0, 2, 0, 2, 0, 2, 0, 0}, {1, 3, 5, 0, 2, 4, 6, 7},
                               Levels({{0, 3}, {1, 5}})},
                      SlotCase{"SizesOutsideTheStagesGetNoSlot", 5, {-1, 5, 1}, {2}, Levels({{0, 1}})},
                      SlotCase{"NothingCollected", 5, {}, {}, {}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(EndBlockTest, TallPropsLieOnTheirSideAndWideOnesKeepTheirRotation) {
  EndBlock& end = MakeEndBlock();
  std::vector<engine::Ref<Prop>> props;
  for (int i = 0; i < 6; ++i) props.emplace_back(&MakeProp("Tall", {0, 0, 0}, 0, {1, 3, 1}));
  props.emplace_back(&MakeProp("Wide", {0, 0, 0}, 0, {3, 1, 1}));
  for (auto& prop : props) prop->Init();
  end.CreateWall(props, {});
  ASSERT_EQ(end.PropPositions().size(), 7u);
  for (size_t i = 0; i < 6; ++i) {
    const glm::quat q = end.PropPositions()[i].rotation;
    EXPECT_NEAR(std::abs(glm::degrees(glm::angle(q))), 90.0f, 1e-3f) << i;
    // A quarter turn about z lays the prop down; either direction will do, so the sign of the axis
    // is ignored.
    EXPECT_NEAR(std::abs(glm::axis(q).z), 1.0f, 1e-5f) << i;
  }
  // The constructor takes w first, so this is the identity, compared exactly because no turn may
  // be applied.
  EXPECT_EQ(end.PropPositions()[6].rotation, glm::quat(1, 0, 0, 0));
}

TEST_F(EndBlockTest, TheWallDropsColouredLabelledBlocksIntoAStaircaseOneIntervalApart) {
  EndBlock& end = MakeEndBlock();
  bool ready = false;
  engine::CaptureLog log;
  // A prop of size 4 takes a whole step, so 20 props make 20 rows, and the ten extra blocks bring
  // the wall to 30.
  end.CreateWall(PropsOfSizes(std::vector<int>(20, 4)), [&ready] { ready = true; });  // 20 rows: 30 blocks
  ASSERT_EQ(end.WallPieces().size(), 30u);
  EXPECT_EQ(end.SpawnPosition(), kWallFoot + glm::vec3(0, 30, 0));
  EXPECT_TRUE(log.Contains("Wall blocks spawn at (0.00, 30.00, 30.00)"));
  EXPECT_EQ(end.StairFollowTarget()->Position(), kWallFoot + glm::vec3(-5, 0, -2));

  // Five colours: groups of five blocks, colour 0 first, then 2, 3, 4, 1, 2 ...
  const int expectedColour[] = {0, 2, 3, 4, 1, 2};
  // Integer division finds the group: blocks 5 to 9 are group 1 and take colour 2. Colour 0 is
  // used once only; from then on group g takes 1 + g % 4, so group 4 takes colour 1 and group 5
  // colour 2 again.
  for (size_t j = 0; j < 30; ++j) {
    const EndWallStackBlock& block = *end.WallPieces()[j];
    const engine::Color drawn = block.GetComponent<engine::MeshRenderer>()->sharedMaterial()->color();
    EXPECT_EQ(drawn, kColours[static_cast<size_t>(expectedColour[j / 5])]) << j;
    EXPECT_EQ(block.Label()->text(), MultiplierLabel(1.0f + 0.2f * static_cast<float>(j))) << j;
  }
  EXPECT_EQ(end.WallPieces()[0]->Label()->text(), "x1.00");
  EXPECT_EQ(end.WallPieces()[2]->Label()->text(), "x1.40");

  Frames(15);  // 0.25 s: block 3 has not left yet
  EXPECT_FALSE(ready);
  Frames(6);
  // Ready comes between 0.25 and 0.35 s, about when block 3 leaves, and not when the wall is
  // complete: the higher blocks are still to drop, while the spit may already begin.
  EXPECT_TRUE(ready);

  // Time for the last of the 30 blocks to leave and settle. Block i rests i up and 2 * i back from
  // the foot, so block 29 ends at height 29 and z 88.
  Frames(200);
  for (size_t i = 0; i < 30; ++i) {
    const engine::Transform& block = end.WallPieces()[i]->transform();
    const float step = static_cast<float>(i);
    EXPECT_NEAR(glm::distance(block.Position(), kWallFoot + glm::vec3(0, step, 2 * step)), 0.0f, 1e-4f) << i;
    EXPECT_NEAR(glm::distance(block.LocalScale(), glm::vec3(10, 1, 2)), 0.0f, 1e-4f) << i;
    const engine::Transform* blocker = block.Find("Collider");
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(blocker->object().Layer(), physics().NameToLayer("EndBlocker"));
    EXPECT_EQ(blocker->LocalPosition(), glm::vec3(0, 0, -2));
    EXPECT_EQ(blocker->object().GetComponent<engine::BoxCollider>()->Size(), glm::vec3(10, 1, 2));
  }
}

TEST_F(EndBlockTest, ALabelPopsAfterItsDelayAndTheHighestRowsStaysTwiceAsLarge) {
  EndBlock& end = MakeEndBlock();
  // No props are needed here: an empty wall still has its ten blocks, so pieces 0 and 1 exist.
  end.CreateWall({}, {});
  engine::Transform& kept = *end.WallPieces()[0]->TextParent();
  engine::Transform& popped = *end.WallPieces()[1]->TextParent();
  end.WallPieces()[0]->SetAnimation(0.75f, true);
  end.WallPieces()[1]->SetAnimation(0.75f, false);
  // The delay of 0.75 s is 45 frames, so frame 40 is before the punch, frame 55 ten frames into
  // it, and frame 115 after it. The scales read are local to the block, so the block's own scale
  // doesn't enter into them.
  Frames(40);  // within the delay
  EXPECT_EQ(popped.LocalScale(), glm::vec3(1.0f));
  Frames(15);  // punching
  EXPECT_NE(popped.LocalScale(), glm::vec3(1.0f));
  Frames(60);
  EXPECT_EQ(popped.LocalScale(), glm::vec3(1.0f));
  EXPECT_NEAR(glm::distance(kept.LocalScale(), glm::vec3(2.0f)), 0.0f, 1e-5f);
}

struct ColourFaultCase {
  const char* name;
  std::vector<engine::Color> colours;
  engine::Color drawn;  // by every block
};

class ColourFaultTest : public EndBlockTest, public ::testing::WithParamInterface<ColourFaultCase> {};

// With no colour at all the blocks keep the white of the default material. With a single one, the
// later groups have no colour to move on to and stay with the first.
TEST_P(ColourFaultTest, AColourListTheGroupsCannotUseIsLoggedAndTheWallStillRises) {
  const ColourFaultCase& c = GetParam();
  EndBlock& end = MakeEndBlock(c.colours);
  engine::CaptureLog log;
  end.CreateWall(PropsOfSizes(std::vector<int>(20, 4)), {});  // 30 blocks, past any first group
  // One error for the whole wall, not one for each of its six groups or thirty blocks.
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  EXPECT_TRUE(log.Contains("[END WALL]"));
  ASSERT_EQ(end.WallPieces().size(), 30u);
  for (const auto& piece : end.WallPieces()) {
    EXPECT_EQ(piece->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color(), c.drawn);
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, ColourFaultTest,
                         ::testing::Values(ColourFaultCase{"NoColour", {}, {1, 1, 1, 1}},
                                           ColourFaultCase{"OneColourForALongWall", {{1, 0, 0, 1}}, {1, 0, 0, 1}}),
                         [](const auto& param) { return std::string(param.param.name); });

// The fastest spit (three props a frame: more than 960 props in the longest 8 s) fills a step
// of 16 small props every 0.09 s. With the shipped tuning the wall's steps must come faster:
// a prop landing where its step has not yet arrived falls off the wall.
TEST_F(EndBlockTest, WithTheShippedTuningEveryStepIsInPlaceBeforeTheFastestSpitLandsOnIt) {
  std::ifstream file(std::filesystem::path(TORNADO_SOURCE_DIR) / "content" / "assets" / "Configs.json");
  std::stringstream text;
  text << file.rdbuf();
  const nlohmann::json shipped = nlohmann::json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
  // Reading with at() throws when the key is missing, so the case fails instead of passing on some
  // other interval.
  const float interval = shipped.at("fields").at("WallStackFallInterval").get<float>();
  Configure(R"("WallStackFallInterval": )" + std::to_string(interval));
  GameManager& gm = MakeGameManager();
  EndBlock& end = MakeEndBlock();
  Tornado& tornado = MakeTornado({0, 0, 20});
  // Props without a body or collider: only when they land matters here. Ten rows of four
  // class-2 props first (they fill steps fastest), then 1,000 small ones.
  std::vector<engine::Ref<Prop>> props;
  // Four props of class 2 fill a step, so 40 make 10 rows; 1000 small ones at 16 to a step make
  // 62.5, rounded up to 63. Together they are over the 960 props that call for the fastest spit.
  for (int size : {2, 0}) {
    const int count = size == 2 ? 40 : 1000;
    Prop& first = *Instantiate("Light" + std::to_string(size), R"({"name": "Light", "components": [{"type": "Prop",
        "fields": {"_config": "assets/Configs", "_size": )" + std::to_string(size) + "}}]}")
                       .GetComponent<Prop>();
    props.emplace_back(&first);
    for (int i = 1; i < count; ++i) props.emplace_back(engine().Instantiate(first.object()).GetComponent<Prop>());
  }
  // The props start inactive, as the loop below takes an active one for a prop already spat out.
  for (auto& prop : props) prop->object().SetActive(false);
  const int propLayer = physics().NameToLayer(Prop::kPropLayer);
  gm.StartRoutine(end.StackProps(props, &tornado, {}));
  // The wall is created within StartRoutine, before any frame, so its rows can be checked at once.
  ASSERT_EQ(end.CurrentStackCount(), 10 + 63);

  std::vector<bool> landed(props.size(), false);
  int early = 0;
  int firstEarlyRow = -1;
  for (int frame = 0; frame < 12 * 60; ++frame) {
    Frames(1);
    for (size_t k = 0; k < props.size(); ++k) {
      // A prop counts as landed in the first frame that finds it active and on the prop layer, and
      // just once, so each is held against its step at that moment.
      if (landed[k] || !props[k]->object().ActiveSelf() || props[k]->object().Layer() != propLayer) continue;
      landed[k] = true;
      // The slot of row r lies over step r - 1.
      const glm::vec3 slot = props[k]->transform().Position();
      const int row = static_cast<int>(std::lround(slot.y - kWallFoot.y));
      // Row 0 has no step under it, and row - 1 would be a negative index.
      if (row < 1) continue;
      const glm::vec3 target = kWallFoot + glm::vec3(0, row - 1, 2 * (row - 1));
      // A step more than a thousandth of a unit from its resting place is still on its way, so the
      // prop came early. The row of the first such prop goes into the failure message.
      if (glm::distance(end.WallPieces()[static_cast<size_t>(row - 1)]->transform().Position(), target) > 1e-3f) {
        ++early;
        if (firstEarlyRow < 0) firstEarlyRow = row;
      }
    }
  }
  // Without this the check below could pass with props that never landed and so were never
  // compared with their steps.
  EXPECT_EQ(std::count(landed.begin(), landed.end(), true), static_cast<std::ptrdiff_t>(props.size()));
  EXPECT_EQ(early, 0) << "the first on row " << firstEarlyRow << ", with a step every " << interval << " s";
}

TEST(MultiplierLabelTest, ShowsTwoDecimalsRoundingHalvesAwayFromZero) {
  EXPECT_EQ(MultiplierLabel(1.0f), "x1.00");
  EXPECT_EQ(MultiplierLabel(1.2f), "x1.20");
  // 1.125 is exact in binary, a true tie: rounding halves to even would give x1.12 here. 1.2 is
  // not exact, and just has to round cleanly.
  EXPECT_EQ(MultiplierLabel(1.125f), "x1.13");
  EXPECT_EQ(MultiplierLabel(2.5f), "x2.50");
}

// One run of the end sequence. With nothing to spit the sum is 0.3 + 1 + 2.75 = 4.05 s; twenty
// props add half a second of spit and make it 4.55 s.
struct SequenceCase {
  const char* name;
  int props;
  float endsAfter;  // seconds: wall ready (0.3) + camera climb (spit + 1) + result (2.75)
  size_t indexLines;
};

class EndSequenceTest : public EndBlockTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(EndSequenceTest, TheSequenceBuildsSpitsClimbsHoldsTheResultAndReportsBack) {
  const SequenceCase& c = GetParam();
  GameManager& gm = MakeGameManager();
  EndBlock& end = MakeEndBlock();
  Tornado& tornado = MakeTornado({0, 0, 20});
  std::vector<engine::Ref<Prop>> props = MakeProps(c.props);
  engine::CaptureLog log;
  bool done = false;
  // The callback writes to a local by reference, which holds because the frames that may call it
  // all run within this case.
  gm.StartRoutine(end.StackProps(props, &tornado, [&done] { done = true; }));
  EXPECT_TRUE(log.Contains("Wall created"));

  // The end is pinned to 12 frames either side of the expected time: for 4.05 s, or 243 frames,
  // not yet done at about 231 and done some 24 frames later. The margin also absorbs the
  // truncation to whole frames.
  Frames(static_cast<int>(c.endsAfter * 60.0f) - 12);
  EXPECT_FALSE(done);
  EXPECT_EQ(log.Count("Spitting " + std::to_string(c.props) + " into " + std::to_string(c.props) + " positions on " +
                      std::to_string(end.CurrentStackCount()) + " levels."),
            1u);
  EXPECT_EQ(log.Count("[INDEX] "), c.indexLines);
  // CreateWall() leaves this target 5 units to the side of the foot, so an x of 0 shows that the
  // sequence has moved it.
  EXPECT_FLOAT_EQ(end.StairFollowTarget()->Position().x, 0.0f);
  Frames(24);
  EXPECT_TRUE(done);
  // Twenty props make two rows, so block 1 is the highest row's and its label is the one left at
  // twice its size. With no rows there is no such label to look at.
  if (c.indexLines > 0) {
    EXPECT_NEAR(glm::distance(end.WallPieces()[1]->TextParent()->LocalScale(), glm::vec3(2.0f)), 0.0f, 1e-5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, EndSequenceTest,
                         ::testing::Values(SequenceCase{"NothingCollected", 0, 4.05f, 0},
                                           SequenceCase{"TwentyPropsOnTwoRows", 20, 4.55f, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace props_test
