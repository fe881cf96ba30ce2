/*
 * Fades a covering image around a scene change. load makes a fresh transition and hands the scene
 * name to loadRoutine, which runs the fade-in, the load and the fade-out in sequence and then
 * destroys the object. showClass and hideClass do one fade each without a load: showClass leaves
 * the object alive, hideClass ends it.
 */
#include "game/ui/scene_transition.h"

#include <memory>
#include <utility>

#include "engine/content/type_builder.h"
#include "engine/core/color.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/text.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"
#include "game/ui/dialog_factory.h"

namespace game {

void SceneTransition::Describe(engine::TypeBuilder<SceneTransition>& type) {
  type.Field("image", &SceneTransition::image)
      .Field("tweenDuration", &SceneTransition::tweenDuration)
      .Method("loadClass", &SceneTransition::loadClass);
}

// The object must outlive the scene being replaced: loadRoutine runs on it and would otherwise end
// before the fade-out.
void SceneTransition::Awake() { engine().DontDestroyOnLoad(object()); }

engine::Ref<SceneTransition> SceneTransition::create() {
  engine::SceneObject& copy = dialog::InstantiateTemplate(kTemplatePath, nullptr);
  copy.SetName(kObjectName);
  return dialog::RequireDialog<SceneTransition>(copy, kTemplatePath);
}

void SceneTransition::load(std::string _scene) { create()->loadClass(std::move(_scene)); }

void SceneTransition::reload() { load(engine::Engine::Current().ActiveScene().Name()); }

void SceneTransition::hide() { create()->hideClass(nullptr); }

void SceneTransition::loadClass(std::string _sceneName) { StartRoutine(loadRoutine(std::move(_sceneName))); }

void SceneTransition::showClass(std::function<void()> _action) {
  image->SetColor(engine::Color::White().WithAlpha(0.0f));
  engine::ui::FadeAlpha(*image, 1.0f, tweenDuration).SetUnscaled().OnComplete([_action = std::move(_action)] {
    if (_action) _action();
  });
}

// No start alpha is set here, unlike in showClass, so the fade begins at whatever alpha the image
// has; after hide that is the template's.
void SceneTransition::hideClass(std::function<void()> _action) {
  engine::Ref<SceneTransition> self(this);
  engine::ui::FadeAlpha(*image, 0.0f, tweenDuration).SetUnscaled().OnComplete([self, _action = std::move(_action)] {
    if (SceneTransition* transition = self.Get()) dialog::CallBackAndDestroy(transition->object(), _action);
  });
}

// The name is taken by value so that it lives in the coroutine's frame; a reference could dangle
// across the waits below.
engine::Routine SceneTransition::loadRoutine(std::string _sceneName) {
  image->SetColor(engine::Color::White().WithAlpha(0.0f));
  engine::Tween fadeIn = engine::ui::FadeAlpha(*image, 1.0f, tweenDuration).SetUnscaled();
  co_await fadeIn.WaitForCompletion();

  std::shared_ptr<engine::SceneLoad> loading = engine().LoadSceneAsync(_sceneName);
  while (!loading->IsDone()) {
    co_await engine::NextFrame();
  }
  // A failed load is logged but does not end the routine: the fade-out must still run, or the
  // image would go on covering the screen.
  if (loading->Failed()) engine::log::Error(engine::Format("Scene transition: loading {0} failed", _sceneName), this);
  co_await engine::EndOfFrame();

  engine::Tween fadeOut = engine::ui::FadeAlpha(*image, 0.0f, tweenDuration).SetUnscaled();
  co_await fadeOut.WaitForCompletion();
  engine().Destroy(object());
}

}  // namespace game
