#pragma once
// The render module's content types.

namespace engine {

class TypeRegistry;

// Registers the assets "Material" (material.h) and "Mesh" (mesh.h) and the components
// "MeshRenderer", "Camera", "DirectionalLight", "WorldLabel" and "AnimationController".
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace engine
