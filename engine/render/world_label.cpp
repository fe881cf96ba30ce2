/*
 * Publishes the label's content fields by name and ties its life in the render system to its
 * enabled state: OnEnable adds it, OnDisable removes it.
 */
#include "engine/render/world_label.h"

#include "engine/content/type_builder.h"
#include "engine/render/render_system.h"

namespace engine {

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
  // An engine with no render system leaves the label unregistered, which is not an error.
  if (RenderSystem* system = RenderSystem::Find(engine())) system->Add(*this);
}

void WorldLabel::OnDisable() {
  if (RenderSystem* system = RenderSystem::Find(engine())) system->Remove(*this);
}

}  // namespace engine
