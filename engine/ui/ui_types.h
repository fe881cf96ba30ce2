#pragma once
// The UI module's content types.

namespace engine {
class TypeRegistry;
}

namespace engine::ui {

// Registers the enums CanvasScaleMode and ImageType, the asset type Sprite and the components
// RectTransform, Canvas, SafeArea, Graphic (abstract), Image, Text, Button and EventTrigger
// (their fields and events: docs/content-reference.md). Text's alignment reads the render
// module's "TextAnchor".
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace engine::ui
