#pragma once
// A small scene for the living props tests, on the shared test context: the shipped content
// (prop templates, tuning, layers), a ground slab on layer "Ground" and a game manager that
// serves GameManager::Config() without running a game (it is disabled before its start).
//
//   LivingScene scene;
//   People& person = scene.Place<People>("templates/Props/Person", {0, 0, 0});
//   scene.app.Frames(30);

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "game/core/game_manager.h"
#include "game/core/level.h"
#include "game/core/level_manager.h"
#include "game/props/collectable_object.h"
#include "tests/support/test_context.h"

namespace living_test {

inline constexpr const char* kScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "GameManager", "fields": {"_gameConfig": "assets/Configs"}}]},
  {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "scale": [60, 1, 60],
   "components": [{"type": "BoxCollider"}]}]})";

// A tornado body with a range trigger of radius 2 and its Top 4 above its base.
inline constexpr const char* kTornado = R"({"name": "Tornado", "tag": "Player", "layer": "Tornado", "components": [
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
    {"type": "SphereCollider", "fields": {"radius": 0.5}},
    {"type": "Tornado", "fields": {"_rangeCollider": {"object": "Tornado/Range", "component": "SphereCollider"},
                                   "_top": "Tornado/Top"}}],
  "children": [{"name": "Range", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 2}}]},
               {"name": "Top", "position": [0, 4, 0]}]})";

struct LivingScene {
  // Each {name, value} replaces a number of the shipped tuning.
  explicit LivingScene(std::initializer_list<std::pair<std::string, std::string>> tuning = {}) {
    app.CopyShippedContent();
    std::string text = ReadShipped("assets/Configs.json");
    for (const auto& [name, value] : tuning) {
      text = std::regex_replace(text, std::regex("\"" + name + "\": [-0-9.]+"), "\"" + name + "\": " + value);
    }
    app.Write("assets/Configs.json", text);
    app.Write("scenes/Living.json", kScene);
    app.Write("templates/Test/Tornado.json", kTornado);
    EXPECT_TRUE(app.LoadScene("Living"));
    app.Get<game::GameManager>("Game").SetEnabled(false);
  }

  engine::SceneObject& Copy(const std::string& path, const glm::vec3& position, float yaw = 0.0f) {
    auto made = app.content().LoadTemplate(path);
    if (!made) throw std::runtime_error("no template " + path);
    const glm::quat rotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    return app.engine().Instantiate(made->Root(), position, rotation);
  }
  template <typename T>
  T& Place(const std::string& path, const glm::vec3& position, float yaw = 0.0f) {
    T* found = Copy(path, position, yaw).GetComponent<T>();
    if (found == nullptr) throw std::runtime_error(path + " has no such component");
    return *found;
  }

  // Makes `item` belong to a level (of a level manager nothing listens to), as the track's
  // props do; a prop of no level is gone after its fade-out.
  void Own(game::CollectableObject& item) {
    if (level == nullptr) {
      engine::SceneObject& manager = app.engine().CreateObject("LevelManager");
      level = &app.engine().CreateObject("Level", &manager.transform()).AddComponent<game::Level>();
      level->owner = &manager.AddComponent<game::LevelManager>();
    }
    item.owner = level;
  }

  static std::string ReadShipped(const std::string& path);

  tests::TestContext app;
  game::Level* level = nullptr;
};

inline std::string LivingScene::ReadShipped(const std::string& path) {
  std::ifstream in(std::string(TORNADO_SOURCE_DIR) + "/content/" + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace living_test
