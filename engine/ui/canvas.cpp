/*
 * Works out a canvas's scale factor from the screen and the scaler fields, and sizes and places
 * the canvas object to match. Awake corrects content values and makes sure there is a
 * RectTransform; OnEnable then registers with the UiSystem and calls Refresh. Refresh runs Fit
 * first and lays out the children after it, since they depend on the rectangle Fit writes. The
 * setters that affect scaling store their value and go through Refresh too, which does nothing
 * while the object has no RectTransform.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/type_builder.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/ui/detail/exact_component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine::ui {

namespace {
constexpr EnumName<CanvasScaleMode> kScaleModeNames[] = {
    {CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
    {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"},
};
}  // namespace

std::span<const EnumName<CanvasScaleMode>> EnumNames(CanvasScaleMode) { return kScaleModeNames; }

// A value outside the enum lays out as the default mode, so it prints as that.
std::string_view ToName(CanvasScaleMode mode) { return FindEnumName(mode).value_or("ScaleWithScreenSize"); }

void Canvas::Describe(TypeBuilder<Canvas>& type) {
  type.Field("sortingOrder", &Canvas::sortingOrder_)
      .Field("scaleMode", &Canvas::scaleMode_)
      .Field("referenceResolution", &Canvas::referenceResolution_)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_)
      .Field("scaleFactor", &Canvas::scaleFactor_);
}

void Canvas::SetScaleMode(CanvasScaleMode mode) {
  scaleMode_ = mode;
  Refresh();
}

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
  referenceResolution_ = resolution;
  Refresh();
}

void Canvas::SetMatchWidthOrHeight(float match) {
  // The finite test comes first because std::clamp would hand a NaN back unchanged. Infinity also
  // becomes 0 here, not 1.
  matchWidthOrHeight_ = std::isfinite(match) ? std::clamp(match, 0.0f, 1.0f) : 0.0f;
  Refresh();
}

void Canvas::SetScaleFactor(float factor) {
  scaleFactor_ = factor;
  Refresh();
}

float Canvas::ScaleFactor() const {
  if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) {
    // SetScaleFactor stores its argument unchecked, so a zero, negative or non-finite factor is
    // replaced by 1 at the point of use.
    return std::isfinite(scaleFactor_) && scaleFactor_ > 0.0f ? scaleFactor_ : 1.0f;
  }
  const glm::vec2 reference = EffectiveReferenceResolution();
  const glm::vec2 screen = ScreenSize();
  if (!(reference.x > 0.0f && reference.y > 0.0f)) return 1.0f;
  const float logWidth = std::log2(screen.x / reference.x);
  const float logHeight = std::log2(screen.y / reference.y);
  const float match = std::isfinite(matchWidthOrHeight_) ? std::clamp(matchWidthOrHeight_, 0.0f, 1.0f) : 0.0f;
  // Blending the logarithms makes doubling and halving weigh the same. With a reference of
  // 800x600, a screen of 1600x600 and match 0.5, the logs are 1 and 0, the blend is 0.5 and the
  // factor is about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::ScreenSize() const {
  const UiSystem* ui = UiSystem::Find(engine());
  return glm::vec2(ui ? ui->ScreenSize() : UiSystem::kDefaultScreenSize);
}

glm::vec2 Canvas::EffectiveReferenceResolution() const {
  // Both axes must be positive for the canvas's own value to count: (800, 0) gives the default, as
  // does a NaN on either axis.
  if (referenceResolution_.x > 0.0f && referenceResolution_.y > 0.0f) return referenceResolution_;
  const UiSystem* ui = UiSystem::Find(engine());
  return ui ? ui->DefaultReferenceResolution() : UiSystem::kDefaultReferenceResolution;
}

RectTransform& Canvas::rectTransform() const {
  auto* rect = RectTransform::Of(object());
  if (rect == nullptr) throw ScriptError("[UI] " + DisplayName() + " has no RectTransform");
  return *rect;
}

bool Canvas::IsRootCanvas() const {
  for (const Transform* p = transform().Parent(); p != nullptr; p = p->Parent()) {
    const auto* outer = detail::FindExactComponent<Canvas>(p->object());
    // Only an enabled outer canvas counts, so a canvas under a disabled one is a root and fits
    // itself to the screen.
    if (outer != nullptr && outer->Enabled()) return false;
  }
  return true;
}

void Canvas::Refresh() {
  if (RectTransform::Of(object()) == nullptr) return;  // not yet awake
  Fit();
  RectTransform::LayoutChildren(object());
}

void Canvas::Awake() {
  // Content values are checked once, here.
  const bool badReference = !(std::isfinite(referenceResolution_.x) && std::isfinite(referenceResolution_.y)) ||
                            referenceResolution_.x < 0.0f || referenceResolution_.y < 0.0f;
  if (badReference) {
    log::Warning(Format("[UI] {0}: referenceResolution must be positive; using the default", DisplayName()), this);
    // Zero is the stored form of "use the default", which is why a zero in content passes the
    // check above without a warning.
    referenceResolution_ = {0.0f, 0.0f};
  }
  if (!std::isfinite(matchWidthOrHeight_) || matchWidthOrHeight_ < 0.0f || matchWidthOrHeight_ > 1.0f) {
    log::Warning(Format("[UI] {0}: matchWidthOrHeight {1} is outside [0, 1]; clamped", DisplayName(),
                        matchWidthOrHeight_),
                 this);
    matchWidthOrHeight_ = std::isfinite(matchWidthOrHeight_) ? std::clamp(matchWidthOrHeight_, 0.0f, 1.0f) : 0.0f;
  }
  if (!std::isfinite(scaleFactor_) || scaleFactor_ <= 0.0f) {
    log::Warning(Format("[UI] {0}: scaleFactor must be above 0; using 1", DisplayName()), this);
    scaleFactor_ = 1.0f;
  }
  // Fit reaches the rectangle through rectTransform(), which throws when there is none, so it has
  // to exist before OnEnable refreshes.
  if (RectTransform::Of(object()) == nullptr) object().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  if (UiSystem* ui = UiSystem::Find(engine())) ui->Register(*this);
  Refresh();
}

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::Find(engine())) ui->Unregister(*this);
  // Releases the rectangle that Fit claimed; enabling the canvas again runs Fit, which decides
  // anew.
  if (auto* rect = RectTransform::Of(object())) rect->drivenByCanvas_ = false;
}

void Canvas::Fit() {
  RectTransform& rect = rectTransform();
  if (!IsRootCanvas()) {
    rect.drivenByCanvas_ = false;  // a nested canvas is an ordinary rectangle of the outer one
    return;
  }
  const glm::vec2 screen = ScreenSize();
  const float scale = ScaleFactor();
  rect.drivenByCanvas_ = true;
  rect.anchorMin_ = {0.5f, 0.5f};
  rect.anchorMax_ = {0.5f, 0.5f};
  rect.pivot_ = {0.5f, 0.5f};
  rect.anchoredPosition_ = {0.0f, 0.0f};
  // The rectangle is in canvas units: a 1600x1200 screen at scale 2 gives 800x600, which the local
  // scale below brings back to 1600x1200 pixels.
  rect.sizeDelta_ = screen / scale;

  Transform& t = transform();
  glm::vec3 localScale(scale);
  if (const Transform* parent = t.Parent()) {
    const glm::vec3 parentScale = parent->LossyScale();
    for (int i = 0; i < 3; ++i) {
      // Dividing by the parent's scale keeps the overall scale equal to the factor: under a parent
      // scaled by 2, a factor of 3 becomes a local 1.5. An axis the parent flattens to about zero
      // is left undivided to avoid a division by zero.
      if (std::abs(parentScale[i]) > 1e-12f) localScale[i] /= parentScale[i];
    }
  }
  // Scale, rotation and position are each written only when they differ, so fitting again to an
  // unchanged screen leaves the transform alone.
  if (t.LocalScale() != localScale) t.SetLocalScale(localScale);
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  if (t.Parent() == nullptr ? t.LocalRotation() != identity : t.Rotation() != identity) t.SetRotation(identity);
  const glm::vec3 centre(screen * 0.5f, 0.0f);
  if (t.Position() != centre) t.SetPosition(centre);
}

}  // namespace engine::ui
