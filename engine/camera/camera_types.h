#pragma once
// The virtual-camera module's content types.

namespace engine {

class TypeRegistry;

// Registers the components "VirtualCamera" and "CameraBrain", and the ease names ("InOutSine",
// ...) unless the tween module registered them already.
void RegisterCameraTypes(TypeRegistry& registry);

}  // namespace engine
