// Canvas scaling, rectangle layout and the safe area: screen pixels and canvas units agree.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/safe_area.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui::testing {
namespace {

// Compares positions, corners and hit tests at several screen sizes with pixel values worked out
// by hand. The LayoutTest cases build rectangles on a canvas and read the conversion both ways:
// units to pixels through the transform and corners, pixels to units through SetPosition and
// anchoredPosition. Results are also read straight after a change, before a frame runs, so they
// must be current at once. The SafeAreaInsetsTest cases need no canvas: they check how the insets
// text is parsed and how a new UiSystem takes it from the environment.
constexpr float kPixelTolerance = 0.01f;

void ExpectNear(glm::vec2 actual, glm::vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, kPixelTolerance);
  EXPECT_NEAR(actual.y, expected.y, kPixelTolerance);
}

// A match of 0 takes the width ratio to the 1080 x 1920 reference and 1 takes the height ratio:
// 1170 x 2532 gives 1170 / 1080 at 0 and 2532 / 1920 at 1.
struct ScreenCase {
  glm::ivec2 screen;
  float match;
  float scale;  // expected canvas units -> pixels
};

struct AnchorCase {
  const char* name;
  glm::vec2 anchorMin;
  glm::vec2 anchorMax;
  glm::vec2 pivot;
};

const ScreenCase kScreens[] = {
    {{1080, 1920}, 0.0f, 1.0f},
    {{540, 960}, 0.0f, 0.5f},
    {{720, 1280}, 1.0f, 1280.0f / 1920.0f},
    {{1170, 2532}, 0.0f, 1170.0f / 1080.0f},
    {{1170, 2532}, 1.0f, 2532.0f / 1920.0f},
    // Half way in log space: the geometric mean of the width and height ratios.
    {{1920, 1080}, 0.5f, std::sqrt((1920.0f / 1080.0f) * (1080.0f / 1920.0f))},
};

// Equal anchors pin the element to a point; where they differ, the parent's size becomes part of
// the element's size. The "odd" row has no symmetry that could hide swapped axes.
const AnchorCase kAnchors[] = {
    {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {"top-right", {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}},
    {"bottom-left", {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}},
    {"top stretched", {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}},
    {"odd", {0.25f, 0.1f}, {0.75f, 0.3f}, {0.2f, 0.8f}},
};

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchoredPositionAndScreenPositionAgreeUnderTheScaler) {
  for (const ScreenCase& sc : kScreens) {
    for (const AnchorCase& ac : kAnchors) {
      SCOPED_TRACE(std::to_string(sc.screen.x) + "x" + std::to_string(sc.screen.y) + " match " +
                   std::to_string(sc.match) + ", " + ac.name);
      ui->SetScreenSize(sc.screen);
      Canvas& canvas = MakeCanvas("Canvas", sc.match);
      ASSERT_NEAR(canvas.ScaleFactor(), sc.scale, 1e-5f);

      RectTransform& rect = MakeRect(canvas, "Element", ac.anchorMin, ac.pivot, {-30.0f, 40.0f}, {120.0f, 80.0f},
                                     ac.anchorMax);
      const glm::vec2 screen(sc.screen);
      // The anchor reference point in pixels, worked out from the screen alone.
      const glm::vec2 low = ac.anchorMin * screen;
      const glm::vec2 high = ac.anchorMax * screen;
      // The pivot picks the point between the two anchors. For "odd" at 1080 x 1920, low is (270,
      // 192) and high (810, 576), so the reference is (378, 499.2) and the element lands at (348,
      // 539.2).
      const glm::vec2 reference = low + (high - low) * ac.pivot;

      // Canvas units -> pixels.
      const glm::vec3 placed = rect.transform().Position();
      EXPECT_NEAR(placed.x, reference.x - 30.0f * sc.scale, kPixelTolerance);
      EXPECT_NEAR(placed.y, reference.y + 40.0f * sc.scale, kPixelTolerance);
      EXPECT_EQ(placed.z, 0.0f);
      const auto corners = rect.GetWorldCorners();
      const glm::vec2 pixelSize = glm::vec2(corners[2] - corners[0]);
      // The stretched part is already in pixels, so only the size delta is scaled.
      const glm::vec2 expectedSize = (high - low) + glm::vec2(120.0f, 80.0f) * sc.scale;
      EXPECT_NEAR(pixelSize.x, expectedSize.x, kPixelTolerance);
      EXPECT_NEAR(pixelSize.y, expectedSize.y, kPixelTolerance);

      // Pixels -> canvas units: the positioner's move to a screen point.
      const glm::vec2 point = screen * glm::vec2(0.3f, 0.6f);
      // For "centre" at 540 x 960 the point is (162, 576) and the reference (270, 480), so the
      // anchored position is (-216, 192): the pixel distance divided by 0.5.
      rect.transform().SetPosition({point.x, point.y, 0.0f});
      const glm::vec2 anchored = rect.anchoredPosition();
      EXPECT_NEAR(anchored.x, (point.x - reference.x) / sc.scale, 1e-3f);
      EXPECT_NEAR(anchored.y, (point.y - reference.y) / sc.scale, 1e-3f);
      // The layout pass keeps the moved element where it was put.
      Frames(1);
      EXPECT_NEAR(rect.transform().Position().x, point.x, kPixelTolerance);
      EXPECT_NEAR(rect.transform().Position().y, point.y, kPixelTolerance);
      const auto moved = rect.GetWorldCorners();
      EXPECT_TRUE(rect.ContainsScreenPoint((glm::vec2(moved[0]) + glm::vec2(moved[2])) * 0.5f));
      EXPECT_FALSE(rect.ContainsScreenPoint(glm::vec2(moved[2]) + glm::vec2(1.0f, 1.0f)));

      engine.Destroy(canvas.object());
      Frames(1);
    }
  }
}

