#pragma once
// TypeBuilder<T>: how a class tells the content registry its fields and bindable methods.
//
// A class describes itself in a static member (so that private fields can be named):
//
//   class Player : public engine::Component {
//    public:
//     static void Describe(engine::TypeBuilder<Player>& t) {
//       t.Field("speedZ", &Player::speedZ).Field("_drag", &Player::_drag).Method("onStop", &Player::onStop);
//     }
//     float speedZ = 5.0f;   // the C++ initialiser is the default content leaves in place
//     ...
//   };
//
// and a module registers it: registry.AddComponent<Player>() (see type_registry.h). A derived
// class calls t.Base<Parent>() first: the parent's Describe then adds its fields and methods,
// and content that asks for a Parent finds the derived class too.
//
// A plain struct with a Describe (and no Component base) is a value type: a field of that type
// reads a JSON object of its fields; lists of them work too.

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/content/bound_arguments.h"
#include "engine/content/detail/field_codec_object.h"
#include "engine/content/type_builder_fwd.h"
#include "engine/content/type_info.h"
#include "engine/core/component.h"

namespace engine {

namespace detail {
// A field read, written and remapped by `codec` at the place `access` gives in an object of
// the described type (field_codec_object.cpp).
FieldInfo MakeField(std::string_view name, std::function<void*(void*)> access, const FieldCodecObject& codec);
// A field described on a base, made to take a pointer to the derived type.
FieldInfo AdjustField(FieldInfo field, void* (*toBase)(void*));

template <typename T>
std::string QualifiedNameOf() {
  return QualifiedTypeName(PrettyName<T>());
}
template <typename... P>
std::string SignatureText() {
  return QualifiedTypeName(PrettyName<void(P...)>());
}
template <typename... P>
std::vector<TypeNameInfo> TypeNames() {
  return {TypeNameInfo{std::type_index(typeid(P)), QualifiedNameOf<std::remove_cvref_t<P>>()}...};
}
template <typename F>
struct EventArguments {
  static constexpr bool kIsEvent = false;
  static std::vector<TypeNameInfo> Get() { return {}; }
};
template <typename... Args>
struct EventArguments<BoundEvent<Args...>> {
  static constexpr bool kIsEvent = true;
  static std::vector<TypeNameInfo> Get() { return TypeNames<Args...>(); }
};
}  // namespace detail

template <typename T>
const TypeInfo& ValueTypeInfo();

namespace detail {
// The value type a field of type F reads (F itself, or the element of a list); void for none.
template <typename F>
struct ValueTypeOf {
  using Type = void;
};
template <typename F>
  requires(Describable<F> && !std::is_base_of_v<Component, F> && !HasFromJson<F>)
struct ValueTypeOf<F> {
  using Type = F;
};
template <typename F>
struct ValueTypeOf<std::vector<F>> : ValueTypeOf<F> {};
}  // namespace detail

template <typename T>
class TypeBuilder {
 public:
  // `installRemap`: keep ComponentTypeOf<T>().remapRefs in step with the fields (the registry's
  // builders do; builders that only collect a base's description do not).
  explicit TypeBuilder(TypeInfo& info, bool installRemap = false) : info_(&info), installRemap_(installRemap) {}

  const TypeInfo& Info() const { return *info_; }

  // A field: `member` may belong to T or to one of its bases.
  template <typename C, typename F>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Field(std::string_view name, F C::*member) {
    return Field(name, member, FieldCodecFor<F>::Get());
  }
  // A field read and written by `codec` (which must handle an F) in place of F's own codec: a
  // string that must name a layer, say (layer_name_codec.h).
  template <typename C, typename F>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Field(std::string_view name, F C::*member, const FieldCodecObject& codec) {
    FieldInfo f = detail::MakeField(
        name, [member](void* object) -> void* { return &(static_cast<T*>(object)->*member); }, codec);
    f.type = std::type_index(typeid(F));
    f.isEvent = detail::EventArguments<F>::kIsEvent;
    f.eventArguments = detail::EventArguments<F>::Get();
    if constexpr (!std::is_void_v<typename detail::ValueTypeOf<F>::Type>) {
      f.valueType = [] { return &ValueTypeInfo<typename detail::ValueTypeOf<F>::Type>(); };
    }
    info_->fields.push_back(std::move(f));
    InstallRemap();
    return *this;
  }

