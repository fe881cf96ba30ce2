/*
 * Registers the Ease enum with the type registry under the name "Ease".
 */
#include "engine/tween/tween_types.h"

#include "engine/content/type_registry.h"
#include "engine/tween/ease.h"

namespace engine {

void RegisterTweenTypes(TypeRegistry& registry) { registry.AddEnum<Ease>("Ease"); }

}  // namespace engine
