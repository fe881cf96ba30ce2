#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {

std::vector<std::string> ChildNames(const Transform& t) {
  std::vector<std::string> names;
  for (size_t i = 0; i < t.Children().size(); ++i) names.push_back(t.Children()[i]->object().Name());
  return names;
}

// Each edit of a list while that list is walked is refused with a message, and leaves the
// hierarchy as it was; after the walk the same edit goes through.
TEST(HierarchyWalk, AnEditOfTheListBeingWalkedIsRefusedAndLeavesTheHierarchyIntact) {
  Engine engine;
  SceneObject& root = engine.CreateObject("Root");
  SceneObject& a = engine.CreateObject("A", &root.transform());
  SceneObject& b = engine.CreateObject("B", &root.transform());
  SceneObject& other = engine.CreateObject("Other");

  struct Edit {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<Edit> edits = {
      {"move a child out", [&] { b.transform().SetParent(&other.transform()); }},
      {"move an object in", [&] { other.transform().SetParent(&root.transform()); }},
      {"create a child", [&] { engine.CreateObject("New", &root.transform()); }},
      {"copy under it", [&] { engine.Instantiate(other, &root.transform()); }},
      {"reorder", [&] { b.transform().SetAsFirstSibling(); }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    std::string message;
    root.VisitHierarchy([&](SceneObject& o) {
      if (&o != &a) return;
      try {
        edit.run();
      } catch (const ScriptError& e) {
        message = e.what();
      }
    });
    EXPECT_NE(message.find("the children of Root (SceneObject) while they are being walked"), std::string::npos)
        << message;
    EXPECT_EQ(ChildNames(root.transform()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(&b.transform().Parent()->object(), &root);
  }

  // A walk of a subtree does not block the lists outside it, and after a walk edits go through.
  a.VisitHierarchy([&](SceneObject&) { other.transform().SetParent(&b.transform()); });
  EXPECT_EQ(ChildNames(b.transform()), std::vector<std::string>{"Other"});
  b.transform().SetAsFirstSibling();
  EXPECT_EQ(ChildNames(root.transform()), (std::vector<std::string>{"B", "A"}));
}

}  // namespace
}  // namespace engine
