#pragma once
// SettingsDialog: the panel with the sound and haptics switches, and the "Reduce motion" switch
// when its template has one. Each switch is a button whose image shows whether its setting is
// on (toggleImages[0]) or off (toggleImages[1]); a press flips the game manager's isSoundOn or
// isHapticOn, or the stored reduce-motion choice (motion_setting.h), and the picture. Sound and
// haptics are not stored: they last as long as the game manager. Reduce motion is stored at
// once: an accessibility choice holds across runs and launches. Template "SettingsDialog" under the scene
// object "UICanvas", copy named "SettingsDialog".
//
// While it is open the game is paused (time scale 0), so the run neither starts nor goes on
// behind it; the pop-in and pop-out run on unscaled time.
//
// Runs:    showClass pauses the game, sets the panel to 0.9 and starts the pop-in (to 1 over
//          `tweenDuration`, out-back); Start sets both pictures (before the first drawn frame);
//          hideClass starts the pop-out (to 0 over `tweenDuration`, in-back).
// Touches: GameManager::instance's isSoundOn and isHapticOn; the preference store's reduce-motion
//          key; the images on the switches;
//          the engine's time scale (0 while open, then back to what it was).
// Ends:    the pop-out's completion resumes the game, invokes `actionClass(true)` when set and
//          destroys the dialog's object; a second hideClass is ignored. Destroyed any other way
//          (a scene load), it resumes the game too. The game resumes only if the time scale is
//          still the 0 it set: one that someone else set meanwhile stands.
// Faults:  without an active "UICanvas", a template, or the component, create throws
//          ScriptError at the caller. Fewer than two toggleImages, a switch without an image, or
//          no live game manager is a script error and the picture stays as it was.

#include <functional>
#include <memory>
#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/runtime_state.h"

namespace engine::ui {
class Button;
class RectTransform;
class Sprite;
}  // namespace engine::ui

namespace game {

class SettingsDialog : public engine::Component {
 public:
  static constexpr const char* kTemplatePath = "SettingsDialog";
  static constexpr size_t kOnPicture = 0;
  static constexpr size_t kOffPicture = 1;

  static void Describe(engine::TypeBuilder<SettingsDialog>& type);

  engine::Ref<engine::ui::RectTransform> insideBgr;
  engine::Ref<engine::ui::Button> hapticToggle;
  engine::Ref<engine::ui::Button> soundToggle;
  engine::Ref<engine::ui::Button> motionToggle;  // "Reduce motion"; may be unset
  // [0] the picture for on, [1] for off; both switches use them.
  std::vector<std::shared_ptr<const engine::ui::Sprite>> toggleImages;
  float tweenDuration = 0.3f;  // seconds of the pop-in and of the pop-out
  // Invoked with true after the pop-out when set; nothing sets it.
  std::function<void(bool)> actionClass;

  // A copy of the template under "UICanvas", not animated yet.
  static engine::Ref<SettingsDialog> create();
  // create, then showClass.
  static engine::Ref<SettingsDialog> show();

  // Pauses the game and starts the pop-in; returns this dialog.
  engine::Ref<SettingsDialog> showClass();
  // The pictures from the current settings: haptics first, then sound, then reduce motion.
  void updateToggleImages();
  void onSoundClick();
  void onHapticClick();
  void onMotionClick();
  // hideClass.
  void onCloseClick();
  // Pops out, then resumes the game, invokes actionClass(true) when set and destroys the
  // dialog. Only the first call counts.
  void hideClass();

  void Start() override;
  void OnDestroy() override;

 private:
  // The picture for `on` on the image of `toggle`'s object.
  void SetPicture(const engine::Ref<engine::ui::Button>& toggle, bool on);
  void Pause();
  void Resume();

  bool _hiding = false;
  struct Paused {
    bool holding = false;   // this dialog set the time scale to 0
    float previous = 1.0f;  // the time scale before
  };
  engine::RuntimeState<Paused> _paused;
};

}  // namespace game
