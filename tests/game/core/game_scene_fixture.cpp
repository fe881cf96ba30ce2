/*
 * Builds a small playable game in a test's own content folder and drives it through frames and
 * input. The constructor copies the shipped settings and writes the templates; a test may then
 * change settings with Tune and add levels with WriteLevel before Launch writes the scene, starts
 * the engine and loads it. Launch also sets the pointers that the lookups use, so those work only
 * after it. When the test ends, TearDown fails it for any logged error unless it said that errors
 * were expected.
 */
#include "game_scene_fixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/input/input.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/player.h"

namespace game::testing {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string and no error here; Tune's parse then throws
// on it.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Test blocks: 10 m of track with a trigger over it; the start block has none, so that the
// tornado standing on it reports nothing.
constexpr const char* kBlock = R"({"name": "Block", "components": [
  {"type": "Block", "fields": {"state": "DEFAULT"}},
  {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [10, 6, 10], "center": [0, 3, 0]}}]})";
constexpr const char* kStartBlock = R"({"name": "Start", "components": [{"type": "Block"}]})";
// Kinematic and without gravity, so a prop stays where the level puts it until the game moves it.
constexpr const char* kProp = R"({"name": "Prop", "layer": "Prop", "components": [
  {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
  {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}},
  {"type": "Prop", "fields": {"_config": "assets/Configs", "_size": 0}}]})";
// The solid ground box is centred 0.5 m down and 1 m high, so its top is at y = 0. The trigger on
// the child fills the space from 0 to 2 m above it, where the tornado passes with its centre at
// 0.5 m.
constexpr const char* kHole = R"({"name": "HoleGround", "layer": "Ground", "components": [
  {"type": "BoxCollider", "fields": {"size": [3, 1, 3], "center": [0, -0.5, 0]}}], "children": [
  {"name": "Hole", "tag": "Hole", "components": [
    {"type": "Hole", "fields": {"type": "Hole"}},
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [3, 2, 3], "center": [0, 1, 0]}}]}]})";
// A bare object with no components: the star tests need something to move, not something to see.
constexpr const char* kStar = R"({"name": "Star", "scale": [0.02, 0.02, 0.02]})";
// The final block: the tornado stops 4 m into it, the wall rises 6 m further on.
constexpr const char* kEnd = R"({"name": "End", "components": [
  {"type": "EndBlock", "fields": {"state": "END", "_wallStackParent": "End/Wall", "_tornadoParent": "End/Stop",
    "_stackColors": ["#ff4040ff", "#40ff40ff", "#4040ffff"], "_defaultMaterial": "assets/Test/Wall",
    "_config": "assets/Configs", "_blockTemplate": "templates/Test/WallBlock"}},
  {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [10, 6, 10], "center": [0, 3, 0]}}],
 "children": [{"name": "Stop", "position": [0, 0.5, 0]}, {"name": "Wall", "position": [0, 0, 6]}]})";
// Paths inside a template start with the name of its own root, here "WallBlock/Label". Renaming
// the root means changing these fields as well.
constexpr const char* kWallBlock = R"({"name": "WallBlock", "components": [
  {"type": "MeshRenderer", "fields": {"mesh": "Box", "material": "assets/Test/Wall"}},
  {"type": "EndWallStackBlock", "fields": {"_textTemplate": "templates/Test/Label", "_textParent": "WallBlock/Label"}}],
 "children": [{"name": "Label", "position": [0, 0.5, -0.5]}]})";
constexpr const char* kLabel = R"({"name": "Label", "components": [{"type": "WorldLabel"}]})";

