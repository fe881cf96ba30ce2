// Bodies, colliders and joints as content makes them, and the physics part of project.json.

#include "engine/physics/physics_types.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/content/content.h"
#include "engine/content/project_settings.h"
#include "engine/content/type_registry.h"
#include "engine/core/log.h"
#include "tests/engine/physics/physics_fixture.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// Tests here put JSON text through a real scene load, then find the built objects by name and
// check their components, the log or the reported faults. The constructor fills the registry
// before any load, because component types in the JSON are looked up there. The settings test
// skips the load and converts a ProjectSettings directly.
class PhysicsTypesTest : public PhysicsTest {
 protected:
  PhysicsTypesTest() { RegisterPhysicsTypes(registry); }
  ~PhysicsTypesTest() override {
    // root stays empty in a test that never calls LoadScene, so there is then nothing to delete.
    // This body runs before the base class destroys the engine, so the directory goes while
    // Content still exists.
    if (!root.empty()) fs::remove_all(root);
  }

  // Loads `json` as the scene "Main" of a fresh content root.
  bool LoadScene(const char* json) {
    // mkdtemp overwrites the six trailing X characters in place, so the pattern has to be a
    // writable string and holds the real directory name only after the call. Call LoadScene once
    // per test: root keeps a single path, and a second call would leave the first directory
    // behind.
    std::string pattern = (fs::temp_directory_path() / "tornado-physics-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    fs::create_directories(root / "scenes");
    // The temporary stream closes at the end of this statement, which flushes the text to disk
    // before the load below reads it.
    std::ofstream(root / "scenes" / "Main.json") << json;
    engine.AddSystem<Content>(engine, registry, root).InstallSceneLoader();
    return engine.LoadScene("Main");
  }

  TypeRegistry registry;
  fs::path root;
};

TEST_F(PhysicsTypesTest, ContentDeclaresBodiesCollidersAndJoints) {
  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
    {"name": "Zone", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 3, "excludeLayers": ["Water"]}}]},
    {"name": "Crate", "position": [0, 2, 0], "components": [
      {"type": "Rigidbody", "fields": {"mass": 2, "drag": 0.4, "constraints": "FreezeRotation"}},
      {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [1, 1, 1]}}],
     "children": [
      {"name": "Limb", "position": [1, 0.5, 0], "components": [
        {"type": "Rigidbody", "fields": {"useGravity": false, "angularDrag": 0.85}},
        {"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 1, "direction": 0}},
        {"type": "CharacterJoint", "fields": {"connectedBody": {"object": "Crate", "component": "Rigidbody"},
                                              "anchor": [-0.5, 0, 0], "swing1Limit": 30}}]}]}]})"));
  // The lookups dereference without a null check, relying on the ASSERT_TRUE above to end the test
  // if the load failed.
  SceneObject& crate = *engine.Find("Crate");
  SceneObject& limb = *engine.Find("Limb");
  Rigidbody& body = Body(crate);
  EXPECT_EQ(body.Mass(), 2.0f);
  EXPECT_EQ(body.Drag(), 0.4f);
  EXPECT_EQ(body.Constraints(), RigidbodyConstraints::FreezeRotation);
  auto* box = crate.GetComponent<BoxCollider>();
  EXPECT_EQ(box->Center(), glm::vec3(0, 0.5f, 0));
  auto* capsule = limb.GetComponent<CapsuleCollider>();
  EXPECT_EQ(capsule->Direction(), 0);
  EXPECT_TRUE(engine.Find("Zone")->GetComponent<Collider>()->IsTrigger());
  EXPECT_EQ(engine.Find("Zone")->GetComponent<Collider>()->ExcludeLayers(), std::vector<std::string>{"Water"});
  auto* joint = limb.GetComponent<CharacterJoint>();
  // Comparing addresses shows that the object and component names in the JSON resolved to the very
  // Rigidbody built on Crate, not to an equal one.
  EXPECT_EQ(joint->ConnectedBody().Get(), &body);
  EXPECT_EQ(joint->Swing1Limit(), 30.0f);
  EXPECT_FALSE(Body(limb).UseGravity());
  EXPECT_EQ(Body(limb).AngularDrag(), 0.85f);
  Seconds(2.0f);
  EXPECT_TRUE(joint->IsConnected());
  // The box reaches from 0 to 1 above the origin, and the floor's top is at -0.5 + 0.5 = 0, so the
  // crate falls from 2 and its origin ends at 0.
  EXPECT_NEAR(Y(crate), 0.0f, 0.03f) << "the box's centre sits 0.5 above the body's origin";
}

