/*
 * Checks that copying a RuntimeState gives an empty value while the source keeps its own, and that
 * moving it hands the value over. The first test works on bare wrappers; the second reaches the
 * same copy through Engine::Instantiate, using a component whose wrappers sit beside a plain field
 * that must be copied.
 */
#include "engine/core/runtime_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {

TEST(RuntimeState, ACopyStartsEmptyAndAMoveTakesTheValue) {
  RuntimeState<std::vector<int>> state(std::vector<int>{1, 2, 3});
  RuntimeState<std::vector<int>> copy(state);
  EXPECT_TRUE(copy->empty());
  EXPECT_EQ(state->size(), 3u);  // the source keeps its own

  copy->push_back(9);
  copy = state;  // copy-assigning empties too
  EXPECT_TRUE(copy.get().empty());

  RuntimeState<std::vector<int>> moved(std::move(state));
  EXPECT_EQ(*moved, (std::vector<int>{1, 2, 3}));

  RuntimeState<std::unique_ptr<int>> owner(std::make_unique<int>(7));
  // A unique_ptr cannot be copied, so this compiles only because the wrapper's copy constructor
  // leaves the value alone and starts from an empty one.
  RuntimeState<std::unique_ptr<int>> ownerCopy(owner);
  EXPECT_EQ(*ownerCopy, nullptr);
  EXPECT_EQ(**owner, 7);
}

// Settings copy with the template; the per-copy state starts empty in each copy.
class Spinner : public Component {
 public:
  float speed = 1.0f;
  RuntimeState<std::unique_ptr<int>> cache;
  RuntimeState<std::vector<int>> visits;
  // Pushes the size from before the push, so an Awake on an empty list leaves {0}. Had the copy
  // inherited {0, 42}, its Awake would have made {0, 42, 2}.
  void Awake() override { visits->push_back(static_cast<int>(visits->size())); }
};

TEST(RuntimeState, AComponentWithRunTimeStateInTheWrapperCopiesCleanly) {
  Engine engine;
  SceneObject& original = engine.CreateObject("Spinner");
  Spinner& spinner = original.AddComponent<Spinner>();
  spinner.speed = 4.0f;
  *spinner.cache = std::make_unique<int>(3);
  spinner.visits->push_back(42);

  SceneObject& copy = engine.Instantiate(original);
  const Spinner& copied = *copy.GetComponent<Spinner>();
  EXPECT_EQ(copied.speed, 4.0f);
  EXPECT_EQ(*copied.cache, nullptr);
  EXPECT_EQ(*copied.visits, std::vector<int>{0});  // only its own Awake
  EXPECT_EQ(**spinner.cache, 3);
  EXPECT_EQ(*spinner.visits, (std::vector<int>{0, 42}));
}

}  // namespace
}  // namespace engine
