#include "engine/render/world_label.h"

#include <string>

#include <fmt/format.h>

#include "engine/content/field_codec.h"
#include "engine/content/type_builder.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {
constexpr const char* kAlignmentNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                           "MiddleLeft", "MiddleCenter", "MiddleRight",
                                           "LowerLeft",  "LowerCenter",  "LowerRight"};
}  // namespace

bool FromJson(const JsonValue& json, LabelAlignment& out, std::string& error) {
  if (json.IsString()) {
    for (int i = 0; i < 9; ++i) {
      if (json.AsString() == kAlignmentNames[i]) {
        out.value = static_cast<render::TextAlignment>(i);
        return true;
      }
    }
  }
  error = fmt::format("expected an alignment ({}), got {}", fmt::join(kAlignmentNames, ", "), json.Dump());
  return false;
}

nlohmann::json ToJson(const LabelAlignment& alignment) {
  return kAlignmentNames[static_cast<int>(alignment.value)];
}

void WorldLabel::Describe(TypeBuilder<WorldLabel>& type) {
  type.Field("text", &WorldLabel::text_)
      .Field("size", &WorldLabel::size)
      .Field("color", &WorldLabel::color)
      .Field("bold", &WorldLabel::bold)
      .Field("outlineWidth", &WorldLabel::outlineWidth)
      .Field("outlineColor", &WorldLabel::outlineColor)
      .Field("alignment", &WorldLabel::alignment_)
      .Field("resolution", &WorldLabel::resolution);
}

void WorldLabel::OnEnable() {
  if (RenderSystem* system = RenderSystem::Find(engine())) system->Add(*this);
}

void WorldLabel::OnDisable() {
  if (RenderSystem* system = RenderSystem::Find(engine())) system->Remove(*this);
}

}  // namespace engine
