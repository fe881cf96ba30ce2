/*
 * Hands the UI module's enums, its asset type and its components to the registry passed in, one
 * call per type.
 */
#include "engine/ui/ui_types.h"

#include "engine/content/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace engine::ui {

void RegisterUiTypes(TypeRegistry& registry) {
  // Enums are registered under a name given as text, while the asset and component calls take the
  // type alone.
  registry.AddEnum<CanvasScaleMode>("CanvasScaleMode");
  registry.AddEnum<ImageType>("ImageType");
  registry.AddAsset<Sprite>();
  registry.AddComponent<RectTransform>();
  registry.AddComponent<Canvas>();
  registry.AddComponent<SafeArea>();
  registry.AddComponent<Graphic>();
  registry.AddComponent<Image>();
  registry.AddComponent<Text>();
  registry.AddComponent<Button>();
  registry.AddComponent<EventTrigger>();
}

}  // namespace engine::ui
