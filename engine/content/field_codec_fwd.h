#pragma once
// The codec object of a field type, by name only (detail/field_codec_object.h has the rest).
//
// A type whose module gives it a codec of its own (FromJson next to it, or a FieldCodec<T>
// specialisation, field_codec.h) makes its codec object once, in one .cpp of a library that
// links engine_content and includes engine/content/field_codec.h:
//   ENGINE_FIELD_CODEC(engine::AnimationCurve);
// and declares it in its header, so that the classes describing fields of that type compile no
// JSON code of their own:
//   ENGINE_DECLARE_FIELD_CODEC(engine::AnimationCurve);

namespace engine {

class FieldCodecObject;

template <typename T>
struct FieldCodecFor {
  static const FieldCodecObject& Get();
};

}  // namespace engine

#define ENGINE_DECLARE_FIELD_CODEC(...) extern template struct engine::FieldCodecFor<__VA_ARGS__>
#define ENGINE_FIELD_CODEC(...) template struct engine::FieldCodecFor<__VA_ARGS__>
