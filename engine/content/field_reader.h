#pragma once
// FieldReader: what a field codec sees while a content file loads. It keeps the JSON path of
// the value being read (for fault messages), collects the file's faults, defers references to
// objects of the same file until the whole file is built, and loads the templates and assets
// that fields name by content path.
//
// A codec reports a bad value with Fail("expected ..., got ...") and returns false; the load
// goes on to find further faults and fails at the end, leaving nothing behind.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/content/content_fault.h"
#include "engine/content/json_value.h"

namespace engine {

class Component;
struct ProjectSettings;
class SceneObject;
class Template;
class TypeRegistry;
struct MethodInfo;
struct TypeInfo;

// A reference written in content to an object of the same file: a hierarchy path from the
// file's top ("Level/Block 3"), and optionally a component type name ("Block"). Both point
// into the JSON being loaded.
struct ObjectReference {
  std::string_view object;
  std::string_view component;  // empty: the first component of the type the field holds
};

// An asset as the content cache holds it: the value and its registered type.
struct LoadedAsset {
  std::shared_ptr<const void> value;
  const TypeInfo* type = nullptr;
};

class FieldReader {
 public:
  // The load a reader belongs to.
  class Source {
   public:
    virtual ~Source() = default;
    virtual const TypeRegistry& Registry() const = 0;
    // The objects that hierarchy paths start from; null when the file has none (an asset).
    virtual const SceneObject* Top() const = 0;
    // The template or asset at a content path ("templates/Props/Car"); on a fault it calls
    // reader.Fail and returns null.
    virtual std::shared_ptr<const Template> LoadTemplate(FieldReader& reader, std::string_view contentPath) = 0;
    virtual LoadedAsset LoadAsset(FieldReader& reader, std::string_view contentPath) = 0;
    // The project's layers and tags that names in the file must match; null while project.json
    // itself is read.
    virtual const ProjectSettings* Project() const = 0;
  };

  FieldReader(Source& source, std::string file);
  FieldReader(const FieldReader&) = delete;
  FieldReader& operator=(const FieldReader&) = delete;
  ~FieldReader();

  const std::string& File() const { return file_; }
  const TypeRegistry& Registry() const { return source_->Registry(); }
  // See Source::Project.
  const ProjectSettings* Project() const { return source_->Project(); }

  // ---- Faults -----------------------------------------------------------------------------
  // Records a fault at the current JSON path.
  void Fail(std::string message);
  // Records faults found elsewhere (a template this file uses).
  void AddFaults(const std::vector<ContentFault>& faults);
  bool Failed() const { return !faults_.empty(); }
  const std::vector<ContentFault>& Faults() const { return faults_; }
  // The JSON pointer of the value being read: "/objects/2/components/0/fields/speedZ".
  std::string Path() const;
  // How a fault message names a JSON value: "a string", "a number", "an array", "null", ...
  static std::string Describe(const JsonValue& value);

  // Makes the value under a key or an index the current one while it lives.
  class Scope {
   public:
    Scope(FieldReader& reader, std::string_view key);
    Scope(FieldReader& reader, size_t index);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    FieldReader& reader_;
  };

  // Reads `value` into `out` through FieldCodec<T> (field_codec.h); false on a fault, and
  // `out` may then hold part of the value.
  template <typename T>
  bool Read(const JsonValue& value, T& out);

  // ---- References within the file ---------------------------------------------------------
  // True when the file has a hierarchy that references can point into.
  bool CanReferToObjects() const { return source_->Top() != nullptr; }
  // Parses a reference: "Level/Block 3" or {"object": "Level/Block 3", "component": "Block"}
  // ("component" only when allowComponent; the keys `otherKeys` are left to the caller).
  bool ParseReference(const JsonValue& value, bool allowComponent, ObjectReference& out,
                      std::initializer_list<std::string_view> otherKeys = {});
  // Runs `task` once the whole file is built, with the current JSON path restored. Tasks run
  // in the order they were deferred; the JSON values being read live until then. In a file
  // without hierarchy it fails instead.
  void Defer(std::function<void(FieldReader&)> task);
  // Inside a deferred task: the object at the reference's path, or null after a fault.
  SceneObject* ResolveObject(const ObjectReference& ref);
  // Inside a deferred task: the component the reference names that is also a `wantedName`
  // (isWanted tells); null after a fault.
  Component* ResolveComponent(const ObjectReference& ref, std::string_view wantedName,
                              bool (*isWanted)(const Component&));
  // A registered method of the component's type, or null after a fault.
  const MethodInfo* ResolveMethod(const Component& target, std::string_view name);
  // Runs the deferred tasks (the loader calls it once the file is built).
  void RunDeferred();

  // ---- Templates and assets by content path -------------------------------------------------
  std::shared_ptr<const Template> LoadTemplate(std::string_view contentPath);
  // The asset at the path if it is an A (or derives from A); null after a fault.
  template <typename A>
  std::shared_ptr<const A> LoadAsset(std::string_view contentPath);
  // Untyped form: the asset upcast to `wanted`, or null after a fault.
  const void* LoadAssetAs(std::string_view contentPath, std::type_index wanted, std::string_view wantedName,
                          std::shared_ptr<const void>& owner);

 private:
  struct Segment {
    std::string_view key;
    size_t index = 0;
    bool isIndex = false;
  };
  struct Deferred {
    size_t pathStart = 0;  // in deferredPaths_
    size_t pathSize = 0;
    std::function<void(FieldReader&)> task;
  };
  const SceneObject* FindByPath(std::string_view path);

  Source* source_;
  std::string file_;
  std::vector<Segment> path_;
  std::vector<ContentFault> faults_;
  std::vector<Deferred> deferred_;
  std::vector<Segment> deferredPaths_;  // the paths of all deferred tasks, one after another
  struct PathIndex;
  std::unique_ptr<PathIndex> index_;  // hierarchy paths, built on the first resolution
};

template <typename A>
std::shared_ptr<const A> FieldReader::LoadAsset(std::string_view contentPath) {
  std::shared_ptr<const void> owner;
  const void* p = LoadAssetAs(contentPath, std::type_index(typeid(A)), {}, owner);
  if (p == nullptr) return nullptr;
  return std::shared_ptr<const A>(owner, static_cast<const A*>(p));
}

}  // namespace engine
