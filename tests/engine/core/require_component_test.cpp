// RequireComponent and RequireComponentInChildren: what they find, and the error a missing
// component becomes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/log.h"

namespace {

using engine::Component;
using engine::SceneObject;

class Level : public Component {};
class Block : public Component {};
// Runs what a test gives it in Update.
class Probe : public Component {
 public:
  void Update() override {
    // An empty function is skipped, so a probe whose test sets nothing can sit through frames
    // without effect.
    if (onUpdate) onUpdate(*this);
  }
  std::function<void(Probe&)> onUpdate;
};

// The message of the ScriptError `call` throws, or "" when it throws none.
std::string ErrorOf(const std::function<void()>& call) {
  // Only ScriptError is turned into text; another exception type leaves this function and fails
  // the test. As no throw gives an empty string, comparing with a full message also proves that
  // something was thrown.
  try {
    call();
  } catch (const engine::ScriptError& e) {
    return e.what();
  }
  return "";
}

class RequireComponentTest : public testing::Test {
 protected:
  // Has to stay the first member: the three references below are initialised in order from objects
  // this engine creates.
  engine::Engine engine;
  SceneObject& manager = engine.CreateObject("LevelManager");
  SceneObject& child = engine.CreateObject("Track", &manager.transform());
  Probe& probe = manager.AddComponent<Probe>();
};

TEST_F(RequireComponentTest, FindsWhatTheLookUpsFind) {
  Level& level = manager.AddComponent<Level>();
  Block& block = child.AddComponent<Block>();
  // Addresses are compared because the calls return references, and an equal but different
  // component must not pass.
  EXPECT_EQ(&manager.RequireComponent<Level>(), &level);
  EXPECT_EQ(&probe.RequireComponent<Level>(), &level);
  EXPECT_EQ(&manager.RequireComponentInChildren<Block>(), &block);
  // The Level sits on the manager itself, so the search in children starts with the object asked.
  EXPECT_EQ(&probe.RequireComponentInChildren<Level>(), &level);
  EXPECT_EQ(&child.RequireComponent<Component>(), &block) << "a base type finds the derived one";
  child.SetActive(false);
  // The child is inactive by now; the true argument is what lets the search reach it.
  EXPECT_EQ(&manager.RequireComponentInChildren<Block>(true), &block);
}

TEST_F(RequireComponentTest, AMissingComponentNamesTheObjectAndTheType) {
  // The Block exists, but on an inactive child. A plain look-up on the manager must not descend to
  // it, and the search without the flag must pass it over.
  child.AddComponent<Block>();
  child.SetActive(false);
  EXPECT_EQ(ErrorOf([&] { manager.RequireComponent<Level>(); }), "LevelManager (SceneObject) has no component Level");
  EXPECT_EQ(ErrorOf([&] { probe.RequireComponent<Block>(); }), "LevelManager (SceneObject) has no component Block");
  EXPECT_EQ(ErrorOf([&] { probe.RequireComponentInChildren<Block>(); }),
            "LevelManager (SceneObject) has no component Block on it or its active children");
  EXPECT_EQ(ErrorOf([&] { manager.RequireComponentInChildren<Level>(true); }),
            "LevelManager (SceneObject) has no component Level on it or its children");
}

TEST_F(RequireComponentTest, TheEngineLogsTheErrorWithTheAskingComponentAndGoesOn) {
  int frames = 0;
  probe.onUpdate = [&](Probe& self) {
    // Counted before the throwing call, so a count of 2 shows Update was called again after the
    // first error.
    ++frames;
    self.RequireComponent<Level>();
  };
  engine::CaptureLog log;
  engine.RunFrame();
  engine.RunFrame();
  const auto errors = log.Lines(engine::LogLevel::Error);
  // Asserted, as the lines below index the first entry.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("LevelManager (Probe)"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("LevelManager (SceneObject) has no component Level"), std::string::npos) << errors[0];
  EXPECT_EQ(frames, 2);
}

}  // namespace
