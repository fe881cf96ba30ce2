#pragma once
// Forward declaration for headers that declare `static void Describe(engine::TypeBuilder<T>&)`
// and define it in their .cpp (which includes engine/content/type_builder.h).

namespace engine {
template <typename T>
class TypeBuilder;
}  // namespace engine
