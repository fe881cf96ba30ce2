#pragma once
// The fixed arguments of a content binding ("args": ["pop"], bound_event.h): how each kind of
// parameter is kept and passed, and the binder TypeBuilder::Method installs for methods whose
// parameters content can give. Reading and writing go through the codec objects of the
// parameter types (detail/field_codec_object.h), compiled once in engine_content.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/content/bound_event.h"
#include "engine/content/detail/field_codec_object.h"

namespace engine::detail {

// Values content writes directly: strings, numbers, bools and enums.
template <typename V>
concept FixedValue = std::same_as<V, bool> || std::same_as<V, std::string> || std::floating_point<V> ||
                     std::is_enum_v<V> || (std::integral<V> && !std::same_as<V, char>);

// A parameter type P content can give, or none (the primary template is left undefined).
template <typename P>
struct FixedParameter;

// By value or by const reference (a non-const reference would write into the binding).
template <typename P>
  requires(FixedValue<std::remove_cvref_t<P>> &&
           (!std::is_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>))
struct FixedParameter<P> {
  using Stored = std::remove_cvref_t<P>;
  static const FieldCodecObject& Codec() { return FieldCodecFor<Stored>::Get(); }
  static const Stored& Pass(const Stored& v) { return v; }
};

// Object references, kept as Refs so that a binding never holds a dangling pointer: Ref<U> and
// U* take null, U& does not (and a dead target throws ScriptError when the binding is called).
template <ReferenceTarget U, bool kNullable>
struct FixedReference {
  using Stored = Ref<U>;
  static const FieldCodecObject& Codec() {
    static const FixedRefCodec codec(RefPartsOf<U>(), kNullable);
    return codec;
  }
};

template <ReferenceTarget U>
struct FixedParameter<Ref<U>> : FixedReference<U, true> {
  static const Ref<U>& Pass(const Ref<U>& v) { return v; }
};
template <ReferenceTarget U>
struct FixedParameter<const Ref<U>&> : FixedParameter<Ref<U>> {};
template <ReferenceTarget U>
struct FixedParameter<U*> : FixedReference<U, true> {
  static U* Pass(const Ref<U>& v) { return v.Get(); }
};
template <ReferenceTarget U>
struct FixedParameter<const U*> : FixedParameter<U*> {};
template <ReferenceTarget U>
struct FixedParameter<U&> : FixedReference<U, false> {
  static U& Pass(const Ref<U>& v) { return *v; }
};
template <ReferenceTarget U>
struct FixedParameter<const U&> : FixedParameter<U&> {};

template <typename P>
concept Fixable = requires { typename FixedParameter<P>::Stored; };

template <typename T>
struct IsRef : std::false_type {};
template <typename U>
struct IsRef<Ref<U>> : std::true_type {};

template <typename... P>
class FixedArguments final : public BoundArguments {
 public:
  using Invoker = std::function<void(Component&, P...)>;
  using Values = std::tuple<typename FixedParameter<P>::Stored...>;
  static constexpr bool kHoldsReferences = (IsRef<typename FixedParameter<P>::Stored>::value || ...);

  FixedArguments(std::shared_ptr<const Invoker> invoke, Values values)
      : invoke_(std::move(invoke)), values_(std::move(values)) {}

  void Call(Component& target) const override { CallWith(target, std::index_sequence_for<P...>{}); }

  std::shared_ptr<const BoundArguments> Remapped(const RefRemap& remap) const override {
    if constexpr (kHoldsReferences) {
      auto copy = std::make_shared<FixedArguments>(invoke_, values_);
      copy->RemapAll(remap, std::index_sequence_for<P...>{});
      return copy;
    } else {
      return nullptr;
    }
  }

 private:
  size_t Count() const override { return sizeof...(P); }
  const FieldCodecObject& CodecAt(size_t index) const override {
    static const std::array<const FieldCodecObject*, sizeof...(P)> codecs{&FixedParameter<P>::Codec()...};
    return *codecs[index];
  }
  const void* ValueAt(size_t index) const override {
    return [&]<size_t... I>(std::index_sequence<I...>) {
      const std::array<const void*, sizeof...(P)> values{&std::get<I>(values_)...};
      return values[index];
    }(std::index_sequence_for<P...>{});
  }

  template <size_t... I>
  void CallWith(Component& target, std::index_sequence<I...>) const {
    (*invoke_)(target, FixedParameter<P>::Pass(std::get<I>(values_))...);
  }
  template <size_t... I>
  void RemapAll(const RefRemap& remap, std::index_sequence<I...>) {
    ((IsRef<typename FixedParameter<P>::Stored>::value ? FixedParameter<P>::Codec().Remap(&std::get<I>(values_), remap)
                                                       : void()),
     ...);
  }

  std::shared_ptr<const Invoker> invoke_;
  Values values_;
};

// Checks a binding's "args" against the method's parameters and reads each into `values[i]`
// through `codecs[i]`; false after a fault (engine_content).
bool ReadFixedArguments(FieldReader& reader, const JsonValue& args, std::string_view method, const Component& target,
                        const FieldCodecObject* const* codecs, void* const* values, size_t count);

// The binder of MethodInfo::bindArguments for a method `name` called through `invoke`.
template <typename... P>
  requires(Fixable<P> && ...)
auto MakeArgumentBinder(std::string name, std::shared_ptr<const std::function<void(Component&, P...)>> invoke) {
  return [name = std::move(name), invoke = std::move(invoke)](FieldReader& r, const JsonValue& args,
                                                              const Component& target)
             -> std::shared_ptr<const BoundArguments> {
    typename FixedArguments<P...>::Values values;
    const bool ok = [&]<size_t... I>(std::index_sequence<I...>) {
      const std::array<const FieldCodecObject*, sizeof...(P)> codecs{&FixedParameter<P>::Codec()...};
      const std::array<void*, sizeof...(P)> pointers{&std::get<I>(values)...};
      return ReadFixedArguments(r, args, name, target, codecs.data(), pointers.data(), sizeof...(P));
    }(std::index_sequence_for<P...>{});
    if (!ok) return nullptr;
    return std::make_shared<const FixedArguments<P...>>(invoke, std::move(values));
  };
}

}  // namespace engine::detail
