#pragma once
// The UI module's content types.

namespace engine {
class TypeRegistry;
}

namespace engine::ui {

// Registers the components RectTransform, Canvas, SafeArea, Graphic (abstract), Image, Text,
// Button and EventTrigger with their fields (each header lists them; the button's "onClick"
// and the trigger's pointer events are bindable events), the asset type Sprite and the enums
// CanvasScaleMode, ImageType and TextAnchor (the text alignment: "UpperLeft" ... "LowerRight").
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace engine::ui
