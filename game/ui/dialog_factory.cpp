/*
 * Finds a parent for a dialog, copies its template there and supplies the scale tweens and the
 * closing step. A dialog class looks up its parent, instantiates, checks for its component, and
 * later ends its pop-out through CallBackAndDestroy. No state is kept here between calls.
 */
#include "game/ui/dialog_factory.h"

#include <memory>
#include <string>

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/tween/ease.h"

namespace game::dialog {

engine::Transform* FindFirstParent(std::initializer_list<std::string_view> names) {
  engine::Engine& engine = engine::Engine::Current();
  for (std::string_view name : names) {
    if (engine::SceneObject* found = engine.Find(name)) return &found->transform();
  }
  return nullptr;
}

engine::Transform& RequireParent(std::string_view name, std::string_view dialogName) {
  if (engine::SceneObject* found = engine::Engine::Current().Find(name)) return found->transform();
  throw engine::ScriptError(
      engine::Format("Cannot create {0}: no active scene object named \"{1}\" to hold it", dialogName, name));
}

engine::SceneObject& InstantiateTemplate(std::string_view path, engine::Transform* parent) {
  std::shared_ptr<const engine::Template> source = engine::Resources::RequireTemplate(path);
  engine::SceneObject& copy = source->Instantiate(parent);
  copy.SetName(std::string(path));
  return copy;
}

void ThrowMissingComponent(engine::SceneObject& copy, std::string_view path, std::string_view componentName) {
  // The copy already stands in the scene and the caller gets no reference to it when this throws,
  // so it has to be removed here.
  copy.engine().Destroy(copy);
  throw engine::ScriptError(
      engine::Format("Cannot create {0}: the root of the template \"{0}\" has no {1} component", path, componentName));
}

engine::Tween PopIn(engine::Transform& panel, float duration) {
  // Written directly, so the panel has its start size before the tween's first step. The out-back
  // ease passes 1 briefly before settling there.
  panel.SetLocalScale(glm::vec3(kPopInStartScale));
  return engine::TweenScale(panel, 1.0f, duration).SetEase(engine::Ease::OutBack).SetUnscaled();
}

engine::Tween PopOut(engine::Transform& panel, float duration) {
  return engine::TweenScale(panel, 0.0f, duration).SetEase(engine::Ease::InBack).SetUnscaled();
}

void CallBackAndDestroy(engine::SceneObject& dialog, const std::function<void()>& callback) {
  try {
    // An empty std::function throws when called, hence the test; without a callback the dialog is
    // simply destroyed.
    if (callback) callback();
  } catch (...) {
    dialog.engine().Destroy(dialog);
    throw;
  }
  dialog.engine().Destroy(dialog);
}

}  // namespace game::dialog
