// Star flights and the currency: the stars a consumed prop releases, their flight to the star
// target, the counter they count up, the persisted money, and where the target is placed.
// Frames run headless at 1/60 s.

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/content/template.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/text.h"
#include "game/core/currency.h"
#include "game/core/star_flight.h"
#include "tests/support/test_context.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Stands in for the game manager: the component the routines run on.
class Host : public engine::Component {};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

class StarTest : public ::testing::Test {
 protected:
  // Builds the least scene a flight needs. The Star's scale of 0.3 and the target's 0.1 are what
  // the scale checks of the cases below are worked out from. The Star is created under the holder
  // before the holder is moved into the Template, as the pointer is given up there.
  StarTest() {
    auto holder = engine.CreateTemplate("");
    engine.CreateObject("Star", &holder->transform()).transform().SetLocalScale(glm::vec3(0.3f));
    auto star = std::make_shared<const engine::Template>("templates/Star", std::move(holder));

    host = &engine.CreateObject("GameManager").AddComponent<Host>();
    top = &engine.CreateObject("Top").transform();
    top->SetPosition({0.0f, 3.0f, 5.0f});
    target = &engine.CreateObject("StarTarget").transform();
    target->SetPosition({0.0f, 10.0f, 0.0f});
    target->SetLocalScale(glm::vec3(0.1f));
    auto& canvas = engine.CreateObject("Canvas").AddComponent<engine::ui::Canvas>();
    counter = &engine.CreateObject("Currency", &canvas.transform()).AddComponent<engine::ui::Text>();
    counter->SetText("0");

    setup.starTemplate = star;
    setup.target = *target;
    setup.counter = *counter;
    setup.spawnInterval = 0.1f;
    setup.travelTime = 1.0f;
    // With a magnitude of zero the path is straight; a case that wants an arc sets yOffset and
    // yMagnitude before it collects.
    setup.yMagnitude = 0.0f;
  }
  // The setup is copied at the call, so a case has to change it first; later changes don't reach a
  // flight already started. The routine runs up to its first wait at once, so the first star is
  // there before any frame has run.
  engine::RoutineHandle Collect(int stars) {
    return host->StartRoutine(StarFlight::CollectStars(stars, *top, std::make_shared<const StarFlightSetup>(setup)));
  }
  // The stars in flight (or landing): children of the target.
  int InFlight() const { return target->ChildCount(); }
  void Frames(int count) { app.Frames(count); }

  // The order of the members matters: app comes first because engine is bound to what Start()
  // returns, and the constructor's body then uses engine. Setup, which refers to objects of the
  // engine, is destroyed before app.
  tests::TestContext app;
  engine::Engine& engine = app.Start();
  const fs::path dataDir = app.DataDir();
  Host* host = nullptr;
  engine::Transform* top = nullptr;
  engine::Transform* target = nullptr;
  engine::ui::Text* counter = nullptr;
  StarFlightSetup setup;
};

// One star has only the closing interval to show, while three have two gaps between them as well.
TEST_F(StarTest, APropReleasesItsStarsSpacedBySpawnIntervalAndWaitsOnceMoreAfterTheLast) {
  for (int count : {1, 3}) {
    SCOPED_TRACE(count);
    const double start = engine.time().GameTime();
    const engine::RoutineHandle collecting = Collect(count);
    std::vector<double> appeared{engine.time().GameTime()};
    EXPECT_EQ(InFlight(), 1);
    double ended = 0.0;
    // Three stars take about 0.3 s, well under the 1 s flight, so none lands here and a higher
    // child count means a new star. Should the routine never finish, the 1 s limit ends the loop,
    // ended stays 0 and the last two checks can't both pass.
    while (engine.time().GameTime() - start < 1.0 && ended == 0.0) {
      const int before = InFlight();
      engine.RunFrame();
      if (InFlight() > before) appeared.push_back(engine.time().GameTime());
      if (!collecting) ended = engine.time().GameTime();
    }
    ASSERT_EQ(appeared.size(), static_cast<size_t>(count));
    for (size_t i = 1; i < appeared.size(); ++i) {
      EXPECT_GE(appeared[i] - appeared[i - 1], 0.1 - 1e-6);
      // The wait is looked at once a frame, so a star may come up to one frame late: 0.1 s is six
      // frames, and if rounding leaves their sum just short, the seventh makes it 0.1167 s.
      EXPECT_LT(appeared[i] - appeared[i - 1], 0.1 + 1.0 / 60.0 + 1e-6);
    }
    // The routine ends one interval after the last star, not with it.
    EXPECT_GE(ended - appeared.back(), 0.1 - 1e-6);
    EXPECT_LT(ended - appeared.back(), 0.1 + 1.0 / 60.0 + 1e-6);
    // The next count expects exactly one star right after its Collect, so the stars still flying
    // are destroyed, and a frame is run, before it starts.
    for (engine::Transform* star : target->Children()) star->object().engine().Destroy(star->object());
    engine.RunFrame();
  }
}

