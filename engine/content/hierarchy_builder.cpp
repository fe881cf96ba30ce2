/*
 * Turns the JSON of a scene or template into objects below a holder template, and gives the holder
 * out only when no fault was recorded. BuildScene and BuildTemplate both lead to BuildObject,
 * which makes a new object or a copy of another template, fills it and calls itself for the
 * children. The steps report to the shared reader_ and carry on where they can, so one load can
 * list many faults. The builder is also that reader's Source and passes nested templates and
 * assets on to Content. Finish comes last and once: it resolves the deferred references and moves
 * the holder out.
 */
#include "engine/content/hierarchy_builder.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/content/content.h"
#include "engine/content/field_codec.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/message_text.h"
#include "engine/core/scene_object.h"

namespace engine {

namespace {

constexpr std::string_view kObjectKeys[] = {"name",  "active",     "tag",      "layer",    "position", "rotation",
                                            "scale", "components", "children", "template", "overrides"};
constexpr std::string_view kComponentKeys[] = {"type", "enabled", "fields"};
constexpr std::string_view kOverrideKeys[] = {"object", "component", "fields"};

template <size_t N>
void CheckKeys(FieldReader& reader, const JsonValue& json, const std::string_view (&known)[N]) {
  // An unknown key is a fault but does not stop the build. The list in the message keeps the order
  // of the array: for kComponentKeys it reads "type, enabled or fields".
  for (const JsonMember& m : json.Members()) {
    if (std::find(std::begin(known), std::end(known), m.key) != std::end(known)) continue;
    FieldReader::Scope s(reader, m.key);
    std::string list;
    for (size_t i = 0; i < N; ++i) list += fmt::format("{}{}", i == 0 ? "" : (i + 1 == N ? " or " : ", "), known[i]);
    reader.Fail(fmt::format("unknown key \"{}\" (expected {})", MessageText(m.key), list));
  }
}

}  // namespace

// reader_ receives *this before the builder is fully constructed, which works because the
// FieldReader constructor only stores the address.
HierarchyBuilder::HierarchyBuilder(Content& content, std::string file)
    : content_(&content), reader_(*this, std::move(file)), holder_(content.engine().CreateTemplate("")) {}

HierarchyBuilder::~HierarchyBuilder() = default;

const TypeRegistry& HierarchyBuilder::Registry() const { return content_->Registry(); }

const ProjectSettings* HierarchyBuilder::Project() const { return &content_->Project(); }

std::shared_ptr<const Template> HierarchyBuilder::LoadTemplate(FieldReader& reader, std::string_view contentPath) {
  return content_->NestedTemplate(reader, contentPath);
}

LoadedAsset HierarchyBuilder::LoadAsset(FieldReader& reader, std::string_view contentPath) {
  return content_->NestedAsset(reader, contentPath);
}

void HierarchyBuilder::BuildScene(const JsonValue& document) {
  if (!document.IsObject()) {
    codec::FailExpected(reader_, "an object with \"objects\"", document);
    return;
  }
  // A fault in one member does not stop the others. An empty document object has no members to
  // check and gives a scene without objects.
  for (const JsonMember& m : document.Members()) {
    FieldReader::Scope s(reader_, m.key);
    if (m.key != "objects") {
      reader_.Fail(fmt::format("unknown key \"{}\" (expected objects)", MessageText(m.key)));
      continue;
    }
    if (!m.value.IsArray()) {
      codec::FailExpected(reader_, "an array of objects", m.value);
      continue;
    }
    for (size_t i = 0; i < m.value.Size(); ++i) {
      FieldReader::Scope si(reader_, i);
      BuildObject(m.value[i], holder_->transform(), "GameObject");
    }
  }
}

void HierarchyBuilder::BuildTemplate(const JsonValue& document, std::string_view defaultName) {
  BuildObject(document, holder_->transform(), defaultName);
}

std::unique_ptr<SceneObject> HierarchyBuilder::Finish() {
  // Deferred tasks can still record faults, such as a path that names no object, so they must run
  // before Failed is asked. On a fault the holder stays with the builder.
  reader_.RunDeferred();
  if (reader_.Failed()) return nullptr;
  return std::move(holder_);
}

void HierarchyBuilder::BuildObject(const JsonValue& json, Transform& parent, std::string_view defaultName) {
  if (!json.IsObject()) {
    codec::FailExpected(reader_, "an object", json);
    return;
  }
  CheckKeys(reader_, json, kObjectKeys);
  std::string name(defaultName);
  const JsonValue* nameIt = json.Find("name");
  if (nameIt != nullptr) {
    FieldReader::Scope s(reader_, "name");
    FieldCodec<std::string>::Read(reader_, *nameIt, name);
  }

  SceneObject* object = nullptr;
  const JsonValue* templateIt = json.Find("template");
  const bool isCopy = templateIt != nullptr;
  if (isCopy) {
    FieldReader::Scope s(reader_, "template");
    std::string path;
    if (!codec::ReadContentPath(reader_, *templateIt, "a template path", path)) return;
    std::shared_ptr<const Template> source = reader_.LoadTemplate(path);
    // Without an object there is nothing to attach to, so the rest of this entry, children
    // included, is skipped. The Source has already recorded the fault.
    if (!source) return;
    try {
      object = &content_->engine().Instantiate(source->Root(), &parent);
    } catch (const std::exception& e) {
      reader_.Fail(e.what());
      return;
    }
    // A copy without a "name" takes the name of its template; defaultName serves only new objects.
    object->SetName(nameIt != nullptr ? name : source->Name());
  } else {
    object = &content_->engine().CreateObject(name, &parent);
    if (json.Contains("overrides")) {
      FieldReader::Scope s(reader_, "overrides");
      reader_.Fail("overrides need a \"template\" to override");
    }
  }

  // The order matters for a copy. Its own "components" are attached before the overrides, so an
  // override can reach them, while its "children" come afterwards, so override paths are searched
  // before those exist.
  ApplyObjectKeys(json, *object);
  if (const JsonValue* it = json.Find("components")) {
    FieldReader::Scope s(reader_, "components");
    if (!it->IsArray()) {
      codec::FailExpected(reader_, "an array of components", *it);
    } else {
      for (size_t i = 0; i < it->Size(); ++i) {
        FieldReader::Scope si(reader_, i);
        BuildComponent((*it)[i], *object);
      }
    }
  }
  if (const JsonValue* it = json.Find("overrides"); isCopy && it != nullptr) {
    FieldReader::Scope s(reader_, "overrides");
    if (!it->IsArray()) {
      codec::FailExpected(reader_, "an array of overrides", *it);
    } else {
      for (size_t i = 0; i < it->Size(); ++i) {
        FieldReader::Scope si(reader_, i);
        ApplyOverride((*it)[i], *object);
      }
    }
  }
  if (const JsonValue* it = json.Find("children")) {
    FieldReader::Scope s(reader_, "children");
    if (!it->IsArray()) {
      codec::FailExpected(reader_, "an array of objects", *it);
    } else {
      for (size_t i = 0; i < it->Size(); ++i) {
        FieldReader::Scope si(reader_, i);
        BuildObject((*it)[i], object->transform(), "GameObject");
      }
    }
  }
}

// On a copy only what the content gives changes; a new object starts from the defaults anyway.
void HierarchyBuilder::ApplyObjectKeys(const JsonValue& json, SceneObject& object) {
  if (const JsonValue* it = json.Find("tag")) {
    FieldReader::Scope s(reader_, "tag");
    std::string tag;
    if (FieldCodec<std::string>::Read(reader_, *it, tag)) {
      if (content_->Project().HasTag(tag)) {
        object.SetTag(std::move(tag));
      } else {
        reader_.Fail(fmt::format("unknown tag \"{}\" (project.json names no such tag)", MessageText(tag)));
      }
    }
  }
  if (const JsonValue* it = json.Find("layer")) {
    FieldReader::Scope s(reader_, "layer");
    if (it->IsString()) {
      // A negative index means that the project has no layer of this name. A number in the JSON
      // skips this lookup and is checked only against the range 0 to kLayerCount - 1.
      const int layer = content_->Project().LayerIndex(it->AsString());
      if (layer >= 0) {
        object.SetLayer(layer);
      } else {
        reader_.Fail(fmt::format("unknown layer \"{}\" (project.json names no such layer)", MessageText(it->AsString())));
      }
    } else {
      int64_t v = 0;
      if (codec::ReadInteger(reader_, *it, 0, ProjectSettings::kLayerCount - 1, v, "a layer name or 0 to 31")) {
        object.SetLayer(static_cast<int>(v));
      }
    }
  }
  Transform& t = object.transform();
  if (const JsonValue* it = json.Find("position")) {
    FieldReader::Scope s(reader_, "position");
    // p starts from the current value and is stored only after a successful read, so a bad vector
    // leaves the transform as it was, even if the read filled part of p. Rotation and scale work
    // the same way.
    glm::vec3 p = t.LocalPosition();
    if (FieldCodec<glm::vec3>::Read(reader_, *it, p)) t.SetLocalPosition(p);
  }
  if (const JsonValue* it = json.Find("rotation")) {
    FieldReader::Scope s(reader_, "rotation");
    glm::quat q = t.LocalRotation();
    if (FieldCodec<glm::quat>::Read(reader_, *it, q)) t.SetLocalRotation(q);
  }
  if (const JsonValue* it = json.Find("scale")) {
    FieldReader::Scope s(reader_, "scale");
    glm::vec3 v = t.LocalScale();
    if (FieldCodec<glm::vec3>::Read(reader_, *it, v)) t.SetLocalScale(v);
  }
  if (const JsonValue* it = json.Find("active")) {
    FieldReader::Scope s(reader_, "active");
    bool active = true;
    if (FieldCodec<bool>::Read(reader_, *it, active)) object.SetActive(active);
  }
}

void HierarchyBuilder::BuildComponent(const JsonValue& json, SceneObject& object) {
  if (!json.IsObject()) {
    codec::FailExpected(reader_, "an object with \"type\"", json);
    return;
  }
  CheckKeys(reader_, json, kComponentKeys);
  const JsonValue* typeIt = json.Find("type");
  if (typeIt == nullptr) {
    reader_.Fail("expected a \"type\"");
    return;
  }
  const TypeInfo* info = nullptr;
  {
    // This scope ends with the block, so faults in "enabled" and "fields" are not reported under
    // "type".
    FieldReader::Scope s(reader_, "type");
    if (!typeIt->IsString()) {
      codec::FailExpected(reader_, "a type name", *typeIt);
      return;
    }
    const std::string_view name = typeIt->AsString();
    // Find can return a type of another kind, so a registered type that is no component gets a
    // message of its own below instead of "unknown type".
    info = Registry().Find(name);
    if (info == nullptr) {
      reader_.Fail(fmt::format("unknown type \"{}\"", MessageText(name)));
      return;
    }
    if (info->kind != TypeKind::Component) {
      reader_.Fail(fmt::format("{} is not a component type", name));
      return;
    }
    if (!info->makeComponent) {
      reader_.Fail(fmt::format("{} is abstract and cannot be made", name));
      return;
    }
  }
  // The component lives on the heap, so its address stays the same when the unique_ptr is moved
  // into the object below. Deferred references keep addresses of its fields and depend on that.
  std::unique_ptr<Component> component = info->makeComponent();
  if (const JsonValue* it = json.Find("enabled")) {
    FieldReader::Scope s(reader_, "enabled");
    bool enabled = true;
    if (FieldCodec<bool>::Read(reader_, *it, enabled)) component->SetEnabled(enabled);
  }
  if (const JsonValue* it = json.Find("fields")) {
    FieldReader::Scope s(reader_, "fields");
    // objectOf gives the address that the field functions of info start from. The result of
    // ReadFields can be ignored here, since reader_ keeps the faults and Finish checks them.
    ReadFields(reader_, *it, *info, info->objectOf(*component));
  }
  // Attached even after a fault: references deferred to the end of the load point into it.
  object.AttachComponent(std::move(component), *info->componentType);
}

void HierarchyBuilder::ApplyOverride(const JsonValue& json, SceneObject& copy) {
  if (!json.IsObject()) {
    codec::FailExpected(reader_, "an object with \"component\" and \"fields\"", json);
    return;
  }
  CheckKeys(reader_, json, kOverrideKeys);
  SceneObject* target = &copy;
  if (const JsonValue* it = json.Find("object")) {
    FieldReader::Scope s(reader_, "object");
    std::string path;
    if (!FieldCodec<std::string>::Read(reader_, *it, path)) return;
    // The path starts at the copy, not at the top of the file as references do. An empty one means
    // the copy itself, the same as leaving "object" out.
    Transform* found = path.empty() ? &copy.transform() : copy.transform().Find(path);
    if (found == nullptr) {
      reader_.Fail(fmt::format("no object at \"{}\" in the copy of the template", MessageText(path)));
      return;
    }
    target = &found->object();
  }
  const JsonValue* componentIt = json.Find("component");
  if (componentIt == nullptr) {
    reader_.Fail("expected a \"component\"");
    return;
  }
  Component* component = nullptr;
  {
    FieldReader::Scope s(reader_, "component");
    std::string name;
    if (!FieldCodec<std::string>::Read(reader_, *componentIt, name)) return;
    const TypeInfo* named = Registry().FindComponent(name);
    if (named == nullptr) {
      reader_.Fail(fmt::format("unknown component type \"{}\"", MessageText(name)));
      return;
    }
    for (const auto& c : target->Components()) {
      if (named->isInstance(*c)) {
        component = c.get();
        break;
      }
    }
    if (component == nullptr) {
      reader_.Fail(fmt::format("the object \"{}\" has no {} component", target->Name(), name));
      return;
    }
  }
  if (const JsonValue* it = json.Find("fields")) {
    FieldReader::Scope s(reader_, "fields");
    // The component's own type may differ from the named one it is an instance of. The field
    // descriptions and objectOf must come from the same TypeInfo, so that address and field access
    // fit together.
    const TypeInfo* actual = Registry().TypeOf(*component);
    ReadFields(reader_, *it, *actual, actual->objectOf(*component));
  }
}

}  // namespace engine
