#pragma once
// The tween module's content types: the ease names ("Linear", "InOutSine", ...) that ease
// fields of every module read (docs/content-reference.md lists them).

namespace engine {

class TypeRegistry;

void RegisterTweenTypes(TypeRegistry& registry);

}  // namespace engine
