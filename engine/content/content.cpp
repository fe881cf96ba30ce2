/*
 * Turns JSON files under a root folder into templates, assets and scenes, and keeps the templates
 * and assets in a cache keyed by content path. A load goes through LoadEntry to BuildEntry, which
 * hands the parsed file to AssetBuilder or HierarchyBuilder; when that file names another, the
 * builder calls back through NestedEntry into the same cache. The loading_ stack shared by these
 * calls bounds the depth, names cycles and tells usedBy_ which file needs which. ReloadFile later
 * follows usedBy_ to renew what depended on a changed file. Scenes are built anew on each request
 * and never enter the cache.
 */
#include "engine/content/content.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <unordered_set>

#include <fmt/format.h>

#include "engine/content/field_codec.h"
#include "engine/content/hierarchy_builder.h"
#include "engine/content/json_file.h"
#include "engine/content/type_registry.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/message_text.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

// What the cache knows about one content path. Loading marks an entry whose build has not returned
// yet, which is how a cycle shows itself. Missing means there was no file, while Failed means
// there was one and faults says what was wrong with it.
struct Content::Entry {
  enum class State { Loading, Loaded, Failed, Missing };
  State state = State::Loading;
  std::shared_ptr<const Template> templ;  // set for a loaded template
  LoadedAsset asset;                      // set for a loaded asset
  std::vector<ContentFault> faults;
};

// The reader's source for files without a hierarchy: assets and project.json.
class AssetBuilder final : public FieldReader::Source {
 public:
  // `project`: what Project() gives; null while project.json is read.
  AssetBuilder(Content& content, const ProjectSettings* project) : content_(&content), project_(project) {}
  const TypeRegistry& Registry() const override { return content_->Registry(); }
  const ProjectSettings* Project() const override { return project_; }
  const SceneObject* Top() const override { return nullptr; }
  // Both nested loads go back through Content, so a file that several others name is built once
  // and shared, and cycles are seen across asset and template files alike.
  std::shared_ptr<const Template> LoadTemplate(FieldReader& reader, std::string_view contentPath) override {
    return content_->NestedTemplate(reader, contentPath);
  }
  LoadedAsset LoadAsset(FieldReader& reader, std::string_view contentPath) override {
    return content_->NestedAsset(reader, contentPath);
  }

  // {"type": "Configs", "fields": {...}}
  LoadedAsset Build(FieldReader& reader, const JsonValue& document) {
    // An unknown key does not stop the read, so one pass can also report faults in the type and
    // the fields. The Failed check at the end still discards the asset.
    for (const JsonMember& m : document.Members()) {
      if (m.key == "type" || m.key == "fields") continue;
      FieldReader::Scope s(reader, m.key);
      reader.Fail(fmt::format("unknown key \"{}\" (expected type or fields)", MessageText(m.key)));
    }
    const TypeInfo* info = nullptr;
    {
      FieldReader::Scope s(reader, "type");
      const JsonValue& type = *document.Find("type");
      if (!type.IsString()) {
        codec::FailExpected(reader, "a type name", type);
        return {};
      }
      const std::string_view name = type.AsString();
      info = Registry().Find(name);
      if (info == nullptr) {
        reader.Fail(fmt::format("unknown type \"{}\"", MessageText(name)));
        return {};
      }
      if (info->kind != TypeKind::Asset) {
        reader.Fail(fmt::format("{} is not an asset type", name));
        return {};
      }
      if (!info->makeInstance) {
        reader.Fail(fmt::format("{} is abstract and cannot be made", name));
        return {};
      }
    }
    std::shared_ptr<void> instance = info->makeInstance();
    if (const JsonValue* it = document.Find("fields")) {
      FieldReader::Scope s(reader, "fields");
      ReadFields(reader, *it, *info, instance.get());
    }
    // Deferred steps run before the check below, so a fault added by one of them also keeps the
    // half-filled instance from being returned.
    reader.RunDeferred();
    if (reader.Failed()) return {};
    return LoadedAsset{std::move(instance), info};
  }

 private:
  Content* content_;
  const ProjectSettings* project_;
};

