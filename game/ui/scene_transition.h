#pragma once
// SceneTransition: a full-screen image that covers the screen while one scene replaces another.
// `load("Main")` copies the template "CanvasSceneTransions" at the scene root (copy named
// "CanvasSceneTransition"), which survives scene loads; the copy fades its image in, loads the
// scene, fades out over the new scene and destroys itself. Callers keep no reference.
//
// Runs:    loadRoutine, a routine on the transition: alpha 0 -> 1 over `tweenDuration`, wait for
//          the fade; LoadSceneAsync; poll the load once a frame; wait for the end of that frame;
//          alpha 1 -> 0 over `tweenDuration`, wait for the fade; destroy. showClass and
//          hideClass run one fade each. Every fade and wait is on unscaled time or frames, so
//          the transition completes at time scale 0.
// Touches: the colour of `image`; the loaded scenes (replaced by the load); marks its own
//          object to survive scene loads as it wakes.
// Ends:    the routine and fades end with the transition's object, destroyed at the end of its
//          sequence (or of hideClass).
// Faults:  a missing template or component throws ScriptError at the caller of create/load; a
//          template without `image` ends the routine with a logged error.

#include <functional>
#include <string>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine::ui {
class Image;
}

namespace game {

class SceneTransition : public engine::Component {
 public:
  // The template's resource path, spelled so; the copy's name differs.
  static constexpr const char* kTemplatePath = "CanvasSceneTransions";
  static constexpr const char* kObjectName = "CanvasSceneTransition";

  static void Describe(engine::TypeBuilder<SceneTransition>& type);

  engine::Ref<engine::ui::Image> image;
  float tweenDuration = 0.5f;  // seconds of each fade

  // A copy of the template at the scene root, nothing faded yet.
  static engine::Ref<SceneTransition> create();
  // create, then loadRoutine(_scene) on the new transition.
  static void load(std::string _scene);
  // load with the name of the active scene.
  static void reload();
  // create, then hideClass with no action.
  static void hide();

  // Runs loadRoutine(_sceneName) on this transition.
  void loadClass(std::string _sceneName);
  // Fades the image in from alpha 0, then invokes `_action` when set; the transition stays.
  void showClass(std::function<void()> _action);
  // Fades the image from its alpha to 0, then invokes `_action` when set and destroys the
  // transition.
  void hideClass(std::function<void()> _action);

  // Marks the object to survive scene loads.
  void Awake() override;

 private:
  engine::Routine loadRoutine(std::string _sceneName);
};

}  // namespace game