TEST_F(LayoutTest, ResizingKeepsAnchoredPositionsAndCarriesCornersAlong) {
  ui->SetScreenSize({540, 960});
  Canvas& canvas = MakeCanvas();
  RectTransform& icon = MakeRect(canvas, "Icon", {1.0f, 1.0f}, {1.0f, 1.0f}, {-20.0f, -20.0f}, {100.0f, 100.0f});
  // The scale is 0.5, so 20 units are 10 pixels in from the corner (540, 960). At full size the
  // same offset is 20 pixels.
  ExpectNear(icon.transform().Position(), {530.0f, 950.0f});

  ui->SetScreenSize({1080, 1920});
  EXPECT_EQ(icon.anchoredPosition(), glm::vec2(-20.0f, -20.0f));
  ExpectNear(icon.transform().Position(), {1060.0f, 1900.0f});
  Frames(2);
  ExpectNear(icon.transform().Position(), {1060.0f, 1900.0f});
}

TEST_F(LayoutTest, DragDeltasOfAPositionerAreInCanvasUnits) {
  // A 540 x 960 window shows the 1080 x 1920 canvas at half size: 50 pixels are 100 units.
  ui->SetScreenSize({540, 960});
  ui->SetSafeAreaInsets({.left = 30.0f, .top = 44.0f});
  Canvas& canvas = MakeCanvas();
  RectTransform& safe = MakeRect(canvas, "SafeArea", {0.0f, 0.0f}, {0.5f, 0.5f}, {}, {}, {1.0f, 1.0f});
  safe.object().AddComponent<SafeArea>();
  RectTransform& positioner = MakeRect(safe, "Positioner", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {10.0f, 10.0f});

  positioner.transform().SetPosition({100.0f, 500.0f, 0.0f});
  const float before = positioner.anchoredPosition().x;
  positioner.transform().SetPosition({150.0f, 520.0f, 0.0f});
  // The insets move the parent's centre, but that offset is the same in both readings and drops
  // out of the difference, leaving 50 / 0.5 = 100.
  EXPECT_NEAR(positioner.anchoredPosition().x - before, 100.0f, 1e-3f);
}