namespace {

// A path inside the content folder: no empty, "." or ".." segments, no leading slash.
bool IsContentPath(std::string_view path) {
  // Content paths use forward slashes on every platform. A backslash is refused because Windows
  // would take it as a separator that the segment check below does not split on.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  // The bound is <= so that a trailing slash is caught: for "a/" the second round starts at 2, the
  // size, and finds an empty segment. For "a" the first round leaves start at 2, past the size of
  // 1, and the loop ends.
  while (start <= path.size()) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view segment = path.substr(start, slash - start);
    if (segment.empty() || segment == "." || segment == "..") return false;
    start = slash + 1;
  }
  return true;
}

// "ui/shop/button" gives "button"; a path without a slash is returned whole.
std::string LastSegment(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Content::Content(Engine& engine, const TypeRegistry& registry, std::filesystem::path root)
    : engine_(&engine), registry_(&registry), root_(std::move(root)) {}

Content::~Content() = default;

Content* Content::Find(const Engine& engine) { return engine.GetSystem<Content>(); }

// For callers that cannot go on without content: throws ScriptError where Find returns null.
Content& Content::Of(const Engine& engine) {
  Content* content = Find(engine);
  if (content == nullptr) throw ScriptError("[CONTENT] No content is loaded: the engine has no Content system");
  return *content;
}

// Gives up only the cache's share of the templates and assets; those still held elsewhere live on
// through their shared_ptrs.
void Content::OnShutdown() { cache_.clear(); }

void Content::Report(const std::vector<ContentFault>& faults) {
  for (const ContentFault& f : faults) log::Error("[CONTENT] " + f.ToString());
}

// ---- project.json ----------------------------------------------------------------------------

std::vector<ContentFault> Content::LoadProject() {
  // The settings are read into a local and moved to project_ only when there are no faults, so a
  // broken project.json leaves the previous settings in force.
  std::vector<ContentFault> faults;
  JsonDocument document;
  if (ReadJsonFile(root_ / "project.json", "project.json", document, faults) != JsonFileStatus::Ok) {
    lastFaults_ = faults;
    return faults;
  }
  AssetBuilder source(*this, nullptr);
  FieldReader reader(source, "project.json");
  ProjectSettings settings;
  ReadProjectSettings(reader, document.Root(), settings);
  if (reader.Failed()) {
    lastFaults_ = reader.Faults();
    return reader.Faults();
  }
  project_ = std::move(settings);
  return {};
}

// ---- The cache -------------------------------------------------------------------------------

Content::Entry& Content::LoadEntry(const std::string& contentPath) {
  // Missing and failed results are cached too, so a bad file is not read again on every use.
  // ReloadFile is what makes such a path load afresh.
  if (auto it = cache_.find(contentPath); it != cache_.end()) return *it->second;
  // The entry goes into the cache before it is built, so a nested load of the same path finds it
  // in state Loading instead of recursing forever. It is held by unique_ptr so that this reference
  // stays good while nested loads add entries to cache_.
  Entry& entry = *(cache_[contentPath] = std::make_unique<Entry>());
  BuildEntry(contentPath, entry);
  return entry;
}

void Content::BuildEntry(const std::string& contentPath, Entry& entry) {
  // The top of loading_ is the file being built now, and NestedEntry records it as the user of
  // whatever it loads. The guard pops it on every way out, early returns and exceptions included.
  loading_.push_back(contentPath);
  struct PopOnExit {
    std::vector<std::string>& loading;
    ~PopOnExit() { loading.pop_back(); }
  } popOnExit{loading_};
  const std::string file = contentPath + ".json";
  JsonDocument document;
  // A missing file is kept apart from a faulty one: a direct load of it just gives null, while a
  // nested use turns it into a fault of the file that names it.
  switch (ReadJsonFile(root_ / file, file, document, entry.faults)) {
    case JsonFileStatus::Missing: entry.state = Entry::State::Missing; return;
    case JsonFileStatus::Faulty: entry.state = Entry::State::Failed; return;
    case JsonFileStatus::Ok: break;
  }
  // An exception becomes a fault of this file. If it escaped, the entry would stay in state
  // Loading and the next use would be reported as a circular reference.
  try {
    const JsonValue& root = document.Root();
    // A top-level "type" key marks an asset; anything else, even a root that is not an object,
    // goes to the hierarchy builder.
    if (root.IsObject() && root.Contains("type")) {
      AssetBuilder builder(*this, &project_);
      FieldReader reader(builder, file);
      entry.asset = builder.Build(reader, root);
      entry.faults = reader.Faults();
    } else {
      HierarchyBuilder builder(*this, file);
      builder.BuildTemplate(root, LastSegment(contentPath));
      std::unique_ptr<SceneObject> holder = builder.Finish();
      if (holder) entry.templ = std::make_shared<const Template>(contentPath, std::move(holder));
      entry.faults = builder.Faults();
    }
  } catch (const std::exception& e) {
    entry.templ.reset();
    entry.asset = {};
    entry.faults.push_back(ContentFault{file, "", fmt::format("loading failed: {}", e.what())});
  }
  // A single fault makes the entry Failed even if a template was built, and TemplateOf and AssetOf
  // hand out nothing from such an entry.
  entry.state = entry.faults.empty() ? Entry::State::Loaded : Entry::State::Failed;
}

// Spells out the files being loaded, outermost first, ending in `last`. With a, b and c loading
// and b met again, the result is "b -> c -> b"; if `last` is not loading, the whole stack is
// shown.
std::string Content::LoadingChain(std::string_view last) const {
  constexpr size_t kShown = 4;  // at each end of a long chain
  std::string chain;
  // A cycle is named from where it starts.
  size_t first = 0;
  while (first < loading_.size() && loading_[first] != last) ++first;
  if (first == loading_.size()) first = 0;
  for (size_t i = first; i < loading_.size(); ++i) {
    // With 12 names from first = 0, names 0 to 3 are printed, then "... (4 more)". Setting i to 7
    // lets the loop's increment go on at 8, so names 8 to 11 follow. The test needs more than 8
    // names, so the two ends never overlap.
    if (loading_.size() - first > 2 * kShown && i == first + kShown) {
      chain += fmt::format("... ({} more) -> ", loading_.size() - first - 2 * kShown);
      i = loading_.size() - kShown - 1;
      continue;
    }
    chain += loading_[i] + " -> ";
  }
  return chain + std::string(last);
}

// Loads a file named by the one being read. It returns an entry only in state Loaded; otherwise it
// returns null after adding a fault to the reader, so callers need not report again.
const Content::Entry* Content::NestedEntry(FieldReader& reader, std::string_view contentPath) {
  const std::string path(contentPath);
  // Recorded before the load and whatever its outcome, so that a file which failed for want of
  // this one is found by DependentsOf once this one is mended. Building a scene puts nothing on
  // loading_, so a scene is not recorded as a user.
  if (!loading_.empty()) usedBy_[path].insert(loading_.back());
  // Only paths not yet cached count against the limit, since a cached one needs no further
  // nesting. A cycle is always cached, so it gets the circular reference message below rather than
  // this one.
  if (auto it = cache_.find(path); it == cache_.end() && loading_.size() >= kMaxNesting) {
    // Each nested load runs inside the one that places it: bound the depth before the stack is.
    reader.Fail(fmt::format("templates and assets nested deeper than {} levels: {}", kMaxNesting, LoadingChain(path)));
    return nullptr;
  }
  Entry& entry = LoadEntry(path);
  switch (entry.state) {
    // BuildEntry never leaves an entry in this state, so meeting it here means the path is still
    // being built further up the call stack.
    case Entry::State::Loading:
      reader.Fail(fmt::format("circular reference: {} contains itself ({})", path, LoadingChain(path)));
      return nullptr;
    case Entry::State::Missing:
      reader.Fail(fmt::format("no file {}.json", path));
      return nullptr;
    case Entry::State::Failed:
      // The nested file's own faults are passed up as well, so the outer file's report shows the
      // cause and not just that something inside it failed.
      reader.AddFaults(entry.faults);
      reader.Fail(fmt::format("{} failed to load", path));
      return nullptr;
    case Entry::State::Loaded: return &entry;
  }
  return nullptr;
}

std::shared_ptr<const Template> Content::NestedTemplate(FieldReader& reader, std::string_view contentPath) {
  const Entry* entry = NestedEntry(reader, contentPath);
  if (entry == nullptr) return nullptr;
  if (!entry->templ) {
    reader.Fail(fmt::format("expected a template, {} is a {} asset", contentPath, entry->asset.type->name));
    return nullptr;
  }
  return entry->templ;
}

LoadedAsset Content::NestedAsset(FieldReader& reader, std::string_view contentPath) {
  const Entry* entry = NestedEntry(reader, contentPath);
  if (entry == nullptr) return {};
  if (!entry->asset.value) {
    reader.Fail(fmt::format("expected an asset, {} is a template", contentPath));
    return {};
  }
  return entry->asset;
}

std::shared_ptr<const Template> Content::TemplateOf(const Entry& entry) {
  return entry.state == Entry::State::Loaded ? entry.templ : nullptr;
}

// Gives the asset as a pointer to the requested type, or null if it is not loaded or cannot be
// seen as that type. owner is set only along with a non-null result; the caller holds it to keep
// the object alive.
const void* Content::AssetOf(const Entry& entry, std::type_index type, std::shared_ptr<const void>& owner) {
  if (entry.state != Entry::State::Loaded || !entry.asset.value) return nullptr;
  const void* p = entry.asset.type->Upcast(entry.asset.value.get(), type);
  if (p != nullptr) owner = entry.asset.value;
  return p;
}

// ---- Templates, assets and resources -------------------------------------------------------------

std::shared_ptr<const Template> Content::LoadTemplate(std::string_view contentPath) {
  return TemplateAt(std::string(contentPath));
}

// An invalid path or a missing file gives null without a log entry. A failed file is logged on
// every call, because its faults stay in the cached entry.
std::shared_ptr<const Template> Content::TemplateAt(const std::string& contentPath) {
  if (!IsContentPath(contentPath)) return nullptr;
  const Entry& entry = LoadEntry(contentPath);
  if (entry.state == Entry::State::Failed) {
    lastFaults_ = entry.faults;
    Report(entry.faults);
  }
  return TemplateOf(entry);
}

const void* Content::AssetAt(const std::string& contentPath, std::type_index type,
                             std::shared_ptr<const void>& owner) {
  if (!IsContentPath(contentPath)) return nullptr;
  const Entry& entry = LoadEntry(contentPath);
  if (entry.state == Entry::State::Failed) {
    lastFaults_ = entry.faults;
    Report(entry.faults);
  }
  return AssetOf(entry, type, owner);
}

// Loads the .json files directly in a folder under resources, without going into subfolders:
// "ui/icons" with coin.json gives the entry "resources/ui/icons/coin". An empty argument means
// resources itself, and a folder that cannot be opened gives an empty list. The pointers point
// into the cache, so they must not be kept across a reload, which can erase entries.
std::vector<const Content::Entry*> Content::EntriesIn(std::string_view resourceFolder) {
  std::string folder = "resources";
  if (!resourceFolder.empty()) {
    if (!IsContentPath(resourceFolder)) return {};
    folder += "/" + std::string(resourceFolder);
  }
  std::error_code ec;
  std::vector<std::string> names;
  for (std::filesystem::directory_iterator it(root_ / folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    if (p.extension() == ".json" && it->is_regular_file(ec)) names.push_back(p.stem().string());
  }
  // Directory order is unspecified, so sorting makes the result the same on every machine.
  std::sort(names.begin(), names.end());  // byte order of the file names
  std::vector<const Entry*> out;
  for (const std::string& name : names) {
    const Entry& entry = LoadEntry(folder + "/" + name);
    // A faulty file is reported and left out; the rest of the folder still loads.
    if (entry.state == Entry::State::Failed) {
      lastFaults_ = entry.faults;
      Report(entry.faults);
    }
    if (entry.state == Entry::State::Loaded) out.push_back(&entry);
  }
  return out;
}

std::vector<std::shared_ptr<const Template>> Content::LoadAllTemplates(std::string_view folder) {
  return LoadAll<Template>(folder);
}

// ---- Scenes ----------------------------------------------------------------------------------

bool Content::HasScene(std::string_view name) const {
  // Looks only for the file and does not parse it. The error_code overload makes a file system
  // error count as no scene instead of throwing.
  std::error_code ec;
  return IsContentPath(name) && std::filesystem::is_regular_file(root_ / "scenes" / (std::string(name) + ".json"), ec);
}

// Builds a scene's objects under a holder that the caller owns, or returns null with the reason in
// faults. It touches neither a running scene nor the cache entry of the scene file, so CheckAll
// and ReloadFile can call it just for the faults. Templates and assets the scene names do come
// from the cache.
std::unique_ptr<SceneObject> Content::BuildScene(const std::string& name, std::vector<ContentFault>& faults) {
  const std::string file = "scenes/" + name + ".json";
  if (!IsContentPath(name)) {
    faults.push_back(ContentFault{file, "", "invalid scene name"});
    return nullptr;
  }
  JsonDocument document;
  if (ReadJsonFile(root_ / file, file, document, faults) != JsonFileStatus::Ok) return nullptr;
  try {
    HierarchyBuilder builder(*this, file);
    builder.BuildScene(document.Root());
    std::unique_ptr<SceneObject> holder = builder.Finish();
    faults = builder.Faults();
    return holder;
  } catch (const std::exception& e) {
    faults.push_back(ContentFault{file, "", fmt::format("loading failed: {}", e.what())});
    return nullptr;
  }
}

// The objects are moved into the scene only after the whole file has been built, so when there is
// no holder the scene is left untouched.
std::vector<ContentFault> Content::LoadSceneInto(Scene& scene) {
  std::vector<ContentFault> faults;
  std::unique_ptr<SceneObject> holder = BuildScene(scene.Name(), faults);
  if (!holder) {
    lastFaults_ = faults;
    return faults;
  }
  engine_->MoveIntoScene(*holder, scene);
  return {};
}

void Content::InstallSceneLoader() {
  // The loader captures this, so the Content must outlive every scene load the engine makes
  // through it.
  engine_->SetSceneLoader([this](Engine&, Scene& scene) {
    std::vector<ContentFault> faults = LoadSceneInto(scene);
    Report(faults);
    return faults.empty();
  });
}

// ---- Checking --------------------------------------------------------------------------------

std::vector<ContentFault> Content::CheckAll() {
  std::vector<ContentFault> all;
  // A fault met again (a template placed by many files) is reported once; the set keeps that
  // linear in the number of faults.
  std::unordered_set<std::string> seen;
  // Faults are compared by their full text, and the first one met keeps its place in the result.
  auto add = [&all, &seen](const std::vector<ContentFault>& faults) {
    for (const ContentFault& f : faults) {
      if (seen.insert(f.ToString()).second) all.push_back(f);
    }
  };
  const std::vector<ContentFault> projectFaults = LoadProject();
  add(projectFaults);
  // After a faulty project.json, Project() would still give the earlier settings, and checking
  // their first scene would report on the wrong name.
  if (projectFaults.empty()) {
    // The scene the game starts with must be there: a launch would fail on it otherwise.
    const std::string& first = Project().firstScene;
    if (!IsContentPath(first)) {
      add({ContentFault{"project.json", "/firstScene", fmt::format("invalid scene name \"{}\"", MessageText(first))}});
    } else if (!HasScene(first)) {
      add({ContentFault{"project.json", "/firstScene",
                        fmt::format("no scene \"{}\" (expected the file scenes/{}.json)", first, first)}});
    }
  }

  std::error_code ec;
  std::vector<std::string> files;
  for (std::filesystem::recursive_directory_iterator
           it(root_, std::filesystem::directory_options::skip_permission_denied, ec),
       end;
       !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json" && it->is_regular_file(ec)) {
      files.push_back(std::filesystem::relative(it->path(), root_, ec).generic_string());
    }
  }
  // Sorted so that the faults come out in the same order on every run and platform.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    if (file == "project.json") continue;
    // Cuts the 5 characters of ".json"; for scenes the 7 of "scenes/" go too, so
    // "scenes/level1.json" becomes "level1", the name BuildScene expects.
    const std::string contentPath = file.substr(0, file.size() - 5);
    if (contentPath.starts_with("scenes/")) {
      std::vector<ContentFault> faults;
      BuildScene(contentPath.substr(7), faults);
      add(faults);
    } else {
      // An entry already in the cache answers with the faults of its first load; its file is not
      // read again here.
      add(LoadEntry(contentPath).faults);
    }
  }
  lastFaults_ = all;
  return all;
}

