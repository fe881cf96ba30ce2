/*
 * Exercises the test harness itself: each case builds its own TestContext, brings up an engine
 * through it, drives frames or input, then checks the engine, store, input or log state that
 * results. Frame counts are asserted exactly, so a helper that starts running more or fewer frames
 * breaks these cases.
 */
#include "tests/support/test_context.h"

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"

namespace {

// A canvas with one button in its middle; a second, inactive one under the same path prefix.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Panel", "components": [
       {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
     "children": [
       {"name": "Play", "components": [
          {"type": "RectTransform", "fields": {"sizeDelta": [300, 120]}}, {"type": "Image"}, {"type": "Button"}]},
       {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Button"}]}]}]}]})";

TEST(TestContext, LoadsASceneAndPressesAButtonByItsPath) {
  tests::TestContext app;
  app.Write("scenes/Menu.json", kMenu);
  // Stops the case on failure, since the button lookup below needs the loaded scene.
  ASSERT_TRUE(app.LoadScene("Menu"));
  int clicks = 0;
  app.Get<engine::ui::Button>("Canvas/Panel/Play").onClick.Add([&] { ++clicks; });
  app.Press("Canvas/Panel/Play");
  EXPECT_EQ(clicks, 1);
  // The count of 1 covers everything so far: loading adds no frame and the whole press takes one.
  EXPECT_EQ(app.engine().time().FrameCount(), 1);

  // An inactive object is not found, and asking for it fails the case.
  EXPECT_EQ(app.FindObject("Canvas/Panel/Hidden"), nullptr);
  EXPECT_EQ(app.FindObject("Nowhere"), nullptr);
}

TEST(TestContext, TheStoreSurvivesARestartAndTheEngineIsFresh) {
  tests::TestContext app;
  app.Start();
  app.store().SetInt("level", 4);
  app.engine().CreateObject("Leftover");
  app.Frames(3);
  EXPECT_EQ(app.engine().time().FrameCount(), 3);
  // Frames advance by a fixed 1/60 s, so three give 0.05 s whatever the real speed of the machine.
  EXPECT_DOUBLE_EQ(app.engine().time().UnscaledTime(), 3.0 / 60.0);

  app.Restart();
  // The fallback is 0, so reading 4 proves the value was kept.
  EXPECT_EQ(app.store().GetInt("level", 0), 4);
  EXPECT_EQ(app.engine().Find("Leftover"), nullptr);
  EXPECT_EQ(app.engine().time().FrameCount(), 0);
}

TEST(TestContext, PointerAndKeysGoThroughTheInputModuleOneFrameEach) {
  tests::TestContext app;
  app.Start();
  app.PointerDown({100, 200});
  EXPECT_TRUE(app.input().primaryPointer().held);
  EXPECT_EQ(app.input().primaryPointer().position, glm::vec2(100, 200));
  app.PointerDrag({150, 260});
  EXPECT_EQ(app.input().primaryPointer().position, glm::vec2(150, 260));
  app.PointerUp({150, 260});
  EXPECT_FALSE(app.input().primaryPointer().held);

  app.KeyDown(engine::Key::Space);
  EXPECT_TRUE(app.input().GetKey(engine::Key::Space));
  app.KeyUp(engine::Key::Space);
  EXPECT_FALSE(app.input().GetKey(engine::Key::Space));
  // Down, drag, up, key down and key up make 5; Start adds none.
  EXPECT_EQ(app.engine().time().FrameCount(), 5);
}

TEST(TestContext, CopiesTheShippedContentAndRunsItsFirstScene) {
  tests::TestContext app;
  app.CopyShippedContent();
  app.Start();
  // The scene name comes from the copied project data, so changing the first scene needs no edit
  // here.
  ASSERT_TRUE(app.LoadScene(app.content().Project().firstScene));
  app.Frames(10);
  // Ten frames let errors raised after loading reach the log too.
  EXPECT_TRUE(app.log.Lines(engine::LogLevel::Error).empty());
}

}  // namespace