TEST_F(StarTest, AStarStartsNearTheTopAndFliesToTheTargetSpinningAndShrinking) {
  setup.yOffset = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  setup.yMagnitude = 2.0f;
  Collect(1);
  ASSERT_EQ(InFlight(), 1);
  engine::Transform& star = target->GetChild(0);
  EXPECT_LE(glm::length(star.Position() - top->Position()), 1.0f + 1e-4f);
  const glm::vec3 p0 = star.LocalPosition();
  // Scales are local to the target: 0.3 * 20 gives 6, which is 0.6 in the world under a target of
  // scale 0.1. The end scale is 6 * 0.025 = 0.15.
  const glm::vec3 startScale(0.3f * 20.0f);
  const glm::vec3 endScale = startScale * 0.025f;
  ExpectNear(star.LocalScale(), startScale, 1e-5f);

  Frames(30);
  const float f = 30.0f / 60.0f;
  // Halfway through the 1 s flight half of the starting offset is left, and the linear curve adds
  // 2 * 0.5 = 1 of height. Positions are local, so the target itself is the origin.
  ExpectNear(star.LocalPosition(), p0 * (1.0f - f) + glm::vec3(0.0f, 2.0f * f, 0.0f), 1e-3f);
  ExpectNear(star.LocalScale(), startScale + (endScale - startScale) * f, 1e-3f);
  // 30 degrees a frame about world up, the first turn in the frame the flight began.
  const glm::quat expected = glm::angleAxis(glm::radians(30.0f * 31.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  // A quaternion and its negative are the same rotation, hence the absolute value. The 31 turns
  // make 930 degrees, which is 210 after two full rounds.
  EXPECT_NEAR(std::abs(glm::dot(star.Rotation(), expected)), 1.0f, 1e-4f);
  EXPECT_EQ(counter->text(), "0");
}

TEST_F(StarTest, AFlightShorterThanAFrameMovesOnceThenLandsShrinksAndIsGone) {
  setup.travelTime = 0.001f;
  counter->SetText("5");
  Collect(1);
  ASSERT_EQ(InFlight(), 1);
  // Taken while the star lives, the Ref can be tested after the star's destruction, when a plain
  // reference would dangle.
  engine::Ref<engine::SceneObject> star = target->GetChild(0).object();
  EXPECT_EQ(counter->text(), "5");

  // A frame of 1/60 s overshoots the 0.001 s flight, yet the star has to stop exactly on the
  // target, and it counts on arrival, not when it disappears.
  engine.RunFrame();
  EXPECT_EQ(counter->text(), "6");
  EXPECT_EQ(star->transform().LocalPosition(), glm::vec3(0.0f));
  // Landed at the end scale (half the template's), then the landing tween begins.
  EXPECT_LT(star->transform().LocalScale().x, 0.3f);

  // The landing frame counts too: 1 + 11 frames make the 12 that last 0.2 s.
  Frames(11);  // the 0.2 s landing tween
  EXPECT_FALSE(star);
  EXPECT_EQ(InFlight(), 0);
  EXPECT_EQ(counter->text(), "6");
}

TEST_F(StarTest, TheCounterCountsEveryArrivalWhileTheMoneyWaitsForThePayOut) {
  EXPECT_EQ(Currency::Money(engine), 0);  // nothing stored yet
  Currency::SetMoney(engine, 100);
  Currency::showMoney(*counter, Currency::Money(engine));
  EXPECT_EQ(counter->text(), "100");

  // Ten consumed props of size class 0, one a few frames apart.
  for (int i = 0; i < 10; ++i) {
    Collect(1);
    // A flight lasts 60 frames and the ten releases span 27, so all ten stars are in the air
    // together and each arrival has to add to what the counter shows by then.
    Frames(3);
  }
  // The last star gets 3 + 90 frames, enough for its 60 of flight and 12 of landing.
  Frames(90);
  EXPECT_EQ(InFlight(), 0);
  EXPECT_EQ(counter->text(), "110");
  EXPECT_EQ(Currency::Money(engine), 100);

  // The pay-out writes at once: a store opened afresh on the same file sees it.
  Currency::SetMoney(engine, Currency::Money(engine) + 10);
  // The engine's own store is still open here, so the 110 has to come from the file and not from a
  // value held in memory.
  EXPECT_EQ(engine::PreferenceStore::Open(dataDir / "prefs.sqlite")->GetInt("tavo-current-money"), 110);
}

TEST_F(StarTest, AStarDestroyedInFlightNeverLands) {
  engine::CaptureLog log;
  Collect(1);
  Frames(10);
  engine.Destroy(target->GetChild(0).object());
  // This runs to frame 80, past the 60 a whole flight takes, so a landing without its star would
  // show in the counter or as an error.
  Frames(70);
  EXPECT_EQ(counter->text(), "0");
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

TEST_F(StarTest, ContentFaultsAreScriptErrorsNamingWhatIsWrong) {
  {
    SCOPED_TRACE("a counter that holds no integer");
    engine::CaptureLog log;
    setup.travelTime = 0.001f;
    counter->SetText("lots");
    Collect(1);
    Frames(2);
    EXPECT_EQ(counter->text(), "lots");
    EXPECT_TRUE(log.Contains("\"lots\", not a decimal integer")) << ::testing::PrintToString(log.Lines());
  }
  {
    SCOPED_TRACE("no star template");
    engine::CaptureLog log;
    // Compared with the count before, not with zero, so a star left over from the first part
    // doesn't matter.
    const int before = InFlight();
    setup.starTemplate = nullptr;
    Collect(2);
    Frames(2);
    EXPECT_EQ(InFlight(), before);
    EXPECT_TRUE(log.Contains("no star template")) << ::testing::PrintToString(log.Lines());
  }
}

TEST_F(StarTest, TheTargetLandsOnAnIconAnchoredTopRightOfAHalfScaleCanvas) {
  engine::CaptureLog log;
  // The HUD as the scene lays it out: 1080 x 1920 reference on the 540 x 960 screen.
  auto& canvas = engine.CreateObject("HUD").AddComponent<engine::ui::Canvas>();
  canvas.SetReferenceResolution({1080.0f, 1920.0f});
  canvas.SetMatchWidthOrHeight(0.5f);
  engine::SceneObject& safe = engine.CreateObject("SafeArea", &canvas.transform());
  safe.AddComponent<engine::ui::RectTransform>();
  safe.AddComponent<engine::ui::SafeArea>();
  engine::SceneObject& iconObject = engine.CreateObject("CurrencyIcon", &safe.transform());
  auto& icon = iconObject.AddComponent<engine::ui::RectTransform>();
  icon.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
  icon.SetSizeDelta({90.0f, 90.0f});
  icon.SetAnchoredPosition({-100.0f, -100.0f});
  engine::SceneObject& cameraObject = engine.CreateObject("Main Camera");
  cameraObject.transform().SetPosition({0.0f, 11.0f, -9.0f});
  cameraObject.transform().SetEulerAngles({31.0f, 0.0f, 0.0f});
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  engine.RunFrame();

  StarFlight::PlaceTarget(camera, icon, *target);
  // The canvas scale is 0.5, so the icon's offset of 100 units is 50 pixels: its centre is at
  // (490, 910), and 490 / 540 and 910 / 960 are the logged pair. That has to be the only line
  // logged.
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"0.9074074, 0.9479167"});
  // The expected place is one ray direction away from the ray's origin, through the same viewport
  // point.
  const engine::render::Ray ray = camera.ViewportPointToRay({490.0f / 540.0f, 910.0f / 960.0f});
  ExpectNear(target->Position(), ray.origin + ray.direction, 1e-4f);
  // On screen the target sits on the icon's centre.
  const auto corners = icon.GetWorldCorners();
  // Corners 0 and 2 lie diagonally opposite, so their mean is the centre.
  const glm::vec2 iconCentre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
  const glm::vec3 onScreen = camera.WorldToScreenPoint(target->Position());
  EXPECT_NEAR(onScreen.x, iconCentre.x, 1.0f);
  EXPECT_NEAR(onScreen.y, iconCentre.y, 1.0f);
}

}  // namespace
}  // namespace game
