#pragma once
// Content: the game's JSON content under one root folder, turned into scenes, templates and
// assets through the type registry. It is an engine system (engine.AddSystem<Content>(...)),
// so game code reaches it with Content::Of(engine) or through Resources (resources.h).
//
// Layout of the root:
//   project.json                    ProjectSettings (project_settings.h)
//   scenes/<Name>.json              {"objects": [object, ...]}: what engine.LoadScene("<Name>") builds
//   templates/.../<Name>.json       one object (with children): a template
//   assets/.../<Name>.json          {"type": "Configs", "fields": {...}}: an asset
//   resources/...                   templates and assets loadable by path: Load<T>("LevelStartDialog")
//
// An object:
//   {"name": "Player", "active": true, "tag": "Player", "layer": "Default",
//    "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Player", "enabled": true, "fields": {"speedZ": 6}}],
//    "children": [object, ...]}
// A copy of a template, with its name, placement and activity overridden, field overrides on
// its components (the object path is relative to the copy; absent for the copy itself), and
// optionally further components and children:
//   {"template": "templates/Props/Car", "name": "Car 1", "position": [2, 0, 40],
//    "overrides": [{"object": "Body", "component": "Prop", "fields": {"size": 2}}]}
//
// Every key but "name" is optional; a field content leaves out keeps its C++ default. Objects
// and components are referenced by hierarchy path from the top of their file; templates and
// assets by content path without extension ("templates/Props/Car", "assets/Configs").
//
// A fault (bad JSON, unknown type, field or key, a reference that does not resolve, a value of
// the wrong type, a missing file) fails the whole load, leaves nothing behind and is reported
// as "<file>: <json path>: <what was expected>". Loaded templates and assets are cached for the
// life of the Content; files are read once.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/content/content_fault.h"
#include "engine/content/field_reader.h"
#include "engine/content/project_settings.h"
#include "engine/content/template.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace engine {

class Scene;
class TypeRegistry;

class Content final : public EngineSystem {
 public:
  // How deep templates placed in templates (and assets naming assets) may nest.
  static constexpr size_t kMaxNesting = 64;

  // `registry` must outlive the Content. Nothing is read until asked for.
  Content(Engine& engine, const TypeRegistry& registry, std::filesystem::path root);
  ~Content() override;
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  // The engine's Content system: null when none was added / throws ScriptError when none.
  static Content* Find(const Engine& engine);
  static Content& Of(const Engine& engine);

  const std::filesystem::path& Root() const { return root_; }
  const TypeRegistry& Registry() const { return *registry_; }
  Engine& engine() const { return *engine_; }

  // ---- project.json ----------------------------------------------------------------------------
  // Reads project.json; on faults the settings stay as they were. Until it is read, Project()
  // holds the defaults.
  std::vector<ContentFault> LoadProject();
  const ProjectSettings& Project() const { return project_; }

  // ---- Scenes ----------------------------------------------------------------------------------
  // Makes this Content the engine's scene loader: engine.LoadScene("Main") and LoadSceneAsync
  // build "scenes/Main.json"; faults are logged as errors and the load fails with an empty scene.
  void InstallSceneLoader();
  // Builds "scenes/<scene.Name()>.json" into the scene, one of the engine's (the scene loader
  // is handed it by Engine::LoadScene). The objects get their Awake and OnEnable once the whole
  // scene is built and every reference resolved; on faults nothing is added. Faults are
  // returned, not logged.
  std::vector<ContentFault> LoadSceneInto(Scene& scene);
  bool HasScene(std::string_view name) const;

  // ---- Templates and assets by content path ----------------------------------------------------
  // "templates/Props/Car", "assets/Configs", "resources/LevelStartDialog" (no extension).
  // Null when there is no such file or it holds something else; faults in the file are logged.
  std::shared_ptr<const Template> LoadTemplate(std::string_view contentPath);
  // The asset if it is a T (or derives from T, registered with Base<T>()).
  template <typename T>
  std::shared_ptr<const T> LoadAsset(std::string_view contentPath);

  // ---- Resources (the folder resources/) -------------------------------------------------------
  // A template (T = Template) or an asset by path without extension: "LevelStartDialog",
  // "TavoConfigs/AppConfiguration". Null when absent or of another type, with nothing logged;
  // faults in the file itself are logged.
  template <typename T>
  std::shared_ptr<const T> Load(std::string_view resourcePath);
  // Every template directly in the folder ("Initializers"), in the byte order of the file names;
  // files holding assets are skipped, files with faults are logged and skipped.
  std::vector<std::shared_ptr<const Template>> LoadAllTemplates(std::string_view folder);
  // Every template (T = Template) or every asset that is a T, directly in the folder.
  template <typename T>
  std::vector<std::shared_ptr<const T>> LoadAll(std::string_view folder);

  // ---- Checking --------------------------------------------------------------------------------
  // Loads project.json and every scene, template and asset under the root (nothing enters a
  // scene) and returns every fault found, each once, in file order.
  std::vector<ContentFault> CheckAll();
  // The faults of the last load that failed through this Content's own calls.
  const std::vector<ContentFault>& LastFaults() const { return lastFaults_; }