// The scene around the level: the game manager first, as in the shipped scene.
constexpr const char* kScene = R"({"objects": [
{"name": "GameManager", "components": [{"type": "GameManager", "fields": {
  "levelManager": "LevelManager", "player": "Tornado", "tornado": "Tornado",
  "_gameConfig": "assets/Configs", "_camera": "Main Camera", "_canvas": "Canvas", "_cameraSetup": "Cameras",
  "_collectedPropsParent": "Collected", "_starTemplate": "templates/Test/Star", "_starTarget": "StarTarget",
  "_currencyText": "Canvas/Money", "_currencyIconTransform": "Canvas/Icon"}}]},
{"name": "LevelManager", "components": [{"type": "LevelManager", "fields": {
  "levels": LEVELS,
  "onBlockEnter": [{"object": "GameManager", "component": "GameManager", "method": "onStateChange"}],
  "onCollectObject": [{"object": "GameManager", "component": "GameManager", "method": "onCollect"}],
  "onConsumedObject": [{"object": "GameManager", "component": "GameManager", "method": "onConsume"}],
  "onSuckedObject": [{"object": "GameManager", "component": "GameManager", "method": "onSuck"}]}}]},
{"name": "Tornado", "tag": "Player", "layer": "Tornado", "position": [0, 0.5, 0], "components": [
  {"type": "Rigidbody", "fields": {"mass": 1, "useGravity": false}},
  {"type": "SphereCollider", "fields": {"radius": 0.5}},
  {"type": "Player", "fields": {"controller": "Controller", "rBody": "Tornado", "xLimit": 4}},
  {"type": "Tornado", "fields": {"_rangeCollider": "Tornado/Range", "_top": "Tornado/Top", "_player": "Tornado"}}],
 "children": [
  {"name": "Range", "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 1.5}}]},
  {"name": "Top", "position": [0, 3, 0]}]},
{"name": "Controller", "components": [{"type": "BasicController", "fields": {"positioner": "Canvas/Positioner"}}]},
{"name": "Main Camera", "position": [0, 8, -10], "rotation": [30, 0, 0], "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
{"name": "Cameras", "components": [{"type": "CameraSetup", "fields": {
  "_inGameCameras": ["Cameras/Stage 0", "Cameras/Stage 1", "Cameras/Stage 2", "Cameras/Stage 3", "Cameras/Stage 4"],
  "_endGameCamera": "Cameras/End", "_stairFollowCamera": "Cameras/Stair", "_failCamera": "Cameras/Fail",
  "_resultCamera": "Cameras/Result"}}],
 "children": [
  {"name": "Stage 0", "components": [{"type": "VirtualCamera", "fields": {"follow": "Tornado"}}]},
  {"name": "Stage 1", "active": false, "components": [{"type": "VirtualCamera", "fields": {"follow": "Tornado"}}]},
  {"name": "Stage 2", "active": false, "components": [{"type": "VirtualCamera", "fields": {"follow": "Tornado"}}]},
  {"name": "Stage 3", "active": false, "components": [{"type": "VirtualCamera", "fields": {"follow": "Tornado"}}]},
  {"name": "Stage 4", "active": false, "components": [{"type": "VirtualCamera", "fields": {"follow": "Tornado"}}]},
  {"name": "End", "active": false, "components": [{"type": "VirtualCamera"}]},
  {"name": "Stair", "active": false, "components": [{"type": "VirtualCamera"}]},
  {"name": "Fail", "active": false, "components": [{"type": "VirtualCamera"}]},
  {"name": "Result", "active": false, "components": [{"type": "VirtualCamera"}]}]},
{"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
  {"name": "Money", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "0"}}]},
  {"name": "Icon", "components": [{"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-150, -150]}}]},
  {"name": "Positioner", "components": [{"type": "RectTransform"}]}]},
{"name": "Collected"},
{"name": "StarTarget"}
]})";

}  // namespace

// Runs before the engine starts, so the files are in place when the scene is loaded. The templates
// are written under "templates/Test", and the scene and levels refer to them by path without the
// ".json".
GameSceneTest::GameSceneTest() {
  app.CopyShippedContent("project.json");
  app.CopyShippedContent("assets/Configs.json");
  app.CopyShippedContent("assets/ui");
  // The iterator does not go into subfolders, and the check skips the folders themselves, so just
  // the files directly in "resources" are copied.
  for (const auto& entry : fs::directory_iterator(fs::path(TORNADO_SOURCE_DIR) / "content" / "resources")) {
    if (entry.is_regular_file()) app.CopyShippedContent("resources/" + entry.path().filename().string());
  }
  Write("templates/Test/Block.json", kBlock);
  Write("templates/Test/Start.json", kStartBlock);
  Write("templates/Test/Prop.json", kProp);
  Write("templates/Test/Hole.json", kHole);
  Write("templates/Test/Star.json", kStar);
  Write("templates/Test/End.json", kEnd);
  Write("templates/Test/WallBlock.json", kWallBlock);
  Write("templates/Test/Label.json", kLabel);
  // The end block and its wall blocks both name this material, so it has to exist for the wall to
  // be built.
  Write("assets/Test/Wall.json", R"({"type": "Material", "fields": {"color": [1, 1, 1, 1]}})");
}

