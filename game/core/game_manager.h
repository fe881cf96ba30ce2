#pragma once
// GameManager: the controller of one run (one load of the scene "Main"). It starts the run
// at the first touch, turns the tornado's size stage into scale, forward speed, activation
// distance and camera, handles holes (shrink or fail), counts consumed props toward growth
// and stars, and at the final block runs the end sequence that ends in the success dialog and
// a reload of "Main". Exactly one lives in the game scene, reachable as GameManager::instance.
//
// Runs:    Awake: 60 fps target, invariant culture, instance. Start: the start routine (stage
//          0, build the level, start dialog, wait for the primary pointer, enable the
//          player, place the star target, hide the dialog). Update: the debug keys (space
//          grows, left shift + space shrinks) in every state. The four on... handlers when the
//          level manager raises its events. FailDelay, EndGameAnimation, CollectStars and one
//          StarTravelRoutine per star, all on this component.
// Touches: the player (enabled flag, speedZ, rigid body), the tornado's scale, the camera rig,
//          props (ForceFall, FadeOut, parking under _collectedPropsParent), the level index
//          and the money in the preference store, the currency label, the dialogs.
// Ends:    every routine ends with this object (a scene load); the stage tween dies with the
//          tornado.
// Faults:  a missing scene reference (level manager, player, tornado, config, camera rig,
//          parking parent, star template or target, currency label) is a script error naming
//          this object when it is first used; the run stops at that step. So is a
//          Configs.SizeStageCount below 1, at the first stage change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/runtime_state.h"
#include "game/core/block_state.h"
#include "game/core/prop_set.h"

namespace engine {
class Camera;
class Input;
class SceneObject;
class Template;
class Transform;
namespace ui {
class Canvas;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class Block;
class CameraSetup;
class CollectableObject;
class Configs;
class EndBlock;
class LevelManager;
class Player;
class Prop;
struct StarFlightSetup;
class Tornado;

class GameManager : public engine::Component {
 public:
  static constexpr const char* moneyKey = "tavo-current-money";
  static constexpr const char* kMainScene = "Main";
  static constexpr const char* kHoleStageLog = "[HOLE] Stage: {0}";
  static constexpr const char* kHoleEnabledLog = "[HOLE] Enabled: {0}";
  static constexpr const char* kStarTargetLog = "{0}, {1}";
  static constexpr int kTargetFrameRate = 60;
  // Scale tween of a stage change.
  static constexpr float kStageTweenDuration = 1.5f;
  // Seconds between a fatal hole (without instant kill) and the fail dialog.
  static constexpr float kFailDelay = 1.0f;

  // The live game manager; set at creation, empty once it is destroyed.
  static engine::Ref<GameManager> instance;

  static void Describe(engine::TypeBuilder<GameManager>& type);

  engine::Ref<LevelManager> levelManager;
  engine::Ref<Player> player;
  engine::Ref<Tornado> tornado;
  // TODO(core): `musicPlayer` (Ref<MusicPlayer>) goes here, after `tornado`, once the sound
  // player exists; the game manager never calls it.
  bool isSoundOn = true;   // flipped by the settings dialog; not persisted
  bool isHapticOn = true;  // likewise
  BlockState currentState = BlockState::DEFAULT;
  bool BonusLevel = false;  // authored after the scene references; not read

  // The tuning asset of the live game manager.
  static const Configs& Config();
  CameraSetup& CameraSystem() const;
  int32_t Stars() const { return _starsCollected; }
  int32_t SizeStage() const { return _sizeStage; }
  // Clamps to 0 .. SizeStageCount - 1, then (always, even when unchanged): 1.5 s in-out-elastic
  // scale tween of the tornado, whose completion switches the in-game camera to the stage of
  // that moment; player speedZ and ActivationDistance at once.
  void SetSizeStage(int32_t value);
  // The persisted money ("tavo-current-money", 0 when absent), written at once.
  int32_t Money() const;
  void SetMoney(int32_t value);
  float ActivationDistance = 0.0f;  // read by the level every frame

  // Listeners of the level manager's four events (bound in the scene).
  void onStateChange(Block& _block);
  void onCollect(CollectableObject& _collectableObject);
  void onConsume(Prop& prop);
  void onSuck(Prop& prop);

  void endGame(EndBlock& block);
  engine::Routine FailDelay(float duration);
  engine::Routine EndGameAnimation(engine::Ref<EndBlock> block);

  // Star flight and the currency counter.
  void showMoney();
  void PlaceStarTarget();
  engine::Routine CollectStars(int32_t starCount);
  engine::Routine StarTravelRoutine(engine::Ref<engine::SceneObject> star);

  // What the run has gathered (read by tests and the end wall).
  bool finished() const { return _finished; }
  int32_t collectedPropCount() const { return _collectedPropCount; }
  const std::vector<engine::Ref<Prop>>& collectedProps() const { return _collectedProps; }
  const PropSet& floatingObjects() const { return _floatingObjects; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The start routine: steps run from Start until the first touch.
  engine::Routine RunStart();
  // The press that starts the run: the primary pointer held while the game is not paused (the
  // consent popup pauses it, and the press that answers the popup must not start the run).
  bool StartPressed() const;
  const std::shared_ptr<const StarFlightSetup>& StarSetup();

  std::shared_ptr<const Configs> _gameConfig;
  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::ui::Canvas> _canvas;  // not read
  engine::Ref<CameraSetup> _cameraSetup;
  engine::Ref<engine::Transform> _collectedPropsParent;
  std::shared_ptr<const engine::Template> _starTemplate;
  engine::Ref<engine::SceneObject> _starTarget;
  engine::Ref<engine::ui::Text> _currencyText;
  engine::Ref<engine::ui::RectTransform> _currencyIconTransform;
  int32_t _sizeStage = 0;
  int32_t _collectedPropCount = 0;
  int32_t _starsCollected = 0;
  int32_t _starWorth = 1;  // not read
  bool _finished = false;
  std::vector<engine::Ref<Prop>> _collectedProps;
  PropSet _floatingObjects;
  // Run-time only (a copy starts without them): the engine's input, looked up once; the star
  // flights' shared setup.
  engine::RuntimeState<engine::Input*> _input;
  engine::RuntimeState<std::shared_ptr<const StarFlightSetup>> _starFlight;
};

}  // namespace game
