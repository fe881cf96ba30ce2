/*
 * Tracks where in a JSON file the load stands, collects faults with that position, and turns path
 * references into pointers once the objects exist. Scopes push and pop segments of path_, which
 * Fail stores as a JSON pointer. Defer keeps a task with a copy of the current path, and
 * RunDeferred restores each path before running its task. The tasks call the Resolve functions,
 * which look objects up in an index built on first use, so RunDeferred must come after the
 * hierarchy is complete.
 */
#include "engine/content/field_reader.h"

#include <algorithm>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/content/field_codec.h"
#include "engine/content/type_registry.h"
#include "engine/core/message_text.h"
#include "engine/core/scene_object.h"

namespace engine {

// Every object of the file by hierarchy path; the first of equal paths wins, as a walk in
// sibling order would find it.
struct FieldReader::PathIndex {
  // is_transparent, together with std::equal_to<> below, lets find take a string_view without
  // building a std::string. Both key types must hash alike, which holds because a string converts
  // to string_view first.
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, const SceneObject*, Hash, std::equal_to<>> byPath;

  // path is one buffer shared by the whole walk. From "Level", the child "Block 3" makes it
  // "Level/Block 3" for its own subtree, and the resize cuts it back to "Level" for the next
  // sibling. emplace keeps the earlier entry of a repeated path.
  void Add(const SceneObject& object, std::string& path) {
    const size_t mark = path.size();
    if (!path.empty()) path += '/';
    path += object.Name();
    byPath.emplace(path, &object);
    for (const Transform* child : object.transform().Children()) Add(child->object(), path);
    path.resize(mark);
  }
};

FieldReader::FieldReader(Source& source, std::string file) : source_(&source), file_(std::move(file)) {}

FieldReader::~FieldReader() = default;

void FieldReader::Fail(std::string message) { faults_.push_back(ContentFault{file_, Path(), std::move(message)}); }

void FieldReader::AddFaults(const std::vector<ContentFault>& faults) {
  for (const ContentFault& f : faults) faults_.push_back(f);
}

std::string FieldReader::Path() const {
  std::string out;
  for (const Segment& s : path_) {
    out += '/';
    if (s.isIndex) {
      out += std::to_string(s.index);
      continue;
    }
    // JSON pointer escapes; a key from outside is quoted short (a 16 MB key would make every
    // fault under it 16 MB).
    for (char c : MessageText(s.key)) {
      // A single pass over the characters keeps the tilde of an escape from being escaped again:
      // the key "a/b~c" gives "/a~1b~0c".
      if (c == '~') {
        out += "~0";
      } else if (c == '/') {
        out += "~1";
      } else {
        out += c;
      }
    }
  }
  return out;
}

std::string FieldReader::Describe(const JsonValue& value) {
  switch (value.GetType()) {
    case JsonValue::Type::Null: return "null";
    case JsonValue::Type::Bool: return value.AsBool() ? "true" : "false";
    case JsonValue::Type::Int:
    case JsonValue::Type::UInt:
    case JsonValue::Type::Float: return "a number";
    case JsonValue::Type::String: return "a string";
    case JsonValue::Type::Array: return "an array";
    case JsonValue::Type::Object: return "an object";
  }
  return "an unknown value";
}

// The segment views the key without copying it. The text must outlive the scope, and also
// RunDeferred if a task is deferred inside it.
FieldReader::Scope::Scope(FieldReader& reader, std::string_view key) : reader_(reader) {
  reader_.path_.push_back(Segment{key, 0, false});
}

FieldReader::Scope::Scope(FieldReader& reader, size_t index) : reader_(reader) {
  reader_.path_.push_back(Segment{{}, index, true});
}

FieldReader::Scope::~Scope() { reader_.path_.pop_back(); }

bool FieldReader::ParseReference(const JsonValue& value, bool allowComponent, ObjectReference& out,
                                 std::initializer_list<std::string_view> otherKeys) {
  const char* expected = allowComponent ? "an object path or {\"object\": path, \"component\": type}"
                                        : "an object path";
  if (value.IsString()) {
    out.object = value.AsString();
    out.component = {};
  } else if (value.IsObject()) {
    // The loop goes through the members even after a fault, so one call can report several; out
    // may then be partly filled. A missing "component" leaves out.component untouched, so callers
    // should pass a fresh ObjectReference.
    bool ok = true;
    for (const JsonMember& m : value.Members()) {
      Scope s(*this, m.key);
      if (m.key == "object" && m.value.IsString()) {
        out.object = m.value.AsString();
      } else if (m.key == "component" && allowComponent && m.value.IsString()) {
        out.component = m.value.AsString();
      } else if (m.key == "object" || (m.key == "component" && allowComponent)) {
        codec::FailExpected(*this, "a string", m.value);
        ok = false;
      } else if (std::find(otherKeys.begin(), otherKeys.end(), m.key) == otherKeys.end()) {
        Fail(fmt::format("unexpected key \"{}\" in a reference", MessageText(m.key)));
        ok = false;
      }
    }
    if (!ok) return false;
    if (!value.Contains("object")) {
      Fail(fmt::format("expected {}, got an object without \"object\"", expected));
      return false;
    }
  } else {
    codec::FailExpected(*this, expected, value);
    return false;
  }
  if (out.object.empty()) {
    Fail("expected an object path, got an empty string");
    return false;
  }
  return true;
}

void FieldReader::Defer(std::function<void(FieldReader&)> task) {
  if (!CanReferToObjects()) {
    Fail("references to objects are only allowed in scenes and templates");
    return;
  }
  // The start is taken before the path is appended. Two tasks with paths of 3 and 5 segments are
  // stored as start 0, size 3 and start 3, size 5.
  deferred_.push_back(Deferred{deferredPaths_.size(), path_.size(), std::move(task)});
  deferredPaths_.insert(deferredPaths_.end(), path_.begin(), path_.end());
}

void FieldReader::RunDeferred() {
  std::vector<Segment> saved = std::move(path_);
  // A task may defer further ones. The index, with the size read anew on each turn, reaches those
  // too, and no iterator into deferred_ can go stale.
  for (size_t i = 0; i < deferred_.size(); ++i) {
    const auto first = deferredPaths_.begin() + static_cast<std::ptrdiff_t>(deferred_[i].pathStart);
    path_.assign(first, first + static_cast<std::ptrdiff_t>(deferred_[i].pathSize));
    // Moved out first, because a Defer inside the task can reallocate deferred_ and would pull the
    // function away while it runs.
    auto task = std::move(deferred_[i].task);
    task(*this);
  }
  deferred_.clear();
  deferredPaths_.clear();
  path_ = std::move(saved);
}

const SceneObject* FieldReader::FindByPath(std::string_view path) {
  const SceneObject* top = source_->Top();
  if (top == nullptr) return nullptr;
  // The index is a snapshot, built once. Resolving before the file is complete would leave later
  // objects out of it for good. The walk starts at the children of Top, so the name of Top is no
  // part of a path.
  if (!index_) {
    index_ = std::make_unique<PathIndex>();
    std::string scratch;
    for (const Transform* child : top->transform().Children()) index_->Add(child->object(), scratch);
  }
  auto it = index_->byPath.find(path);
  return it == index_->byPath.end() ? nullptr : it->second;
}

SceneObject* FieldReader::ResolveObject(const ObjectReference& ref) {
  const SceneObject* o = FindByPath(ref.object);
  if (o == nullptr) {
    Fail(fmt::format("no object at \"{}\"", MessageText(ref.object)));
    return nullptr;
  }
  return const_cast<SceneObject*>(o);
}

Component* FieldReader::ResolveComponent(const ObjectReference& ref, std::string_view wantedName,
                                         bool (*isWanted)(const Component&)) {
  SceneObject* o = ResolveObject(ref);
  if (o == nullptr) return nullptr;
  if (ref.component.empty()) {
    for (const auto& c : o->Components()) {
      if (isWanted(*c)) return c.get();
    }
    Fail(fmt::format("the object \"{}\" has no {} component", ref.object, wantedName));
    return nullptr;
  }
  const TypeInfo* named = Registry().FindComponent(ref.component);
  if (named == nullptr) {
    Fail(fmt::format("unknown component type \"{}\"", MessageText(ref.component)));
    return nullptr;
  }
  for (const auto& c : o->Components()) {
    if (!named->isInstance(*c)) continue;
    // The first instance of the named type decides: if it is not what the field holds, that is a
    // fault and the search ends.
    if (!isWanted(*c)) {
      Fail(fmt::format("expected a {} component, {} is not one", wantedName, ref.component));
      return nullptr;
    }
    return c.get();
  }
  Fail(fmt::format("the object \"{}\" has no {} component", ref.object, ref.component));
  return nullptr;
}

const MethodInfo* FieldReader::ResolveMethod(const Component& target, std::string_view name) {
  const TypeInfo* type = Registry().TypeOf(target);
  if (type == nullptr) {
    Fail(fmt::format("the component {} is of no registered type", target.TypeName()));
    return nullptr;
  }
  const MethodInfo* method = type->FindMethod(name);
  if (method == nullptr) {
    Fail(fmt::format("no method \"{}\" in {}", MessageText(name), type->name));
    return nullptr;
  }
  return method;
}

std::shared_ptr<const Template> FieldReader::LoadTemplate(std::string_view contentPath) {
  return source_->LoadTemplate(*this, contentPath);
}

const void* FieldReader::LoadAssetAs(std::string_view contentPath, std::type_index wanted,
                                     std::string_view wantedName, std::shared_ptr<const void>& owner) {
  LoadedAsset asset = source_->LoadAsset(*this, contentPath);
  if (!asset.value) return nullptr;
  const void* p = asset.type->Upcast(asset.value.get(), wanted);
  if (p == nullptr) {
    Fail(fmt::format("expected a {} asset, {} is a {}", wantedName.empty() ? Registry().NameOf(wanted) : wantedName,
                     contentPath, asset.type->name));
    return nullptr;
  }
  // p stays valid, since moving the shared_ptr hands over ownership without moving the asset. On a
  // fault owner is left alone.
  owner = std::move(asset.value);
  return p;
}

}  // namespace engine