// ---- Changes while the game runs -------------------------------------------------------------

std::vector<ContentFault> Content::ReloadFile(std::string_view file) {
  const std::string name(file);
  if (!IsContentPath(name) || !name.ends_with(".json") || name == "project.json") return {};
  const std::string contentPath = name.substr(0, name.size() - 5);
  // A scene is built only to find its faults and then thrown away; the running scene does not
  // change.
  if (contentPath.starts_with("scenes/")) {
    std::vector<ContentFault> faults;
    BuildScene(contentPath.substr(7), faults);
    return faults;
  }
  std::vector<ContentFault> faults = ReloadEntry(contentPath);
  // Looked up only after ReloadEntry, which may have erased the entry. An entry that had failed is
  // gone by now, so this counts as not changed in place and its dependents are renewed.
  auto reloaded = cache_.find(contentPath);
  const bool changedInPlace = reloaded != cache_.end() && reloaded->second->asset.value;
  if (faults.empty() && !changedInPlace) {
    // What placed the template holds a copy of the old one (or failed for want of it), and
    // what named it holds the old one itself. Holders of an asset need nothing: it changed in
    // place.
    for (const std::string& dependent : DependentsOf(contentPath)) {
      auto it = cache_.find(dependent);
      if (it == cache_.end()) continue;
      // Holders of an asset keep pointing at the same object, so a dependent asset has to be read
      // again into it. A dependent without an asset value is dropped and rebuilt by its next use;
      // templates already handed out stay alive with their holders.
      if (it->second->asset.value) {
        std::vector<ContentFault> more = ReloadEntry(dependent);
        faults.insert(faults.end(), more.begin(), more.end());
      } else {
        cache_.erase(it);
      }
    }
  }
  return faults;
}

