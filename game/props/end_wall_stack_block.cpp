/*
 * Labels a wall block with its multiplier and animates that label. SetMultiplier hangs a new label
 * under _textParent; SetAnimation scales that same parent, so the label follows while the block's
 * own scale stays untouched.
 */
#include "game/props/end_wall_stack_block.h"

#include "engine/content/template.h"
#include "engine/content/type_builder.h"
#include "engine/core/error.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/render/world_label.h"
#include "engine/tween/tween.h"

namespace game {

std::string MultiplierLabel(float multiplier) { return engine::Format(EndWallStackBlock::kLabelFormat, multiplier); }

void EndWallStackBlock::Describe(engine::TypeBuilder<EndWallStackBlock>& type) {
  type.Field("_textTemplate", &EndWallStackBlock::_textTemplate).Field("_textParent", &EndWallStackBlock::_textParent);
}

void EndWallStackBlock::SetMultiplier(float multiplier) {
  Multiplier = multiplier;
  if (!_textTemplate) throw engine::ScriptError(DisplayName() + " has no label template (_textTemplate)");
  engine::Transform& parent = *_textParent;
  engine::SceneObject& label = _textTemplate->Instantiate();
  label.transform().SetParent(&parent, true);
  // The label keeps its own size on a stretched block.
  const glm::vec3 blockScale = transform().LocalScale();
  // A block scaled (4, 1, 2) gives (0.25, 1, 0.5), which cancels the stretch while _textParent
  // adds no scale; no axis may be 0.
  label.transform().SetLocalScale(glm::vec3(1.0f) / blockScale);
  label.transform().SetPosition(parent.Position());
  engine::WorldLabel& text = label.RequireComponentInChildren<engine::WorldLabel>();
  text.SetText(MultiplierLabel(multiplier));
  _label = &text;
}

void EndWallStackBlock::SetAnimation(float delay, bool stay) {
  engine::Ref<engine::Transform> parent = _textParent;
  // The callback tests its Ref because the parent may be gone by then. With delay 0.5 the growth
  // starts at 0.9 s.
  engine::TweenPunchScale(*parent, glm::vec3(1.0f), 0.4f, 1, 1.0f).SetDelay(delay).OnComplete([parent, stay] {
    if (stay && parent) engine::TweenScale(*parent, glm::vec3(2.0f), 0.4f).SetEase(engine::Ease::OutBack);
  });
}

}  // namespace game
