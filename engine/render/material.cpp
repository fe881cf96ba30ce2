/*
 * Exposes the private colour to content files as "color".
 */
#include "engine/render/material.h"

#include "engine/content/type_builder.h"

namespace engine {

void Material::Describe(TypeBuilder<Material>& type) { type.Field("color", &Material::color_); }

}  // namespace engine