TEST_F(LayoutTest, SafeAreaKeepsItsChildrenClearOfTheInsets) {
  ui->SetScreenSize({1080, 1920});
  ui->SetSafeAreaInsets({.top = 132.0f, .bottom = 102.0f});
  Canvas& canvas = MakeCanvas();
  RectTransform& safe = MakeRect(canvas, "SafeArea", {0.0f, 0.0f}, {0.5f, 0.5f}, {}, {}, {1.0f, 1.0f});
  safe.object().AddComponent<SafeArea>();
  RectTransform& header = MakeRect(safe, "Header", {0.0f, 1.0f}, {0.5f, 1.0f}, {}, {0.0f, 100.0f}, {1.0f, 1.0f});

  auto corners = safe.GetWorldCorners();
  ExpectNear(corners[0], {0.0f, 102.0f});
  ExpectNear(corners[2], {1080.0f, 1788.0f});
  EXPECT_NEAR(header.GetWorldCorners()[2].y, 1788.0f, kPixelTolerance);

  // New insets (a phone turned, a setting changed) apply at once; the desktop has none.
  ui->SetSafeAreaInsets({.left = 60.0f});
  // Each call replaces the whole set: naming only left puts top and bottom back to zero, so the
  // header's top edge returns from 1788 to 1920.
  corners = safe.GetWorldCorners();
  ExpectNear(corners[0], {60.0f, 0.0f});
  EXPECT_NEAR(header.GetWorldCorners()[2].y, 1920.0f, kPixelTolerance);
  ui->SetSafeAreaInsets({});
  EXPECT_EQ(ui->SafeRect(), (Rect{0.0f, 0.0f, 1080.0f, 1920.0f}));
}

TEST(SafeAreaInsetsTest, ParsesTheSettingAndNamesWhatIsWrong) {
  struct Case {
    const char* text;
    bool ok;
    SafeAreaInsets expected;
    const char* errorPart;
  };
  const Case cases[] = {
      {"", true, {}, ""},
      {"top=132,bottom=102", true, {.top = 132.0f, .bottom = 102.0f}, ""},
      {" left = 10 , right=5.5", true, {.left = 10.0f, .right = 5.5f}, ""},
      {"top", false, {}, "\"top\" is not key=value"},
      {"top=-1", false, {}, "the value of \"top\" is \"-1\""},
      {"top=1x", false, {}, "the value of \"top\" is \"1x\""},
      {"middle=3", false, {}, "unknown key \"middle\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The 7 serves both outcomes: a successful parse must clear it even when the text doesn't
    // mention left, and a failed one must leave it alone.
    SafeAreaInsets out{.left = 7.0f};
    std::string error;
    EXPECT_EQ(SafeAreaInsets::Parse(c.text, out, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(out, c.expected);
    } else {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
      EXPECT_EQ(out, (SafeAreaInsets{.left = 7.0f}));  // untouched
    }
  }
}

TEST(SafeAreaInsetsTest, TheEnvironmentSettingIsReadAndABadOneIsReported) {
  {
    setenv("TORNADO_SAFE_AREA", "top=88,bottom=34", 1);
    Engine engine;
    auto& ui = engine.AddSystem<UiSystem>(engine);
    EXPECT_EQ(ui.safeAreaInsets(), (SafeAreaInsets{.top = 88.0f, .bottom = 34.0f}));
  }
  {
    setenv("TORNADO_SAFE_AREA", "top=lots", 1);
    // Capture starts before the system is added, because the bad setting is reported while that
    // happens.
    CaptureLog log;
    Engine engine;
    auto& ui = engine.AddSystem<UiSystem>(engine);
    EXPECT_EQ(ui.safeAreaInsets(), SafeAreaInsets{});
    ASSERT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    EXPECT_NE(log.Lines(LogLevel::Error)[0].find("TORNADO_SAFE_AREA=\"top=lots\""), std::string::npos);
  }
  // The variable belongs to the whole process, so left in place it would reach every UiSystem
  // created later.
  unsetenv("TORNADO_SAFE_AREA");
}

}  // namespace
}  // namespace engine::ui::testing
