#include "engine/ui/graphic.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

void Graphic::Describe(TypeBuilder<Graphic>& type) {
  type.Field("color", &Graphic::color_).Field("raycastTarget", &Graphic::raycastTarget);
}

Color Graphic::DrawColor() const {
  return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Awake() {
  if (GetComponent<RectTransform>() == nullptr) object().AddComponent<RectTransform>();
}

}  // namespace engine::ui
