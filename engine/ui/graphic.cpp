/*
 * Ties a graphic to its object's RectTransform and computes its drawn colour. Awake adds the
 * graphic to the rectangle's list and OnDestroy takes it out again, so the list does not keep a
 * pointer to a destroyed graphic.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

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

RectTransform* Graphic::rectTransform() const { return link_.rect ? link_.rect : RectTransform::Of(object()); }

void Graphic::Awake() {
  RectTransform* rect = RectTransform::Of(object());
  if (rect == nullptr) rect = &object().AddComponent<RectTransform>();
  link_.rect = rect;
  rect->graphics_.list.push_back(this);
}

void Graphic::OnDestroy() {
  // Without a link, as when Awake never ran, there is no list entry to remove.
  if (link_.rect == nullptr) return;
  auto& list = link_.rect->graphics_.list;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  link_.rect = nullptr;
}

}  // namespace engine::ui
