/*
 * Reads and writes layer names held as strings, singly or in a list. The single-name codec checks
 * the JSON type, then the name against the reader's project settings, and assigns the field only
 * when both pass. The list codec hands its elements to that same codec.
 */
#include "engine/content/layer_name_codec.h"

#include <fmt/format.h>

#include "engine/content/field_codec.h"
#include "engine/content/project_settings.h"
#include "engine/core/message_text.h"

namespace engine {

namespace {

class LayerName final : public FieldCodecObject {
 public:
  std::string Expected() const override { return "a layer name"; }
  bool Read(FieldReader& reader, const JsonValue& json, void* field) const override {
    if (!json.IsString()) {
      codec::FailExpected(reader, Expected(), json);
      return false;
    }
    const ProjectSettings* project = reader.Project();
    // LayerIndex gives -1 for an empty name too, so "" is refused here; when the reader has no
    // project settings, any string is accepted.
    if (project != nullptr && project->LayerIndex(json.AsString()) < 0) {
      reader.Fail(fmt::format("unknown layer \"{}\" (project.json names no such layer)", MessageText(json.AsString())));
      return false;
    }
    *static_cast<std::string*>(field) = json.AsString();
    return true;
  }
  bool CanWrite() const override { return true; }
  nlohmann::json Write(const void* field) const override { return *static_cast<const std::string*>(field); }
};

using Names = std::vector<std::string>;

}  // namespace

const FieldCodecObject& LayerNameCodec() {
  static const LayerName codec;
  return codec;
}

const FieldCodecObject& LayerNamesCodec() {
  static const detail::VectorCodec codec(detail::VectorCodecParts{
      &LayerNameCodec(), [](const void* l) { return static_cast<const Names*>(l)->size(); },
      [](void* l, size_t size) {
        auto& list = *static_cast<Names*>(l);
        // Clearing first drops the list's earlier names, so each slot is empty before its element
        // is read.
        list.clear();
        list.resize(size);
      },
      [](void* l, size_t i) -> void* { return &(*static_cast<Names*>(l))[i]; }});
  return codec;
}

}  // namespace engine