// Builds the file into a separate entry and takes it over only if it loaded without faults and
// fits what the old one held. On any other outcome the old version stays in use and the returned
// faults say why.
std::vector<ContentFault> Content::ReloadEntry(const std::string& contentPath) {
  const std::string file = contentPath + ".json";
  auto cached = cache_.find(contentPath);
  Entry* old = cached == cache_.end() ? nullptr : cached->second.get();
  // While the new version builds, the old one counts as loading: a file that now places
  // itself is a cycle, not a copy of its old self.
  Entry fresh;
  const Entry::State oldState = old ? old->state : Entry::State::Missing;
  if (old != nullptr) old->state = Entry::State::Loading;
  BuildEntry(contentPath, fresh);
  // Put back at once, because the checks below need the real state and several of them leave the
  // old entry in the cache. Left as Loading, it would make every later nested use look like a
  // cycle.
  if (old != nullptr) old->state = oldState;

  if (fresh.state == Entry::State::Missing) {
    if (old == nullptr) return {};
    return {ContentFault{file, "", "the file is gone; the game goes on with what it had loaded"}};
  }
  if (fresh.state != Entry::State::Loaded) return fresh.faults;
  if (old == nullptr || old->state != Entry::State::Loaded) {
    // Never loaded, or failed before: the next use loads it.
    if (old != nullptr) cache_.erase(cached);
    return {};
  }
  // A template is replaced as a whole: the cache gets the new object, while those holding the old
  // shared_ptr keep the old template. That is why ReloadFile goes on to the dependents.
  if (old->templ) {
    if (!fresh.templ) {
      return {ContentFault{file, "", "was a template and now holds an asset; restart the game to take it"}};
    }
    *old = std::move(fresh);
    return {};
  }
  // Assigning in place needs the very same type on both sides, since assignInstance works on
  // untyped pointers. The value is tested first because a fresh template has no asset type to
  // compare.
  if (!fresh.asset.value || fresh.asset.type != old->asset.type || !old->asset.type->assignInstance) {
    const std::string now = fresh.asset.value ? fresh.asset.type->name + " asset" : std::string("template");
    return {ContentFault{file, "/type",
                         fmt::format("was a {} asset and now holds a {}; restart the game to take it",
                                     old->asset.type->name, now)}};
  }
  // Holders see assets as const; the object itself was made non-const (TypeInfo::makeInstance).
  old->asset.type->assignInstance(const_cast<void*>(old->asset.value.get()), fresh.asset.value.get());
  // Raised after the assignment, so listeners see the new values at the address they already know.
  AssetReloaded.Raise(contentPath, old->asset.value.get());
  return {};
}

// Collects direct and indirect users of a path. If b uses c and a uses b, asking for c finds b,
// then a. The path itself starts in seen, so it is never in the result, and a cycle among users
// cannot loop forever.
std::vector<std::string> Content::DependentsOf(const std::string& contentPath) const {
  std::vector<std::string> found;
  std::unordered_set<std::string> seen{contentPath};
  std::vector<std::string> pending{contentPath};
  while (!pending.empty()) {
    const std::string path = std::move(pending.back());
    pending.pop_back();
    auto it = usedBy_.find(path);
    if (it == usedBy_.end()) continue;
    for (const std::string& user : it->second) {
      if (!seen.insert(user).second) continue;
      found.push_back(user);
      pending.push_back(user);
    }
  }
  std::sort(found.begin(), found.end());  // a stable order for the faults
  return found;
}

}  // namespace engine