void GameSceneTest::TearDown() {
  if (!expectErrors) {
    // Comparing the whole list with an empty one makes a failure print the error lines themselves.
    EXPECT_EQ(log.Lines(engine::LogLevel::Error), std::vector<std::string>{});
  }
}

void GameSceneTest::Write(const std::string& path, const std::string& text) { app.Write(path, text); }

// Changes the test's copy of the settings, never the shipped file. It reads back what is there, so
// a second call adds to the first. Call it before Launch, which is when the game loads.
void GameSceneTest::Tune(const std::string& fields) {
  const fs::path file = app.ContentDir() / "assets" / "Configs.json";
  // The arguments are: no callback, exceptions on, comments allowed. The shipped file may hold
  // comments, while the `fields` text parsed next must be plain JSON.
  nlohmann::json asset = nlohmann::json::parse(Slurp(file), nullptr, true, /*ignore_comments=*/true);
  const nlohmann::json changes = nlohmann::json::parse(fields);
  // Replaces just the named settings; the others keep their shipped values. For example,
  // {"PropCountForGrowth": 2} leaves the speeds and sizes as they were.
  for (const auto& [key, value] : changes.items()) asset["fields"][key] = value;
  app.Write("assets/Configs.json", asset.dump(1));
}

void GameSceneTest::WriteLevel(const std::string& name, const std::string& children) {
  // `name` serves as both the file name and the name of the root object. `children` is pasted in
  // as it stands, so it must be a complete JSON array, brackets included.
  Write("templates/Test/" + name + ".json",
        R"({"name": ")" + name + R"(", "components": [{"type": "Level"}], "children": )" + children + "}");
}

// Call this once, after the settings and levels are written. The levels are given by the names
// used with WriteLevel and keep their order in the level manager's list.
void GameSceneTest::Launch(const std::vector<std::string>& levels) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& level : levels) list.push_back("templates/Test/" + level);
  std::string scene = kScene;
  // Puts the list in place of the six letters of the placeholder. The search is case-sensitive, so
  // the "levels" key before it does not match.
  scene.replace(scene.find("LEVELS"), 6, list.dump());
  Write("scenes/Main.json", scene);

  engine = &app.Start();
  content = &app.content();
  input = &app.input();
  // Throws, since every later step of a test needs the scene; gtest then reports the test as
  // failed.
  if (!app.LoadScene("Main")) throw std::runtime_error("the test scene does not load");
}

void GameSceneTest::Frames(int count) { app.Frames(count); }

// Rounds up to whole frames, so 0.51 s runs 31 of them. The small amount taken off keeps a product
// that lands a hair above a whole number from costing an extra frame: 1.6 s is 96 frames, not 97.
void GameSceneTest::Seconds(double seconds) { Frames(static_cast<int>(std::ceil(seconds * 60.0 - 1e-6))); }

// The pointer stays down until Release, which lifts it at the same point, so the two together
// never make a drag.
void GameSceneTest::Press() { app.PointerDown({270, 480}); }

void GameSceneTest::Release() { app.PointerUp({270, 480}); }

void GameSceneTest::PressKey(int key) { app.PressKey(static_cast<engine::Key>(key)); }

// Returns null when no such object exists; the tests rely on this to wait for dialogs to appear
// and go.
engine::SceneObject* GameSceneTest::Find(const std::string& name) const { return engine->Find(name); }

engine::SceneObject& GameSceneTest::Tornado() const { return *engine->Find("Tornado"); }

// Goes through the game's single instance, which is there once Launch has loaded the scene. The
// other lookups search by name on each call, so they keep no pointer that could go stale.
GameManager& GameSceneTest::Manager() const { return *GameManager::instance; }

LevelManager& GameSceneTest::Levels() const { return *engine->Find("LevelManager")->GetComponent<LevelManager>(); }

Player& GameSceneTest::PlayerOf() const { return *Tornado().GetComponent<Player>(); }

}  // namespace game::testing