  // A method content can bind a BoundEvent to; it takes the event's arguments, or none, or
  // arguments the binding fixes ("args", bound_event.h) when content can give its parameters.
  template <typename C, typename R, typename... P>
    requires(std::is_base_of_v<C, T> && std::is_base_of_v<Component, C>)
  TypeBuilder& Method(std::string_view name, R (C::*method)(P...)) {
    auto call = [method](Component& c, P... args) { (static_cast<C&>(c).*method)(std::forward<P>(args)...); };
    return AddMethod<P...>(name, std::make_shared<const std::function<void(Component&, P...)>>(std::move(call)));
  }
  template <typename C, typename R, typename... P>
    requires(std::is_base_of_v<C, T> && std::is_base_of_v<Component, C>)
  TypeBuilder& Method(std::string_view name, R (C::*method)(P...) const) {
    auto call = [method](Component& c, P... args) { (static_cast<const C&>(c).*method)(std::forward<P>(args)...); };
    return AddMethod<P...>(name, std::make_shared<const std::function<void(Component&, P...)>>(std::move(call)));
  }

  // T derives from B: B's Describe (when it has one) adds B's fields, methods and bases here,
  // and content asking for a B accepts a T.
  template <typename B>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>)
  TypeBuilder& Base() {
    info_->bases.push_back(BaseInfo{std::type_index(typeid(B)), [](const void* p) -> const void* {
                                      return static_cast<const B*>(static_cast<const T*>(p));
                                    }});
    if constexpr (Describable<B>) {
      TypeInfo base;
      TypeBuilder<B> builder(base);
      B::Describe(builder);
      for (const BaseInfo& grand : base.bases) {
        auto up = grand.upcast;
        info_->bases.push_back(BaseInfo{grand.type, [up](const void* p) -> const void* {
                                          return up(static_cast<const B*>(static_cast<const T*>(p)));
                                        }});
      }
      for (FieldInfo& f : base.fields) info_->fields.push_back(Adjusted<B>(std::move(f)));
      for (MethodInfo& m : base.methods) info_->methods.push_back(std::move(m));
      InstallRemap();
    }
    return *this;
  }

 private:
  template <typename... P>
  TypeBuilder& AddMethod(std::string_view name, std::shared_ptr<const std::function<void(Component&, P...)>> invoker) {
    MethodInfo m;
    m.name = std::string(name);
    m.signature = std::type_index(typeid(void(P...)));
    m.signatureText = detail::SignatureText<P...>();
    m.parameters = detail::TypeNames<P...>();
    if constexpr ((detail::Fixable<P> && ...)) {
      m.bindArguments = detail::MakeArgumentBinder<P...>(m.name, invoker);
      m.argumentForms = {detail::FixedParameter<P>::Codec().Expected()...};
    }
    m.invoker = std::move(invoker);
    info_->methods.push_back(std::move(m));
    return *this;
  }

  // A field described on base B, made to take a pointer to T.
  template <typename B>
  static FieldInfo Adjusted(FieldInfo f) {
    return detail::AdjustField(std::move(f), [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); });
  }

  // Copies of T made by Engine::Instantiate get their references remapped through the fields.
  void InstallRemap() {
    if constexpr (std::is_base_of_v<Component, T>) {
      if (!installRemap_) return;
      std::vector<std::function<void(void*, const RefRemap&)>> remaps;
      for (const FieldInfo& f : info_->fields) {
        if (f.remap) remaps.push_back(f.remap);
      }
      if (remaps.empty()) return;
      ComponentTypeOf<T>().remapRefs = [remaps = std::move(remaps)](Component& copy, const RefRemap& remap) {
        void* object = static_cast<T*>(&copy);
        for (const auto& fn : remaps) fn(object, remap);
      };
    }
  }

  TypeInfo* info_;
  bool installRemap_;
};

// The description of a value type (a struct with a Describe), made once.
template <typename T>
const TypeInfo& ValueTypeInfo() {
  static const TypeInfo info = [] {
    TypeInfo i;
    i.kind = TypeKind::Value;
    i.qualifiedName = detail::QualifiedNameOf<T>();
    i.name = detail::ShortTypeName(i.qualifiedName);
    i.type = std::type_index(typeid(T));
    if constexpr (std::is_default_constructible_v<T>) {
      i.makeInstance = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    }
    TypeBuilder<T> builder(i);
    T::Describe(builder);
    return i;
  }();
  return info;
}

}  // namespace engine
