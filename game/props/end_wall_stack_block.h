#pragma once
// EndWallStackBlock: one coloured block of the end wall's staircase, labelled with its score
// multiplier ("x1.00", "x1.20", ...). The end block makes it from its template and drops it
// into place; the label pops when the row on it receives its first prop.
//
// Runs: SetAnimation starts tweens on the label parent (a punch, then for the highest prop row
//   a grow to twice its size, where it stays).
// Touches: its own label: a copy of the label template under _textParent.
// Ends: the tweens end on their own, or with the block.
// Faults: a missing label template or label parent raises a script error in SetMultiplier; a
//   label template without a WorldLabel likewise.

#include <memory>
#include <string>

#include "engine/content/bound_event.h"
#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Template;
class Transform;
class WorldLabel;
}  // namespace engine

namespace game {

class EndWallStackBlock : public engine::Component {
 public:
  static constexpr const char* kLabelFormat = "x{0:0.00}";

  static void Describe(engine::TypeBuilder<EndWallStackBlock>& type);

  // The block's score multiplier (read and written freely; SetMultiplier also labels it).
  float Multiplier = 1.0f;
  // Raised by the end block when this block's drop reaches its place (sounds bind to it).
  engine::BoundEvent<> onLanded;

  // Sets Multiplier and shows it on a new label placed at _textParent.
  void SetMultiplier(float multiplier);
  // After `delay` seconds punches the label parent's scale; when `stay`, then grows it to
  // (2, 2, 2) over 0.4 s, where it stays.
  void SetAnimation(float delay, bool stay);

  // The label made by the last SetMultiplier, or null.
  engine::WorldLabel* Label() const { return _label.Get(); }
  engine::Transform* TextParent() const { return _textParent.Get(); }

 private:
  std::shared_ptr<const engine::Template> _textTemplate;
  engine::Ref<engine::Transform> _textParent;
  engine::Ref<engine::WorldLabel> _label;
};

// "x1.00": the letter x and the multiplier with exactly two decimals, halves rounded away
// from zero.
std::string MultiplierLabel(float multiplier);

}  // namespace game
