// The SDK's shared contract: the module base's status machine, the ordered parameter map, key
// names in log lines, and the curve-driven scale.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/tween/animation_curve.h"
#include "sdk/common/base_initializer.h"
#include "sdk/common/parameter_map.h"
#include "sdk/common/tavo_module_key.h"
#include "sdk/common/transform_extensions.h"

namespace tavo_test {
namespace {

using Status = tavo::BaseInitializer::InitStatus;

class CountingModule : public tavo::BaseInitializer {
 public:
  int steps = 0;
  bool finishAtOnce = false;
  tavo::TavoModuleKey ModuleKey() const override { return tavo::TavoModuleKey::FirebaseWrapper; }
  std::vector<tavo::TavoModuleKey> ModuleDependencies() const override { return {}; }
  void Finish() { FinalizeInit(); }

 protected:
  void InitStep() override {
    ++steps;
    if (finishAtOnce) FinalizeInit();
  }
};

TEST(BaseInitializerTest, StartsOnceAndFinishesFromAnyStatus) {
  engine::Engine engine;
  auto& module = engine.CreateObject("Module").AddComponent<CountingModule>();
  int raised = 0;
  module.ModuleInitialized.Add([&](tavo::BaseInitializer& m) {
    EXPECT_EQ(&m, &module);
    EXPECT_TRUE(m.Finalized());  // the status is set before the listeners run
    ++raised;
  });
  EXPECT_EQ(module.Status(), Status::NotStarted);

  EXPECT_TRUE(module.StartInit());
  EXPECT_EQ(module.Status(), Status::Pending);
  EXPECT_FALSE(module.StartInit());  // pending: refused, no second step
  EXPECT_EQ(module.steps, 1);

  module.Finish();
  EXPECT_FALSE(module.StartInit());  // finished: refused too
  EXPECT_EQ(module.steps, 1);
  module.Finish();  // every finish raises the event; the bootstrap handles only the first
  EXPECT_EQ(raised, 2);

  // A module finished before it was started, and one that finishes inside its start call.
  auto& early = engine.CreateObject("Early").AddComponent<CountingModule>();
  early.Finish();
  EXPECT_TRUE(early.Finalized());
  EXPECT_FALSE(early.StartInit());
  EXPECT_EQ(early.steps, 0);
  auto& atOnce = engine.CreateObject("AtOnce").AddComponent<CountingModule>();
  atOnce.finishAtOnce = true;
  EXPECT_TRUE(atOnce.StartInit());
  EXPECT_TRUE(atOnce.Finalized());
}

TEST(ParameterMapTest, KeepsTheOrderOfFirstInsertion) {
  tavo::ParameterMap map{{"sessionCount", "1"}, {"sessionTime", "0"}};
  map.Set("b", "x");
  map.Set("sessionCount", "2");  // replaced in place
  std::vector<std::string> walked;
  for (const auto& [key, value] : map) walked.push_back(key + "=" + value);
  EXPECT_EQ(walked, (std::vector<std::string>{"sessionCount=2", "sessionTime=0", "b=x"}));
  ASSERT_NE(map.Find("sessionTime"), nullptr);
  EXPECT_EQ(*map.Find("sessionTime"), "0");
  EXPECT_EQ(map.Find("missing"), nullptr);
}

TEST(TavoModuleKeyTest, LogLinesPrintKeysByName) {
  EXPECT_EQ(engine::Format("[TAVO] Starting initialization for {0}", tavo::TavoModuleKey::ConsentInitializer),
            "[TAVO] Starting initialization for ConsentInitializer");
  EXPECT_EQ(engine::Format("{0} {1}", tavo::TavoModuleKey::Custom, tavo::TavoModuleKey::FacebookWrapper),
            "Custom FacebookWrapper");
  EXPECT_EQ(engine::Format("{0}", static_cast<tavo::TavoModuleKey>(42)), "42");
}

TEST(TransformExtensionsTest, ScaleWithCurveSetsAUniformScaleFromTheCurve) {
  engine::Engine engine;
  engine::Transform& t = engine.CreateObject("Panel").transform();
  const engine::AnimationCurve curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f);
  tavo::TransformExtensions::ScaleWithCurve(t, 0.25f, curve);
  EXPECT_EQ(t.LocalScale(), glm::vec3(0.5f));
  tavo::TransformExtensions::ScaleWithCurve(t, 3.0f, curve);  // clamped after the last key
  EXPECT_EQ(t.LocalScale(), glm::vec3(2.0f));
}

}  // namespace
}  // namespace tavo_test