TEST_F(PhysicsTypesTest, BadValuesFromContentAreRefusedWhenEnabled) {
  // The capture has to exist before the load, since the mass and drag warnings are expected before
  // any step has run.
  CaptureLog log;
  ASSERT_TRUE(LoadScene(R"({"objects": [
    {"name": "Bad", "components": [{"type": "Rigidbody", "fields": {"mass": -1, "drag": -2}},
                                   {"type": "BoxCollider", "fields": {"size": [1, 0, 1]}}]}]})"));
  EXPECT_TRUE(log.Contains("[PHYSICS] Bad (Rigidbody) has the mass -1; using 1"));
  EXPECT_TRUE(log.Contains("[PHYSICS] Bad (Rigidbody) has the drag -2; using 0"));
  // The collider's size warning is looked for only after a step, unlike the body's.
  Step(1);
  EXPECT_TRUE(log.Contains("[PHYSICS] Bad (BoxCollider) has the size (1, 0, 1), which must be positive; using the "
                           "default"));
  // The replacement must reach the component itself, not just the log text.
  EXPECT_EQ(Body(*engine.Find("Bad")).Mass(), 1.0f);
}

// A misspelt layer fails the load (and so the content check) once, naming where it is, rather
// than being skipped with a log line for every copy of the collider.
TEST_F(PhysicsTypesTest, AnExcludedLayerTheProjectDoesNotNameFailsTheLoad) {
  CaptureLog log;
  EXPECT_FALSE(LoadScene(R"({"objects": [
    {"name": "Hole", "components": [{"type": "BoxCollider", "fields": {"excludeLayers": ["Water", "Ragdol", 3]}}]}]})"));
  std::vector<std::string> faults;
  for (const ContentFault& f : engine.GetSystem<Content>()->LastFaults()) faults.push_back(f.ToString());
  // Comparing the whole list fixes count and order: "Water" at index 0 gives no fault, and the bad
  // name at 1 does not stop the number at 2 from being reported in the same load.
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "scenes/Main.json: /objects/0/components/0/fields/excludeLayers/1: unknown layer \"Ragdol\" "
                        "(project.json names no such layer)",
                        "scenes/Main.json: /objects/0/components/0/fields/excludeLayers/2: expected a layer name, got a number",
                    }));
  // A refused scene leaves none of its objects in the engine.
  EXPECT_EQ(engine.Find("Hole"), nullptr);
}

TEST_F(PhysicsTypesTest, ProjectSettingsGiveLayersMatrixAndGravity) {
  ProjectSettings project;
  project.layers[8] = "Prop";
  // Only the pair of layer 8 with itself is switched off; the check of 8 against 0 below shows
  // that the rest of the row keeps its default.
  project.SetLayersCollide(8, 8, false);
  project.gravity = {0, -20, 0};
  const PhysicsSettings settings = PhysicsSettingsFrom(project);
  EXPECT_EQ(settings.NameToLayer("Prop"), 8);
  EXPECT_FALSE(settings.LayersCollide(8, 8));
  EXPECT_TRUE(settings.LayersCollide(8, 0));
  EXPECT_EQ(settings.gravity, glm::vec3(0, -20, 0));
}

}  // namespace
}  // namespace engine::testing
