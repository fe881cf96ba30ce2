#pragma once
// A headless game scene for the game manager and level tests, on the shared test context
// (tests/support/test_context.h): the project's settings, tuning and dialog templates in the
// scratch content, the app's registry and systems, a preference store that outlives the
// engine, and a small scene around a level the test writes.
//
//   WriteLevel("Level1", R"([{"template": "templates/Test/Block", "name": "Block 1", ...}])");
//   Launch({"Level1"});   // builds the engine, loads the scene; the game manager's start runs
//   Press(); Frames(10);  // the first touch starts the run

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/prefs/preference_store.h"
#include "tests/support/test_context.h"

namespace engine {
class Input;
}

namespace game {

class GameManager;
class LevelManager;
class Player;

namespace testing {

class GameSceneTest : public ::testing::Test {
 protected:
  GameSceneTest();
  // A test fails on any error line (script errors included) unless it expects some.
  void TearDown() override;

  // Writes a content file (path relative to the content root).
  void Write(const std::string& path, const std::string& text);
  // Overrides tuning values: `fields` is JSON object text merged over the shipped asset's fields.
  void Tune(const std::string& fields);
  // templates/Test/<name>.json: a level whose root holds `children` (JSON array text).
  void WriteLevel(const std::string& name, const std::string& children);
  // A fresh engine with the test scene whose level manager plays `levels` in this order.
  void Launch(const std::vector<std::string>& levels);

  void Frames(int count);
  // Frames for `seconds` of game time (rounded up to whole frames of 1/60 s).
  void Seconds(double seconds);
  // The primary pointer goes down (and stays down) / comes up, in the next frame.
  void Press();
  void Release();
  void PressKey(int key);  // engine::Key as int: down in the next frame, up in the one after

  engine::SceneObject* Find(const std::string& name) const;
  engine::SceneObject& Tornado() const;
  GameManager& Manager() const;
  LevelManager& Levels() const;
  Player& PlayerOf() const;

  tests::TestContext app;
  engine::CaptureLog& log = app.log;
  engine::PreferenceStore* store = &app.store();
  // Set by Launch.
  engine::Engine* engine = nullptr;
  engine::Content* content = nullptr;
  engine::Input* input = nullptr;
  bool expectErrors = false;
};

}  // namespace testing
}  // namespace game