  // ---- Changes while the game runs (content_watcher.h calls this) ------------------------------
  // Takes the new contents of a changed file ("assets/Configs.json", relative to the root):
  //   - an asset already loaded is read anew into the same object, so every holder sees the
  //     new values at once, and AssetReloaded is raised with it;
  //   - a template is read anew, for the next load that names it (the next scene load); every
  //     template that places it leaves the cache, to be built anew at its next use, and loaded
  //     assets that name it are read anew as above;
  //   - a scene is checked (it is read afresh at every load anyway);
  //   - a file not loaded yet is checked, project.json and other files are left alone.
  // A file that fails to load (or is gone, or changed its kind or type) changes nothing: the
  // game goes on with what it had, and the faults are returned, each naming file and JSON path.
  std::vector<ContentFault> ReloadFile(std::string_view file);
  // Raised after an asset was read anew in place: its content path ("assets/Configs") and the
  // object, the one Load and LoadAsset hand out.
  Event<const std::string&, const void*> AssetReloaded;

  // EngineSystem: the cached templates go with the scenes, before the engine itself.
  void OnShutdown() override;

 private:
  friend class HierarchyBuilder;
  friend class AssetBuilder;

  struct Entry;
  // The cache entry of a content path, loading it on first use.
  Entry& LoadEntry(const std::string& contentPath);
  // Reads and builds the file of a content path into `entry`.
  void BuildEntry(const std::string& contentPath, Entry& entry);
  // ReloadFile for one template or asset, without its dependents.
  std::vector<ContentFault> ReloadEntry(const std::string& contentPath);
  // Every cached path that places or names `contentPath`, directly or through others.
  std::vector<std::string> DependentsOf(const std::string& contentPath) const;
  // For fields: the template or asset at a path, with faults put on the reader.
  std::shared_ptr<const Template> NestedTemplate(FieldReader& reader, std::string_view contentPath);
  LoadedAsset NestedAsset(FieldReader& reader, std::string_view contentPath);
  const Entry* NestedEntry(FieldReader& reader, std::string_view contentPath);
  // The chain of loads from the outermost to `last`, for faults: "a -> b -> c", shortened in
  // the middle when long.
  std::string LoadingChain(std::string_view last) const;

  // The untyped forms of the public calls; `silent`: no log for a missing file.
  std::shared_ptr<const Template> TemplateAt(const std::string& contentPath);
  const void* AssetAt(const std::string& contentPath, std::type_index type, std::shared_ptr<const void>& owner);
  std::vector<const Entry*> EntriesIn(std::string_view resourceFolder);
  static const void* AssetOf(const Entry& entry, std::type_index type, std::shared_ptr<const void>& owner);
  static std::shared_ptr<const Template> TemplateOf(const Entry& entry);
  void Report(const std::vector<ContentFault>& faults);
  // Builds a scene file under a fresh holder; null with faults on failure.
  std::unique_ptr<SceneObject> BuildScene(const std::string& name, std::vector<ContentFault>& faults);

  Engine* engine_;
  const TypeRegistry* registry_;
  std::filesystem::path root_;
  ProjectSettings project_;
  std::unordered_map<std::string, std::unique_ptr<Entry>> cache_;
  // The content paths being loaded, outermost first: a template placed in a template loads
  // inside the outer one's load. Bounds the nesting and names chains in faults.
  std::vector<std::string> loading_;
  // For each content path, the paths whose loads placed or named it (one level).
  std::unordered_map<std::string, std::unordered_set<std::string>> usedBy_;
  std::vector<ContentFault> lastFaults_;
};

template <typename T>
std::shared_ptr<const T> Content::LoadAsset(std::string_view contentPath) {
  std::shared_ptr<const void> owner;
  const void* p = AssetAt(std::string(contentPath), std::type_index(typeid(T)), owner);
  return p ? std::shared_ptr<const T>(owner, static_cast<const T*>(p)) : nullptr;
}

template <typename T>
std::shared_ptr<const T> Content::Load(std::string_view resourcePath) {
  const std::string path = "resources/" + std::string(resourcePath);
  if constexpr (std::is_same_v<T, Template>) {
    return TemplateAt(path);
  } else {
    return LoadAsset<T>(path);
  }
}

template <typename T>
std::vector<std::shared_ptr<const T>> Content::LoadAll(std::string_view folder) {
  std::vector<std::shared_ptr<const T>> out;
  for (const Entry* entry : EntriesIn(folder)) {
    if constexpr (std::is_same_v<T, Template>) {
      if (auto t = TemplateOf(*entry)) out.push_back(std::move(t));
    } else {
      std::shared_ptr<const void> owner;
      if (const void* p = AssetOf(*entry, std::type_index(typeid(T)), owner)) {
        out.push_back(std::shared_ptr<const T>(owner, static_cast<const T*>(p)));
      }
    }
  }
  return out;
}

}  // namespace engine
