/*
 * Turns anchors, pivot, size and anchored position into the transform's local x and y, and works
 * the anchored position back when something else moved the transform. The setters for anchors,
 * pivot and size call Adopt under the old values, store the new one, then lay out the subtree.
 * ApplyLayout records what it wrote in writtenLocal_, which Adopt later compares with the
 * transform. Sizes are not cached: rect() asks the parent's rect() each time, up to the canvas or
 * the first parent that has no RectTransform.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include <glm/mat4x4.hpp>

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/ui/detail/exact_component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/safe_area.h"

namespace engine::ui {

void RectTransform::Describe(TypeBuilder<RectTransform>& type) {
  type.Field("anchorMin", &RectTransform::anchorMin_)
      .Field("anchorMax", &RectTransform::anchorMax_)
      .Field("pivot", &RectTransform::pivot_)
      .Field("anchoredPosition", &RectTransform::anchoredPosition_)
      .Field("sizeDelta", &RectTransform::sizeDelta_);
}

RectTransform* RectTransform::Of(const SceneObject& object) {
  return detail::FindExactComponent<RectTransform>(object);
}

// The graphics hold a pointer back to this rectangle, so it is cleared here before the rectangle
// goes away.
void RectTransform::OnDestroy() {
  for (Graphic* graphic : graphics_.list) graphic->link_.rect = nullptr;
  graphics_.list.clear();
}

void RectTransform::SetAnchorMin(glm::vec2 anchor) { SetAnchors(anchor, anchorMax_); }
void RectTransform::SetAnchorMax(glm::vec2 anchor) { SetAnchors(anchorMin_, anchor); }

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  Adopt();  // a move made under the old anchors is kept as an anchored position
  anchorMin_ = min;
  anchorMax_ = max;
  LayoutSubtree();
}

void RectTransform::SetPivot(glm::vec2 pivot) {
  Adopt();
  pivot_ = pivot;
  LayoutSubtree();
}

void RectTransform::SetSizeDelta(glm::vec2 sizeDelta) {
  Adopt();
  sizeDelta_ = sizeDelta;
  LayoutSubtree();
}

glm::vec2 RectTransform::anchoredPosition() const {
  Adopt();
  return anchoredPosition_;
}

// There is no Adopt here: the given position replaces any outside move that was not yet taken up.
void RectTransform::SetAnchoredPosition(glm::vec2 position) {
  anchoredPosition_ = position;
  ApplyLayout();  // the children sit relative to this pivot: they move with the transform
}

Rect RectTransform::rect() const {
  glm::vec2 size = sizeDelta_;
  // With a parent 400 wide, anchors at 0.25 and 0.75 and a sizeDelta of 20, the width is 400 * 0.5
  // + 20 = 220; a pivot of 0.5 then puts x at -110.
  if (!drivenByCanvas_) size += ParentRect().size() * (anchorMax_ - anchorMin_);
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Rect RectTransform::ParentRect() const {
  const Transform* parent = transform().Parent();
  if (parent == nullptr) return {};
  if (const auto* rt = Of(parent->object())) return rt->rect();
  return {};
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint({r.x, r.y, 0.0f}), t.TransformPoint({r.x + r.width, r.y, 0.0f}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0.0f}), t.TransformPoint({r.x, r.y + r.height, 0.0f})};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
  // The rectangle lies in the local z = 0 plane; UI is flat, so the local x, y axes map to the
  // screen through the 2 x 2 part of the world matrix.
  const glm::mat4& m = transform().LocalToWorldMatrix();
  const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  const float det = a * d - b * c;
  // Written as a negated comparison so that a NaN determinant is refused along with a zero one,
  // before the divisions below.
  if (!(std::abs(det) > 1e-12f)) return false;
  const glm::vec2 offset = screenPoint - glm::vec2(m[3][0], m[3][1]);
  // Applies the inverse of the 2 x 2 matrix. At a plain scale of 2, det is 4 and an offset of (10,
  // 0) becomes 2 * 10 / 4 = 5 local units.
  const glm::vec2 local((d * offset.x - b * offset.y) / det, (a * offset.y - c * offset.x) / det);
  return rect().Contains(local);
}

void RectTransform::LayoutSubtree() {
  // Must come before ApplyLayout, which would otherwise overwrite an outside move with the old
  // anchored position.
  Adopt();
  ApplyLayout();
  LayoutChildren(object());
}

void RectTransform::LayoutChildren(SceneObject& object) {
  const auto& children = object.transform().Children();
  for (size_t i = 0; i < children.size(); ++i) {
    SceneObject& child = children[i]->object();
    if (auto* rt = Of(child)) {
      rt->LayoutSubtree();
    } else {
      // An object without a RectTransform is passed through, so rectangles further down the branch
      // are still laid out.
      LayoutChildren(child);
    }
  }
}

void RectTransform::OnEnable() {
  // Children that become active with this object lay themselves out in their own OnEnable.
  Adopt();
  ApplyLayout();
}

void RectTransform::Adopt() const {
  // Before the first layout there is nothing to compare with, so the anchored position stands and
  // the transform's own position is not taken up.
  if (drivenByCanvas_ || !written_) return;
  const glm::vec3 local = transform().LocalPosition();
  if (local.x == writtenLocal_.x && local.y == writtenLocal_.y) return;
  writtenLocal_ = {local.x, local.y};
  // For a parent spanning x -200 to 200 and both anchors at 1, the reference is 200; a transform
  // moved to local x 150 gives an anchored x of -50.
  anchoredPosition_ = writtenLocal_ - AnchorReference(ParentRect());
}

void RectTransform::ApplyLayout() {
  if (drivenByCanvas_) return;
  auto* safeArea = detail::FindExactComponent<SafeArea>(object());
  if (safeArea != nullptr && safeArea->Enabled()) {
    // Fit rewrites the anchors, sizeDelta and anchored position, so it has to run before the
    // position below is computed from them.
    safeArea->Fit(*this);
  }
  const glm::vec2 p = AnchorReference(ParentRect()) + anchoredPosition_;
  const glm::vec3 local = transform().LocalPosition();
  if (local.x != p.x || local.y != p.y) transform().SetLocalPosition({p.x, p.y, local.z});
  // Remembering p lets the next Adopt tell this write from a move made elsewhere.
  writtenLocal_ = p;
  written_ = true;
}

glm::vec2 RectTransform::AnchorReference(const Rect& parent) const {
  const glm::vec2 low = parent.min() + parent.size() * anchorMin_;
  const glm::vec2 high = parent.min() + parent.size() * anchorMax_;
  return low + (high - low) * pivot_;
}

}  // namespace engine::ui
