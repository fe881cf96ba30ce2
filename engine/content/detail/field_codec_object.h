#pragma once
// The light side of field codecs: what a class's Describe needs to name the codec of each of
// its fields without compiling any JSON code.
//
// FieldCodecFor<T>::Get() is the codec object of a field type: a FieldCodecObject that reads,
// writes and remaps a T through a void pointer. The codecs of the common types (numbers, bool,
// string, glm vectors, quaternions, colours, template paths) are made once in engine_content;
// the families of types (enums, Ref<T>, std::vector, assets, BoundEvent, structs with a
// Describe) get one codec object each, parameterised by a few small functions of the type, and
// their code lives in engine_content too. A type with its own codec (a FieldCodec<T>
// specialisation or FromJson next to it, field_codec.h) gets an adapter over that codec, which
// is compiled where field_codec.h is included, once per type (ENGINE_FIELD_CODEC,
// field_codec_fwd.h).

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/fwd.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/content/bound_event.h"
#include "engine/content/enum_names.h"
#include "engine/content/field_codec_fwd.h"
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {

class FieldReader;
class JsonValue;
class Object;
class RefRemap;
class SceneObject;
class Template;
class Transform;
struct MethodInfo;
struct TypeInfo;

template <typename T>
class TypeBuilder;

// What a reference field may point at: an object, its transform, or a component on it.
template <typename U>
concept ReferenceTarget =
    std::same_as<U, SceneObject> || std::same_as<U, Transform> || std::derived_from<U, Component>;

template <typename T>
concept Describable = requires(TypeBuilder<T>& builder) { T::Describe(builder); };

// A codec met through a pointer to the field.
class FieldCodecObject {
 public:
  virtual ~FieldCodecObject() = default;
  // The JSON form, as fault messages say it: "a number", "an array of 3 numbers".
  virtual std::string Expected() const = 0;
  virtual bool Read(FieldReader& reader, const JsonValue& json, void* field) const = 0;
  // False when the type has no JSON form to write; Write is then not called.
  virtual bool CanWrite() const { return false; }
  virtual nlohmann::json Write(const void* field) const;
  // False when a value of the type holds no references to remap; Remap is then not called.
  virtual bool HoldsRefs() const { return false; }
  virtual void Remap(void* field, const RefRemap& remap) const;
};

namespace detail {

// ---- Enums ------------------------------------------------------------------------------------

struct EnumCodecParts {
  std::type_index type;
  int64_t min;
  uint64_t max;
  bool isSigned;
  int64_t (*get)(const void* field);
  void (*set)(void* field, int64_t value);
  // The value's name, when it has one; false (or null): written as a number.
  bool (*name)(const void* field, std::string& out);
};

class EnumCodec final : public FieldCodecObject {
 public:
  explicit EnumCodec(const EnumCodecParts& parts) : parts_(parts) {}
  std::string Expected() const override;
  bool Read(FieldReader& reader, const JsonValue& json, void* field) const override;
  bool CanWrite() const override { return true; }
  nlohmann::json Write(const void* field) const override;

 private:
  EnumCodecParts parts_;
};

// ---- References into the same file ----------------------------------------------------------

enum class RefKind : uint8_t { Object, Transform, Component };

// What a Ref<U> may point at, and how to reach it through a pointer to the Ref.
struct RefTargetParts {
  RefKind kind;
  std::string_view (*componentName)();  // the component type content names; Component kind only
  bool (*isA)(const Component&);        // Component kind only
  Object* (*get)(const void* ref);
  void (*set)(void* ref, Object* target);  // null target: resets
};

template <ReferenceTarget U>
RefTargetParts RefPartsOf() {
  RefTargetParts p{};
  if constexpr (std::same_as<U, SceneObject>) {
    p.kind = RefKind::Object;
  } else if constexpr (std::same_as<U, Transform>) {
    p.kind = RefKind::Transform;
  } else {
    p.kind = RefKind::Component;
    p.componentName = []() -> std::string_view { return ComponentTypeOf<U>().name; };
    if constexpr (std::is_same_v<U, Component>) {
      p.isA = [](const Component&) { return true; };
    } else {
      p.isA = [](const Component& x) { return dynamic_cast<const U*>(&x) != nullptr; };
    }
  }
  p.get = [](const void* ref) -> Object* { return static_cast<const Ref<U>*>(ref)->Get(); };
  p.set = [](void* ref, Object* target) {
    *static_cast<Ref<U>*>(ref) = Ref<U>(target != nullptr ? dynamic_cast<U*>(target) : nullptr);
  };
  return p;
}

// A Ref<U> field: resolved once the whole file is built.
class RefCodec final : public FieldCodecObject {
 public:
  explicit RefCodec(const RefTargetParts& parts) : parts_(parts) {}
  std::string Expected() const override;
  bool Read(FieldReader& reader, const JsonValue& json, void* field) const override;
  bool CanWrite() const override { return true; }
  nlohmann::json Write(const void* field) const override;
  bool HoldsRefs() const override { return true; }
  void Remap(void* field, const RefRemap& remap) const override;

 private:
  RefTargetParts parts_;
};

// A reference a binding fixes as an argument (bound_arguments.h), kept in a Ref<U>: resolved
// at once (bindings are read in deferred tasks), null taken only when `nullable`.
class FixedRefCodec final : public FieldCodecObject {
 public:
  FixedRefCodec(const RefTargetParts& parts, bool nullable) : parts_(parts), nullable_(nullable) {}
  std::string Expected() const override;
  bool Read(FieldReader& reader, const JsonValue& json, void* field) const override;
  bool CanWrite() const override { return true; }
  nlohmann::json Write(const void* field) const override;
  bool HoldsRefs() const override { return true; }
  void Remap(void* field, const RefRemap& remap) const override;

 private:
  RefTargetParts parts_;
  bool nullable_;
};

// ---- Lists -----------------------------------------------------------------------------------

struct VectorCodecParts {
  const FieldCodecObject* element;
  size_t (*size)(const void* list);
  void (*reset)(void* list, size_t size);  // cleared, then `size` default elements
  void* (*at)(void* list, size_t index);
};

class VectorCodec final : public FieldCodecObject {
 public:
  explicit VectorCodec(const VectorCodecParts& parts) : parts_(parts) {}
  std::string Expected() const override;
  bool Read(FieldReader& reader, const JsonValue& json, void* field) const override;
  bool CanWrite() const override { return parts_.element->CanWrite(); }
  nlohmann::json Write(const void* field) const override;
  bool HoldsRefs() const override { return parts_.element->HoldsRefs(); }
  void Remap(void* field, const RefRemap& remap) const override;

 private:
  VectorCodecParts parts_;
};

// ---- Assets by content path ------------------------------------------------------------------

struct AssetCodecParts {
  std::type_index type;
  void (*set)(void* field, std::shared_ptr<const void> owner, const void* asset);  // null asset: resets
};

class AssetCodec final : public FieldCodecObject {
 public:
  explicit AssetCodec(const AssetCodecParts& parts) : parts_(parts) {}
  std::string Expected() const override;
  bool Read(FieldReader& reader, const JsonValue& json, void* field) const override;

 private:
  AssetCodecParts parts_;
};

// ---- Persistent event bindings ---------------------------------------------------------------

struct EventCodecParts {
  std::type_index signature;  // typeid(void(Args...))
  std::string (*signatureText)();
  void (*clear)(void* event);
  // Binds the method's own invoker: of the event's signature, or of none (`noArguments`).
  void (*addInvoker)(void* event, Component& target, std::string method, std::shared_ptr<const void> invoker,
                     bool noArguments);
  void (*addArguments)(void* event, Component& target, std::string method,
                       std::shared_ptr<const BoundArguments> arguments);
  size_t (*count)(const void* event);
  // The binding at `index`: its target (may be null), method and fixed arguments (may be null).
  Component* (*binding)(const void* event, size_t index, const std::string*& method,
                        const BoundArguments*& arguments);
  void (*remap)(void* event, const RefRemap& remap);
};

class EventCodec final : public FieldCodecObject {
 public:
  explicit EventCodec(const EventCodecParts& parts) : parts_(parts) {}
  std::string Expected() const override;
  bool Read(FieldReader& reader, const JsonValue& json, void* field) const override;
  bool CanWrite() const override { return true; }
  nlohmann::json Write(const void* field) const override;
  bool HoldsRefs() const override { return true; }
  void Remap(void* field, const RefRemap& remap) const override;

 private:
  EventCodecParts parts_;
};

// ---- Structs with a Describe -----------------------------------------------------------------

class ValueCodec final : public FieldCodecObject {
 public:
  explicit ValueCodec(const TypeInfo& (*info)()) : info_(info) {}
  std::string Expected() const override;
  bool Read(FieldReader& reader, const JsonValue& json, void* field) const override;
  bool CanWrite() const override { return true; }
  nlohmann::json Write(const void* field) const override;
  bool HoldsRefs() const override { return true; }
  void Remap(void* field, const RefRemap& remap) const override;

 private:
  const TypeInfo& (*info_)();
};

// A type whose module gives it a codec through FromJson (field_codec.h).
template <typename T>
concept HasFromJson = requires(const nlohmann::json& j, T& v, std::string& e) {
  { FromJson(j, v, e) } -> std::convertible_to<bool>;
};
template <typename T>
concept HasFromJsonValue = requires(const JsonValue& j, T& v, std::string& e) {
  { FromJson(j, v, e) } -> std::convertible_to<bool>;
};

}  // namespace detail

// The description of a value type (a struct with a Describe), made once (type_builder.h).
template <typename T>
const TypeInfo& ValueTypeInfo();

// ---- The codec object of each built-in type ---------------------------------------------------

// Made once in engine_content.
#define ENGINE_BUILT_IN_CODEC(...) \
  template <>                      \
  struct FieldCodecFor<__VA_ARGS__> { \
    static const FieldCodecObject& Get(); \
  }
ENGINE_BUILT_IN_CODEC(bool);
ENGINE_BUILT_IN_CODEC(char);
ENGINE_BUILT_IN_CODEC(signed char);
ENGINE_BUILT_IN_CODEC(unsigned char);
ENGINE_BUILT_IN_CODEC(short);
ENGINE_BUILT_IN_CODEC(unsigned short);
ENGINE_BUILT_IN_CODEC(int);
ENGINE_BUILT_IN_CODEC(unsigned int);
ENGINE_BUILT_IN_CODEC(long);
ENGINE_BUILT_IN_CODEC(unsigned long);
ENGINE_BUILT_IN_CODEC(long long);
ENGINE_BUILT_IN_CODEC(unsigned long long);
ENGINE_BUILT_IN_CODEC(float);
ENGINE_BUILT_IN_CODEC(double);
ENGINE_BUILT_IN_CODEC(std::string);
ENGINE_BUILT_IN_CODEC(glm::vec2);
ENGINE_BUILT_IN_CODEC(glm::vec3);
ENGINE_BUILT_IN_CODEC(glm::vec4);
ENGINE_BUILT_IN_CODEC(glm::ivec2);
ENGINE_BUILT_IN_CODEC(glm::ivec3);
ENGINE_BUILT_IN_CODEC(glm::ivec4);
ENGINE_BUILT_IN_CODEC(glm::quat);
ENGINE_BUILT_IN_CODEC(Color);
ENGINE_BUILT_IN_CODEC(std::shared_ptr<const Template>);
ENGINE_BUILT_IN_CODEC(std::vector<bool>);
#undef ENGINE_BUILT_IN_CODEC

template <typename E>
  requires std::is_enum_v<E>
struct FieldCodecFor<E> {
  static constexpr bool kFamily = true;
  static const FieldCodecObject& Get() {
    using U = std::underlying_type_t<E>;
    static const detail::EnumCodec codec(detail::EnumCodecParts{
        std::type_index(typeid(E)), static_cast<int64_t>(std::numeric_limits<U>::min()),
        static_cast<uint64_t>(std::numeric_limits<U>::max()), std::is_signed_v<U>,
        [](const void* f) { return static_cast<int64_t>(*static_cast<const E*>(f)); },
        [](void* f, int64_t v) { *static_cast<E*>(f) = static_cast<E>(v); }, NameFunction()});
    return codec;
  }

 private:
  // By the name of its table (enum_names.h), else of its ToName; a value the table lacks as
  // its number.
  static bool (*NameFunction())(const void*, std::string&) {
    if constexpr (NamedEnum<E>) {
      return [](const void* f, std::string& out) {
        auto name = FindEnumName(*static_cast<const E*>(f));
        if (!name) return false;
        out = std::string(*name);
        return true;
      };
    } else if constexpr (requires(const E& v) { ToName(v); }) {
      return [](const void* f, std::string& out) {
        out = std::string(ToName(*static_cast<const E*>(f)));
        return true;
      };
    } else {
      return nullptr;
    }
  }
};

template <ReferenceTarget U>
struct FieldCodecFor<Ref<U>> {
  static constexpr bool kFamily = true;
  static const FieldCodecObject& Get() {
    static const detail::RefCodec codec(detail::RefPartsOf<U>());
    return codec;
  }
};

template <typename T, typename A>
  requires(!std::same_as<T, bool>)
struct FieldCodecFor<std::vector<T, A>> {
  static constexpr bool kFamily = true;
  static const FieldCodecObject& Get() {
    using List = std::vector<T, A>;
    static const detail::VectorCodec codec(detail::VectorCodecParts{
        &FieldCodecFor<T>::Get(), [](const void* l) { return static_cast<const List*>(l)->size(); },
        [](void* l, size_t n) {
          auto& list = *static_cast<List*>(l);
          list.clear();
          list.resize(n);
        },
        [](void* l, size_t i) -> void* { return &(*static_cast<List*>(l))[i]; }});
    return codec;
  }
};

template <typename A>
struct FieldCodecFor<std::shared_ptr<const A>> {
  static constexpr bool kFamily = true;
  static const FieldCodecObject& Get() {
    static const detail::AssetCodec codec(detail::AssetCodecParts{
        std::type_index(typeid(A)), [](void* f, std::shared_ptr<const void> owner, const void* asset) {
          auto& out = *static_cast<std::shared_ptr<const A>*>(f);
          if (asset == nullptr) {
            out.reset();
          } else {
            out = std::shared_ptr<const A>(std::move(owner), static_cast<const A*>(asset));
          }
        }});
    return codec;
  }
};

template <typename... Args>
struct FieldCodecFor<BoundEvent<Args...>> {
  static constexpr bool kFamily = true;
  using Event = BoundEvent<Args...>;
  using Invoker = typename Event::Invoker;
  static const FieldCodecObject& Get() {
    static const detail::EventCodec codec(detail::EventCodecParts{
        std::type_index(typeid(void(Args...))),
        [] { return detail::QualifiedTypeName(detail::PrettyName<void(Args...)>()); },
        [](void* e) { static_cast<Event*>(e)->ClearBindings(); },
        [](void* e, Component& target, std::string method, std::shared_ptr<const void> invoker, bool noArguments) {
          auto& event = *static_cast<Event*>(e);
          if (noArguments) {
            auto inner = std::static_pointer_cast<const std::function<void(Component&)>>(std::move(invoker));
            event.AddBinding(target, std::move(method),
                             std::make_shared<const Invoker>([inner](Component& x, Args...) { (*inner)(x); }));
          } else {
            event.AddBinding(target, std::move(method), std::static_pointer_cast<const Invoker>(std::move(invoker)));
          }
        },
        [](void* e, Component& target, std::string method, std::shared_ptr<const BoundArguments> arguments) {
          static_cast<Event*>(e)->AddBinding(target, std::move(method), std::move(arguments));
        },
        [](const void* e) { return static_cast<const Event*>(e)->Bindings().size(); },
        [](const void* e, size_t i, const std::string*& method, const BoundArguments*& arguments) -> Component* {
          const auto& b = static_cast<const Event*>(e)->Bindings()[i];
          method = &b.method;
          arguments = b.arguments.get();
          return b.target.Get();
        },
        [](void* e, const RefRemap& remap) { static_cast<Event*>(e)->RemapTargets(remap); }});
    return codec;
  }
};

template <typename T>
  requires(Describable<T> && !std::is_base_of_v<Component, T> && !detail::HasFromJson<T>)
struct FieldCodecFor<T> {
  static constexpr bool kFamily = true;
  static const FieldCodecObject& Get() {
    static const detail::ValueCodec codec(&ValueTypeInfo<T>);
    return codec;
  }
};

}  // namespace engine
