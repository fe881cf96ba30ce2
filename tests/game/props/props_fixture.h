#pragma once
// A small headless world for the props tests, on the shared test context
// (tests/support/test_context.h): the app's systems on scratch content (the project's own
// project.json, a tuning asset the test may change before first use), and builders for props,
// a tornado and a level chain that records reports.
//
//   Configure(R"("PropFloatDuration": 0.1)");   // before anything loads the tuning
//   Prop& prop = MakeProp("Crate", {0, 0.5f, 2});
//   Tornado& tornado = MakeTornado({0, 0.5f, 0});
//   Steps(5);                                    // five 0.02 s frames: one physics step each

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/core/level.h"
#include "game/core/level_manager.h"
#include "game/props/prop.h"
#include "game/props/tornado.h"
#include "tests/support/test_context.h"

namespace props_test {

using namespace game;

// The tuning every test starts from; Configure adds or replaces fields.
inline constexpr std::string_view kBaseTuning = R"(
  "FloatAcceleration": 10, "InwardsSpeed": 1, "UpwardsSpeed": 1, "TopLinearSpeed": 5,
  "SizeStageCount": 5, "PropFloatDuration": 0.5, "PropFadeoutDuration": 0.25,
  "PropFadeOutCurve": {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                                {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]},
  "WallStackSize": [10, 1, 2], "WallStackFallInterval": 0.1, "WallStackBounceDuration": 0.2,
  "WallStackPunchStrength": [0.1, 0.1, 0.1], "WallStackFallEaseMethod": "Linear",
  "MultiplierIncrease": 0.2)";

class PropsTest : public ::testing::Test {
 protected:
  PropsTest() {
    app_.CopyShippedContent("project.json");
    Configure("");
    engine_ = &app_.Start({.seed = 7});
    physics_ = engine_->GetSystem<engine::PhysicsWorld>();
    EXPECT_NE(physics_, nullptr);
  }

  // Rewrites the tuning asset with the base values plus `fields` (a JSON object's inside);
  // only before the first template that names it is loaded.
  void Configure(std::string_view fields) {
    nlohmann::json tuning = nlohmann::json::parse("{" + std::string(kBaseTuning) + "}");
    if (!fields.empty()) tuning.update(nlohmann::json::parse("{" + std::string(fields) + "}"));
    Write("assets/Configs.json", nlohmann::json{{"type", "Configs"}, {"fields", tuning}}.dump());
  }
  void Write(const std::string& path, std::string_view text) { app_.Write(path, text); }
  // Writes a template and makes a copy; content caches templates by path, so each call writes
  // a file of its own.
  engine::SceneObject& Instantiate(const std::string& name, const std::string& json) {
    const std::string path = "templates/Test/" + name + std::to_string(++templates_);
    Write(path + ".json", json);
    auto tmpl = engine::Content::Of(*engine_).LoadTemplate(path);
    if (!tmpl) throw std::runtime_error("template " + path + " did not load");
    return tmpl->Instantiate();
  }

  // A box prop of size class `size` with a body (kinematic, as props rest on the track).
  Prop& MakeProp(const std::string& name, const glm::vec3& position, int size = 0,
                 const glm::vec3& box = glm::vec3(1.0f), bool kinematic = true) {
    const std::string json = "{\"name\": \"" + name + "\", \"components\": [" +
                             "{\"type\": \"BoxCollider\", \"fields\": {\"size\": [" + Vec(box) + "]}}," +
                             "{\"type\": \"Rigidbody\", \"fields\": {\"isKinematic\": " +
                             (kinematic ? "true" : "false") + "}}," +
                             "{\"type\": \"Prop\", \"fields\": {\"_config\": \"assets/Configs\", \"_size\": " +
                             std::to_string(size) + "}}]}";
    engine::SceneObject& object = Instantiate(name, json);
    object.transform().SetPosition(position);
    return *object.GetComponent<Prop>();
  }

  // `count` copies of one box prop template, not yet placed; inactive (as consumed props are)
  // when `hidden`.
  std::vector<engine::Ref<Prop>> MakeProps(int count, int size = 0, bool hidden = true) {
    std::vector<engine::Ref<Prop>> props;
    if (count <= 0) return props;
    Prop& first = MakeProp("Many", glm::vec3(0.0f), size);
    const engine::SceneObject& source = first.object();
    props.emplace_back(&first);
    for (int i = 1; i < count; ++i) props.emplace_back(engine_->Instantiate(source).GetComponent<Prop>());
    if (hidden) {
      for (auto& prop : props) prop->object().SetActive(false);
    }
    return props;
  }

  // A tornado body (kinematic, no gravity) with a range trigger of `range` radius and a Top
  // `topHeight` above its base.
  Tornado& MakeTornado(const glm::vec3& position, float range = 2.0f, float topHeight = 4.0f) {
    const std::string json = R"({"name": "Tornado", "tag": "Player", "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
        {"type": "SphereCollider", "fields": {"radius": 0.5}},
        {"type": "Tornado", "fields": {"_rangeCollider": {"object": "Tornado/Range", "component": "SphereCollider"},
                                       "_top": "Tornado/Top"}}],
      "children": [
        {"name": "Range", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": )" +
                             std::to_string(range) + R"(}}]},
        {"name": "Top", "position": [0, )" + std::to_string(topHeight) + R"(, 0]}]})";
    engine::SceneObject& object = Instantiate("Tornado", json);
    object.transform().SetPosition(position);
    return *object.GetComponent<Tornado>();
  }

  // A level manager and a level that props can report through; reports are recorded.
  struct Reports {
    std::vector<std::string> sucked;
    std::vector<std::string> consumed;
    std::vector<std::string> collected;
  };
  void Own(CollectableObject& item) {
    if (!level_) {
      engine::SceneObject& managerObject = engine_->CreateObject("LevelManager");
      manager_ = &managerObject.AddComponent<LevelManager>();
      level_ = &engine_->CreateObject("Level", &managerObject.transform()).AddComponent<Level>();
      level_->owner = manager_;
      manager_->onSuckedObject.Add([this](Prop& p) { reports.sucked.push_back(p.object().Name()); });
      manager_->onConsumedObject.Add([this](Prop& p) { reports.consumed.push_back(p.object().Name()); });
      manager_->onCollectObject.Add([this](CollectableObject& c) { reports.collected.push_back(c.object().Name()); });
    }
    item.owner = level_;
  }

  void Steps(int count) {
    for (int i = 0; i < count; ++i) engine_->RunFrame(engine::Time::kFixedDeltaTime);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_->RunFrame();
  }

  static std::string Vec(const glm::vec3& v) {
    return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
  }

  engine::Engine& engine() { return *engine_; }
  engine::PhysicsWorld& physics() { return *physics_; }

  tests::TestContext app_;  // its log keeps the console quiet; tests capture what they check
  engine::Engine* engine_ = nullptr;
  engine::PhysicsWorld* physics_ = nullptr;
  LevelManager* manager_ = nullptr;
  Level* level_ = nullptr;
  Reports reports;

 private:
  int templates_ = 0;
};

}  // namespace props_test
