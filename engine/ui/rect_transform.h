#pragma once
// RectTransform: the rectangle of a UI object, laid out inside its parent's rectangle.
//
// Units. A canvas (canvas.h) stands at the screen's centre with a local scale equal to its
// scale factor, so world units are screen pixels (origin bottom-left, z 0) and the local units
// of everything under it are canvas units (pixels of the reference resolution). Every
// rectangle here is in its object's local units; anchored positions and sizes are in the
// parent's local units, which are canvas units unless a parent on the way is scaled.
//
// Layout. The anchors (fractions of the parent's rectangle) give an anchor rectangle; the
// object's size is that rectangle's size plus sizeDelta. The pivot (a fraction of the object's
// own rectangle) is the point the transform's position stands for, and it sits
// anchoredPosition away from the anchor reference point, lerp(anchorMin, anchorMax, pivot)
// across the anchor rectangle. Setting any of these values moves the transform (and the
// children's) at once; the UiSystem also lays everything out at the start of each frame and
// before drawing, so a canvas that changed size carries its children along.
//
// The transform stays the truth for the position: moving the object through its Transform
// (SetPosition, SetLocalPosition, a position tween, a re-parent) is taken up by the next read
// of anchoredPosition(), worked back from the transform's local position. Placing an element at
// a screen point, transform().SetPosition({x, y, 0}), and reading anchoredPosition() therefore
// gives that point in the parent's units. The transform's local z, rotation and scale are
// never touched: a scale tween on a panel works as it would on any object.
//
// When the object is first laid out the anchored position of the content wins over the
// object's "position". Content fields and their defaults: docs/content-reference.md.

#include <array>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"

namespace engine::ui {

// An axis-aligned rectangle: (x, y) is its lower-left corner.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  glm::vec2 min() const { return {x, y}; }
  glm::vec2 max() const { return {x + width, y + height}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included.
  bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

class Graphic;

class RectTransform : public Component {
 public:
  static void Describe(TypeBuilder<RectTransform>& type);
  // The object's RectTransform, or null.
  static RectTransform* Of(const SceneObject& object);

  glm::vec2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(glm::vec2 anchor);
  glm::vec2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(glm::vec2 anchor);
  // Both anchors in one layout.
  void SetAnchors(glm::vec2 min, glm::vec2 max);
  glm::vec2 pivot() const { return pivot_; }
  void SetPivot(glm::vec2 pivot);
  // The size minus the anchor rectangle's size: the plain size when both anchors meet.
  glm::vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(glm::vec2 sizeDelta);
  // The pivot's offset from the anchor reference point, in the parent's units; takes up a
  // move of the transform first.
  glm::vec2 anchoredPosition() const;
  void SetAnchoredPosition(glm::vec2 position);

  // The rectangle in local units, relative to the pivot (the pivot is the origin).
  Rect rect() const;
  glm::vec2 size() const { return rect().size(); }
  // The parent's rectangle in its local units; an empty rectangle at the parent's origin when
  // the parent is no RectTransform (or there is none).
  Rect ParentRect() const;
  // The four corners in world units (screen pixels under a canvas): bottom-left,
  // bottom-right, top-right, top-left.
  std::array<glm::vec3, 4> GetWorldCorners() const;
  // The screen point (pixels, origin bottom-left) lies on the rectangle as it is drawn (with
  // every scale and rotation above). False for a rectangle scaled to nothing.
  bool ContainsScreenPoint(glm::vec2 screenPoint) const;

  // Lays out this rectangle and every rectangle below it now.
  void LayoutSubtree();
  // Lays out the rectangles below `object` (the object's own one excepted).
  static void LayoutChildren(SceneObject& object);

  // The graphics on this object that have woken, in the order they woke (their component
  // order), enabled or not: the UiSystem draws them without searching the components.
  const std::vector<Graphic*>& Graphics() const { return graphics_.list; }

  void OnEnable() override;
  void OnDestroy() override;

 private:
  friend class Canvas;
  friend class SafeArea;
  friend class Graphic;

  // Not copied with the component: a copy's graphics register themselves when they wake.
  struct GraphicList {
    std::vector<Graphic*> list;
    GraphicList() = default;
    GraphicList(const GraphicList&) {}
    GraphicList& operator=(const GraphicList&) { return *this; }
  };

  // Takes up a move of the transform made since the last layout.
  void Adopt() const;
  // Moves the transform's local x, y to where the layout puts the pivot.
  void ApplyLayout();
  glm::vec2 AnchorReference(const Rect& parent) const;

  glm::vec2 anchorMin_{0.5f, 0.5f};
  glm::vec2 anchorMax_{0.5f, 0.5f};
  glm::vec2 pivot_{0.5f, 0.5f};
  glm::vec2 sizeDelta_{100.0f, 100.0f};
  mutable glm::vec2 anchoredPosition_{0.0f, 0.0f};
  // The local x, y the layout last wrote; a transform holding anything else was moved.
  mutable glm::vec2 writtenLocal_{0.0f, 0.0f};
  mutable bool written_ = false;
  // A canvas's own rectangle: sized and placed by the canvas, never by the layout.
  bool drivenByCanvas_ = false;
  GraphicList graphics_;
};

}  // namespace engine::ui
