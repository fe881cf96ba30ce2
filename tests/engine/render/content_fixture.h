#pragma once
// Render cases that build scenes from content, on the shared test context
// (tests/support/test_context.h): its scratch content folder, the app's registry (and whatever a
// case adds), an engine with the Content system, and helpers to write files and load a scene.

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "tests/support/test_context.h"

namespace engine::render::testing {

class ContentFixture : public ::testing::Test {
 protected:
  // An engine with Content only (the case adds the systems it tests); `extra` registers the
  // case's own types next to the app's.
  void OpenContent(const std::function<void(TypeRegistry&)>& extra = {}) {
    root = app.ContentDir();
    std::filesystem::create_directories(root / "scenes");
    if (extra) extra(app.registry());
    engine = &app.Start({.appSystems = false});
    content = &app.content();
  }

  void Write(const std::string& file, const std::string& text) { app.Write(file, text); }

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

  ::tests::TestContext app;
  std::filesystem::path root;
  Engine* engine = nullptr;
  Content* content = nullptr;
};

}  // namespace engine::render::testing
