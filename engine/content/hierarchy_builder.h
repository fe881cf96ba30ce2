#pragma once
// HierarchyBuilder (internal to engine/content): builds the object tree of one scene or
// template file under a nameless template holder, resolving references once the whole tree
// exists. Nothing it builds gets lifecycle calls; on faults the holder is thrown away.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/field_reader.h"

namespace engine {

class Content;
class SceneObject;
class Transform;

class HierarchyBuilder final : public FieldReader::Source {
 public:
  // `file` names the file in faults ("scenes/Main.json").
  HierarchyBuilder(Content& content, std::string file);
  ~HierarchyBuilder() override;

  // {"objects": [object, ...]}
  void BuildScene(const JsonValue& document);
  // One object at the top of the file; its name defaults to `defaultName`.
  void BuildTemplate(const JsonValue& document, std::string_view defaultName);
  // Resolves the references; the holder when there were no faults, else null.
  std::unique_ptr<SceneObject> Finish();
  const std::vector<ContentFault>& Faults() const { return reader_.Faults(); }

  // FieldReader::Source
  const TypeRegistry& Registry() const override;
  const SceneObject* Top() const override { return holder_.get(); }
  std::shared_ptr<const Template> LoadTemplate(FieldReader& reader, std::string_view contentPath) override;
  LoadedAsset LoadAsset(FieldReader& reader, std::string_view contentPath) override;
  const ProjectSettings* Project() const override;

 private:
  void BuildObject(const JsonValue& json, Transform& parent, std::string_view defaultName);
  void BuildComponent(const JsonValue& json, SceneObject& object);
  void ApplyOverride(const JsonValue& json, SceneObject& copy);
  void ApplyObjectKeys(const JsonValue& json, SceneObject& object);

  Content* content_;
  FieldReader reader_;
  std::unique_ptr<SceneObject> holder_;
};

}  // namespace engine
