#pragma once
// A fixture for tests that build scenes from content: a fresh content folder under the test
// temp directory, a registry with the render types (and whatever a test adds), an engine with
// the Content system, and helpers to write files and load a scene.

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_types.h"

namespace engine::render::testing {

class ContentFixture : public ::testing::Test {
 protected:
  // Registers the render types, then the extra ones.
  void OpenContent(const std::function<void(TypeRegistry&)>& extra = {}) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::path(::testing::TempDir()) /
           (std::string("content-") + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "scenes");
    RegisterRenderTypes(registry);
    if (extra) extra(registry);
    engine = std::make_unique<Engine>();
    content = &engine->AddSystem<Content>(*engine, registry, root);
    content->InstallSceneLoader();
  }

  void Write(const std::string& file, const std::string& text) {
    std::filesystem::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  }

  // Writes scenes/<name>.json with the objects and loads it; false when the load failed.
  bool LoadScene(const std::string& name, const std::string& objects) {
    Write("scenes/" + name + ".json", "{\"objects\": " + objects + "}");
    return engine->LoadScene(name);
  }

  SceneObject& Object(const std::string& name) {
    SceneObject* o = engine->Find(name);
    if (o == nullptr) throw std::runtime_error("no object " + name);
    return *o;
  }

  std::filesystem::path root;
  TypeRegistry registry;
  std::unique_ptr<Engine> engine;
  Content* content = nullptr;
};

}  // namespace engine::render::testing
