#pragma once
// Canvas: a screen-space overlay, drawn over the 3D view, with its scaler.
//
// The canvas object stands at the centre of the screen with a local scale equal to the scale
// factor, and its RectTransform (added when the object has none) is the whole screen in canvas
// units: screen size / scale factor. So world units under it are screen pixels and local units
// of its children are canvas units; the canvas places itself, its own rectangle ignores anchors.
//
// Scale factor, canvas units to pixels:
//   ScaleWithScreenSize (default): from the reference resolution, blending in log space between
//     matching the width (matchWidthOrHeight 0) and the height (1):
//       2 ^ lerp(log2(W / refW), log2(H / refH), match)
//   ConstantPixelSize: the constant `scaleFactor` (1: canvas units are pixels).
// The reference resolution (0, 0) means the UiSystem's default, the project's.
//
// Canvases are drawn in order of `sortingOrder` (higher on top, also for hits); the scene
// transition's canvas takes a high one to cover the others. A canvas under another canvas is
// not a root: it is laid out and drawn as part of the outer one.
//
// Content fields and their defaults: docs/content-reference.md.

#include <span>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/content/enum_names.h"
#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"

namespace engine::ui {

class RectTransform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
std::span<const EnumName<CanvasScaleMode>> EnumNames(CanvasScaleMode);

class Canvas : public Component {
 public:
  static void Describe(TypeBuilder<Canvas>& type);

  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  CanvasScaleMode scaleMode() const { return scaleMode_; }
  void SetScaleMode(CanvasScaleMode mode);
  // (0, 0): the UiSystem's default (the project's reference resolution).
  glm::vec2 referenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(glm::vec2 resolution);
  // 0 matches the width, 1 the height; clamped to [0, 1].
  float matchWidthOrHeight() const { return matchWidthOrHeight_; }
  void SetMatchWidthOrHeight(float match);
  // The factor of ConstantPixelSize.
  float scaleFactor() const { return scaleFactor_; }
  void SetScaleFactor(float factor);

  // Canvas units to screen pixels, as the canvas is laid out now.
  float ScaleFactor() const;
  // The screen this canvas covers, in pixels.
  glm::vec2 ScreenSize() const;
  // The reference resolution in use: the canvas's own or the UiSystem's default.
  glm::vec2 EffectiveReferenceResolution() const;
  RectTransform& rectTransform() const;
  // No canvas above it in the hierarchy.
  bool IsRootCanvas() const;

  // Fits the canvas to the screen and lays out everything under it.
  void Refresh();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Fit();

  int sortingOrder_ = 0;
  CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution_{0.0f, 0.0f};
  float matchWidthOrHeight_ = 0.0f;
  float scaleFactor_ = 1.0f;
};

std::string_view ToName(CanvasScaleMode mode);

}  // namespace engine::ui
