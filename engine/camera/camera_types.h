#pragma once
// The virtual-camera module's content types.

namespace engine {

class TypeRegistry;

// Registers the components "VirtualCamera" and "CameraBrain" (the brain's ease names are the
// tween module's, tween_types.h).
void RegisterCameraTypes(TypeRegistry& registry);

}  // namespace engine
