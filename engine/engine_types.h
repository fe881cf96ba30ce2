#pragma once
// The content types of every engine module (tween, physics, audio, render, camera, UI), registered in
// the order they name each other. The app and the tests reach it through
// app::RegisterModuleTypes (app/modules.h), never by listing the modules themselves.

namespace engine {

class TypeRegistry;

void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace engine
