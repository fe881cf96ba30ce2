#include "tests/support/test_context.h"

#include <stdlib.h>

#include <fstream>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

#include "app/modules.h"
#include "engine/content/content.h"
#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/pointer_event.h"
#include "engine/input/synthetic_events.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "platform/common/services.h"

namespace tests {

namespace fs = std::filesystem;

namespace {

constexpr glm::ivec2 kScreen{540, 960};

// Throws instead of returning null, so store_ can be dereferenced without a check once the
// constructor has succeeded.
std::unique_ptr<engine::PreferenceStore> OpenStore(const fs::path& dataDir) {
  auto store = engine::PreferenceStore::Open(dataDir / "prefs.sqlite");
  if (!store) throw std::runtime_error("cannot open the preference store in " + dataDir.string());
  return store;
}

}  // namespace

TestContext::TestContext(bool registerModules) {
  std::string pattern = (fs::temp_directory_path() / "tornado-test-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters in place, so pattern holds the real path
  // afterwards. Each context gets a folder of its own, which keeps tests running at the same time
  // apart.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder in " + pattern);
  root_ = pattern;
  contentDir_ = root_ / "content";
  dataDir_ = root_ / "data";
  fs::create_directories(contentDir_ / "resources");
  fs::create_directories(dataDir_);
  platform::ResetServices();
  engine::Culture::SetCurrent(engine::Culture::Invariant());
  if (registerModules) app::RegisterModuleTypes(registry_);
  store_ = OpenStore(dataDir_);
}

TestContext::~TestContext() {
  // The engine goes first because its systems hold a plain pointer to the store. The store goes
  // next, so its database is closed before the folder is removed.
  engine_.reset();
  store_.reset();
  platform::ResetServices();
  engine::Culture::SetCurrent(engine::Culture::Invariant());
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(root_, ec);
}

void TestContext::Write(const std::string& path, std::string_view text) const {
  const fs::path file = contentDir_ / path;
  fs::create_directories(file.parent_path());
  // Binary mode keeps the bytes as given. The stream is a temporary, so the file is closed at the
  // end of this statement and can be read as soon as Write() returns.
  std::ofstream(file, std::ios::binary) << text;
}

// Works for a file or a whole folder, and a path that doesn't exist is no error.
void TestContext::Remove(const std::string& path) const { fs::remove_all(contentDir_ / path); }

void TestContext::CopyShippedContent(const std::string& path) const {
  const fs::path from = fs::path(TORNADO_SOURCE_DIR) / "content" / path;
  const fs::path to = path.empty() ? contentDir_ : contentDir_ / path;
  // A folder is created itself, but for a file just its parent is. For "scenes/Main.json" that
  // makes "scenes"; creating the full path would put a directory where the file has to go.
  fs::create_directories(fs::is_directory(from) ? to : to.parent_path());
  if (fs::is_directory(from)) {
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  } else {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  }
}

engine::Engine& TestContext::Start(const StartOptions& options) {
  // Destroys the old engine before the new one is built. The assignment below would by itself
  // construct the new engine first, and two would exist for a moment.
  engine_.reset();
  engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{options.seed, true});
  // Without content the app's systems and the scene loader are skipped too, whatever appSystems
  // says.
  if (!options.content) return *engine_;
  auto& content = engine_->AddSystem<engine::Content>(*engine_, registry_, contentDir_);
  if (fs::exists(contentDir_ / "project.json")) {
    // Each fault in the project file fails the case, but the start goes on, so one run reports
    // them all.
    for (const auto& fault : content.LoadProject()) ADD_FAILURE() << fault.ToString();
  }
  if (options.appSystems) {
    app::AddModuleSystems(app::AppContext{.engine = *engine_,
                                          .registry = registry_,
                                          .content = content,
                                          .prefs = store_.get(),
                                          .dataDirectory = dataDir_,
                                          .headless = true,
                                          .renderer = nullptr,
                                          .configureServices = options.serviceFiles});
    // The UI system comes with the app's systems, so the screen can't be set before they are
    // added.
    ui().SetScreenSize(kScreen);
    ui().SetSafeAreaInsets({});
  }
  content.InstallSceneLoader();
  return *engine_;
}

bool TestContext::LoadScene(const std::string& name) {
  // Starts with the default options; a case that needs others calls Start() before its first
  // scene.
  if (!Running()) Start();
  return engine_->LoadScene(name);
}

engine::Engine& TestContext::Restart(const StartOptions& options) {
  // The engine must release the store before it closes, and the old store must close before the
  // file is opened again. The data folder stays, so what was saved there is found by the new
  // store.
  engine_.reset();
  store_.reset();
  store_ = OpenStore(dataDir_);
  return Start(options);
}

void TestContext::Stop() { engine_.reset(); }

void TestContext::Frames(int count) {
  for (int i = 0; i < count; ++i) engine().RunFrame(engine::Time::kHeadlessFrame);
}

engine::Engine& TestContext::engine() const {
  if (engine_ == nullptr) throw std::logic_error("TestContext: no engine runs yet (call Start or LoadScene)");
  return *engine_;
}

engine::Content& TestContext::content() const { return engine::Content::Of(engine()); }

engine::ui::UiSystem& TestContext::ui() const { return engine::ui::UiSystem::Of(engine()); }

engine::Input& TestContext::input() const {
  engine::Input* input = engine().GetSystem<engine::Input>();
  // Happens when the engine was started with appSystems off and the case added no Input itself.
  if (input == nullptr) throw std::logic_error("TestContext: the engine runs without the app's systems");
  return *input;
}

void TestContext::Send(const engine::render::PlatformEvent& event) {
  // The event just waits in the queue here; the frame that follows delivers it.
  input().Push(event);
  Frames(1);
}

void TestContext::PointerDown(glm::vec2 p) { Send(engine::synthetic::PointerDown(p.x, p.y)); }
void TestContext::PointerDrag(glm::vec2 p) { Send(engine::synthetic::PointerMove(p.x, p.y)); }
void TestContext::PointerUp(glm::vec2 p) { Send(engine::synthetic::PointerUp(p.x, p.y)); }
void TestContext::Tap(glm::vec2 p) {
  PointerDown(p);
  PointerUp(p);
}
void TestContext::KeyDown(engine::render::Key key) { Send(engine::synthetic::KeyDown(key)); }
void TestContext::KeyUp(engine::render::Key key) { Send(engine::synthetic::KeyUp(key)); }
void TestContext::PressKey(engine::render::Key key) {
  KeyDown(key);
  KeyUp(key);
}

void TestContext::Press(std::string_view path) { Press(Get<engine::ui::Button>(path)); }

void TestContext::Press(engine::ui::Button& button) {
  auto* rect = button.object().GetComponent<engine::ui::RectTransform>();
  if (rect == nullptr) {
    ADD_FAILURE() << "the button on " << button.object().Name() << " has no RectTransform to press";
    // The failure above records which button it was; the throw stops the case, as there is no
    // position to press.
    throw std::runtime_error("button without RectTransform");
  }
  const auto corners = rect->GetWorldCorners();
  engine::PointerEvent down;
  down.phase = engine::PointerPhase::Down;
  // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 200) and (300,
  // 260) give (200, 230).
  down.position = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
  down.primary = true;
  engine::PointerEvent up = down;
  up.phase = engine::PointerPhase::Up;
  // Both events go straight to the UI system and not through Input, so down and up are handled
  // before the single frame, unlike Tap(), which takes two.
  ui().InjectPointer(down);
  ui().InjectPointer(up);
  Frames(1);
}

// For "Canvas/Panel/Yes" the engine looks up the root "Canvas", and the root's transform then
// resolves "Panel/Yes". A path without a slash names the root itself.
engine::SceneObject* TestContext::FindObject(std::string_view path) const {
  const size_t slash = path.find('/');
  engine::SceneObject* root = engine().Find(path.substr(0, slash));
  if (root == nullptr || slash == std::string_view::npos) return root;
  engine::Transform* found = root->transform().Find(path.substr(slash + 1));
  // An object that exists but is inactive, itself or through a parent, counts as absent, so a case
  // can't press a button on a hidden panel by its path.
  return found != nullptr && found->object().ActiveInHierarchy() ? &found->object() : nullptr;
}

engine::SceneObject& TestContext::Object(std::string_view path) const {
  engine::SceneObject* object = FindObject(path);
  if (object == nullptr) {
    ADD_FAILURE() << "no active object at " << path;
    throw std::runtime_error("no active object at " + std::string(path));
  }
  return *object;
}

// Get() dereferences its pointer right after calling this, so it must not return. Being outside
// the template, it also spares the header the gtest include.
void TestContext::MissingComponent(std::string_view path) {
  ADD_FAILURE() << "the object at " << path << " lacks the asked component";
  throw std::runtime_error("missing component at " + std::string(path));
}

std::vector<std::string> TestContext::LinesStartingWith(std::string_view prefix) const {
  std::vector<std::string> out;
  for (const std::string& line : log.Lines()) {
    if (line.starts_with(prefix)) out.push_back(line);
  }
  return out;
}

}  // namespace tests
