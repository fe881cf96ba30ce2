#pragma once
// The fixed arguments of a content binding ("args": ["pop"], bound_event.h): how each kind of
// parameter is read from JSON, kept, passed, written and remapped, and the binder
// TypeBuilder::Method installs for methods whose parameters content can give.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "engine/content/bound_event.h"
#include "engine/content/field_codec.h"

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
  static std::string Expected() { return FieldCodec<Stored>::Expected(); }
  static bool Read(FieldReader& r, const JsonValue& j, Stored& out) { return FieldCodec<Stored>::Read(r, j, out); }
  static const Stored& Pass(const Stored& v) { return v; }
  static nlohmann::json Write(const Stored& v) { return FieldCodec<Stored>::Write(v); }
};

// Object references, kept as Refs so that a binding never holds a dangling pointer: Ref<U> and
// U* take null, U& does not (and a dead target throws ScriptError when the binding is called).
template <ReferenceTarget U, bool kNullable>
struct FixedReference {
  using Stored = Ref<U>;
  static constexpr bool kComponent = std::derived_from<U, Component>;
  static std::string Expected() {
    std::string e = kComponent ? "an object path or {\"object\": path, \"component\": type}" : "an object path";
    return kNullable ? e + " or null" : e;
  }
  static bool Read(FieldReader& r, const JsonValue& j, Stored& out) {
    if (j.IsNull() && kNullable) {
      out.Reset();
      return true;
    }
    if (j.IsNull()) {
      codec::FailExpected(r, Expected(), j);
      return false;
    }
    ObjectReference ref;
    if (!r.ParseReference(j, kComponent, ref)) return false;
    U* target = codec::ResolveTarget<U>(r, ref);
    if (target == nullptr) return false;
    out = Ref<U>(target);
    return true;
  }
  static nlohmann::json Write(const Stored& v) { return codec::WriteRef(v); }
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
      Values copy = values_;
      std::apply([&](auto&... v) { (RemapOne(v, remap), ...); }, copy);
      return std::make_shared<const FixedArguments>(invoke_, std::move(copy));
    } else {
      return nullptr;
    }
  }

  nlohmann::json Write() const override { return WriteAll(std::index_sequence_for<P...>{}); }

 private:
  template <size_t... I>
  void CallWith(Component& target, std::index_sequence<I...>) const {
    (*invoke_)(target, FixedParameter<P>::Pass(std::get<I>(values_))...);
  }
  template <size_t... I>
  nlohmann::json WriteAll(std::index_sequence<I...>) const {
    nlohmann::json a = nlohmann::json::array();
    (a.push_back(FixedParameter<P>::Write(std::get<I>(values_))), ...);
    return a;
  }
  template <typename S>
  static void RemapOne(S& value, const RefRemap& remap) {
    if constexpr (IsRef<S>::value) codec::RemapRef(value, remap);
  }

  std::shared_ptr<const Invoker> invoke_;
  Values values_;
};

// "(a string, a number)": what the parameters take, for fault messages.
template <typename... P>
std::string FixedParameterList() {
  std::string out = "(";
  ((out += (out.size() > 1 ? ", " : "") + FixedParameter<P>::Expected()), ...);
  return out + ")";
}

template <typename P>
bool ReadOne(FieldReader& r, const JsonValue& args, size_t index, typename FixedParameter<P>::Stored& out) {
  FieldReader::Scope scope(r, index);
  return FixedParameter<P>::Read(r, args[index], out);
}

// The binder of MethodInfo::bindArguments for a method `name` called through `invoke`.
template <typename... P>
  requires(Fixable<P> && ...)
auto MakeArgumentBinder(std::string name, std::shared_ptr<const std::function<void(Component&, P...)>> invoke) {
  return [name = std::move(name), invoke = std::move(invoke)](FieldReader& r, const JsonValue& args,
                                                              const Component& target)
             -> std::shared_ptr<const BoundArguments> {
    constexpr size_t kCount = sizeof...(P);
    if (!args.IsArray()) {
      codec::FailExpected(r, "an array of arguments", args);
      return nullptr;
    }
    if (args.Size() != kCount) {
      r.Fail(fmt::format("the method \"{}\" of {} takes {} argument{} {}, got {}", name, target.TypeName(), kCount,
                         kCount == 1 ? "" : "s", FixedParameterList<P...>(), args.Size()));
      return nullptr;
    }
    typename FixedArguments<P...>::Values values;
    bool ok = true;
    [&]<size_t... I>(std::index_sequence<I...>) {
      ((ok = ReadOne<P>(r, args, I, std::get<I>(values)) && ok), ...);
    }(std::index_sequence_for<P...>{});
    if (!ok) return nullptr;
    return std::make_shared<const FixedArguments<P...>>(invoke, std::move(values));
  };
}

}  // namespace engine::detail
