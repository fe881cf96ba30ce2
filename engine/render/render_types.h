#pragma once
// The render module's content types.

namespace engine {

class TypeRegistry;

// Registers the enum "TextAnchor" (the text alignment), the assets "Material" and "Mesh" and the
// components "MeshRenderer", "Camera", "DirectionalLight", "WorldLabel" and "AnimationController".
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine
