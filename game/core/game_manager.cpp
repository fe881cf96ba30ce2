/*
 * Drives a run from the first press to its end. Start launches RunStart, which resets the stage,
 * the counts and the prop lists and waits for the press; after that the level events steer the
 * run. A prop passes through two shared collections: onSuck adds it to _floatingObjects, and
 * onConsume moves it to _collectedProps, which the end block later stacks. Stage changes go
 * through SetSizeStage, which keeps scale, speed and activation distance in step. _finished stops
 * growth once the run is decided.
 */
#include "game/core/game_manager.h"

#include <algorithm>
#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/content/template.h"
#include "engine/content/type_builder.h"
#include "engine/core/culture.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/block.h"
#include "game/core/camera_setup.h"
#include "game/core/configs.h"
#include "game/core/currency.h"
#include "game/core/level_manager.h"
#include "game/core/player.h"
#include "game/core/star_flight.h"
#include "game/props/end_block.h"
#include "game/props/hole.h"
#include "game/props/prop.h"
#include "game/props/tornado.h"
#include "game/ui/fail_dialog.h"
#include "game/ui/level_start_dialog.h"
#include "game/ui/scene_transition.h"
#include "game/ui/success_dialog.h"

namespace game {

engine::Ref<GameManager> GameManager::instance;

void GameManager::Describe(engine::TypeBuilder<GameManager>& type) {
  type.Field("levelManager", &GameManager::levelManager)
      .Field("player", &GameManager::player)
      .Field("tornado", &GameManager::tornado)
      .Field("isSoundOn", &GameManager::isSoundOn)
      .Field("isHapticOn", &GameManager::isHapticOn)
      .Field("currentState", &GameManager::currentState)
      .Field("_gameConfig", &GameManager::_gameConfig)
      .Field("_camera", &GameManager::_camera)
      .Field("_canvas", &GameManager::_canvas)
      .Field("_cameraSetup", &GameManager::_cameraSetup)
      .Field("_collectedPropsParent", &GameManager::_collectedPropsParent)
      .Field("_starTemplate", &GameManager::_starTemplate)
      .Field("_starTarget", &GameManager::_starTarget)
      .Field("_currencyText", &GameManager::_currencyText)
      .Field("_currencyIconTransform", &GameManager::_currencyIconTransform)
      .Field("BonusLevel", &GameManager::BonusLevel)
      .Method("onStateChange", &GameManager::onStateChange)
      .Method("onCollect", &GameManager::onCollect)
      .Method("onConsume", &GameManager::onConsume)
      .Method("onSuck", &GameManager::onSuck);
}

// ---- Hooks ---------------------------------------------------------------------------------

void GameManager::Awake() {
  engine().time().SetTargetFrameRate(kTargetFrameRate);
  engine::Culture::SetCurrent(engine::Culture::Invariant());
  // Config() throws until this is set, so it must happen before anything asks for the tuning
  // values.
  instance = engine::Ref<GameManager>(*this);
  *_input = engine().GetSystem<engine::Input>();
}

void GameManager::Start() { StartRoutine(RunStart()); }

void GameManager::Update() {
  if (*_input == nullptr || !(*_input)->GetKeyDown(engine::Key::Space)) return;
  SetSizeStage((*_input)->GetKey(engine::Key::LeftShift) ? _sizeStage - 1 : _sizeStage + 1);
}

void GameManager::OnDestroy() {
  // Clears the pointer only while it still names this object, so a newer manager that has already
  // registered itself is not lost.
  if (instance.Get() == this) instance.Reset();
}

engine::Routine GameManager::RunStart() {
  // Comes before the level is built, so speedZ and ActivationDistance already hold their stage 0
  // values when initCurrentLevel runs.
  SetSizeStage(0);
  levelManager->initCurrentLevel();
  _collectedPropCount = 0;
  _starsCollected = 0;
  _finished = false;
  _collectedProps.clear();
  _floatingObjects.clear();
  engine::Ref<LevelStartDialog> dialog = LevelStartDialog::show(glm::vec2(0.0f), nullptr);
  player->SetEnabled(false);
  showMoney();
  // StartPressed uses the input pointer without a check, so this test must stay ahead of the wait.
  if (*_input == nullptr) throw engine::ScriptError("GameManager: the engine has no input; the run cannot start");
  co_await engine::WaitUntil([this] { return StartPressed(); });
  player->SetEnabled(true);
  PlaceStarTarget();
  // The wait can last any number of frames, so the Ref is tested again before the dialog is used.
  if (dialog) dialog->hideClass();
}

bool GameManager::StartPressed() const {
  return (*_input)->GetMouseButton(0) && engine().time().TimeScale() > 0.0f;
}

// ---- Properties ----------------------------------------------------------------------------

const Configs& GameManager::Config() {
  if (!instance) throw engine::ScriptError("GameManager.Config: no game manager is alive");
  if (!instance->_gameConfig) throw engine::ScriptError("GameManager.Config: the game manager has no _gameConfig");
  return *instance->_gameConfig;
}

CameraSetup& GameManager::CameraSystem() const { return *_cameraSetup; }

void GameManager::SetSizeStage(int32_t value) {
  if (!_gameConfig) throw engine::ScriptError("GameManager: no _gameConfig is set");
  const Configs& config = *_gameConfig;
  // The stage count divides the stage and bounds it: below 1 there is no stage to be at.
  if (config.SizeStageCount < 1) {
    throw engine::ScriptError("GameManager: Configs.SizeStageCount is " + std::to_string(config.SizeStageCount) +
                              "; it must be at least 1");
  }
  // With a SizeStageCount of 5, a request for 7 ends at stage 4 and a request for -1 at stage 0.
  _sizeStage = std::clamp(value, 0, config.SizeStageCount - 1);
  // One fraction places size, speed and activation distance between their Min and Max values, so
  // the three cannot drift apart.
  const float t = StageFraction(config, _sizeStage);
  const float size = Lerp(config.TornadoSizeMin, config.TornadoSizeMax, t);
  engine::Ref<GameManager> self(*this);
  engine::TweenScale(tornado->transform(), size, kStageTweenDuration)
      .SetEase(engine::Ease::InOutElastic)
      .OnComplete([self] {
        // The tween runs on the tornado's transform and may complete after this object is gone,
        // hence the Ref.
        if (self) self->CameraSystem().SetInGame(self->_sizeStage);
      });
  player->speedZ = Lerp(config.TornadoSpeedMin, config.TornadoSpeedMax, t);
  ActivationDistance = Lerp(config.ActivationDistMin, config.ActivationDistMax, t);
}

int32_t GameManager::Money() const { return Currency::Money(engine()); }

void GameManager::SetMoney(int32_t value) { Currency::SetMoney(engine(), value); }

// ---- Level events --------------------------------------------------------------------------

void GameManager::onStateChange(Block& _block) {
  // Blocks that repeat the current state are ignored, so a second END event in a row does not
  // start the end sequence again.
  if (_block.state == currentState) return;
  currentState = _block.state;
  if (currentState != BlockState::END) return;
  // A block in state END must carry an EndBlock component, since the end sequence takes its target
  // position and the stacking from it.
  endGame(_block.RequireComponent<EndBlock>());
}

void GameManager::onCollect(CollectableObject& _collectableObject) {
  if (dynamic_cast<Hole*>(&_collectableObject) == nullptr) return;
  if (Config().HoleInstaKill) {
    // An instant kill ignores the size stage. The camera stops following before the fall is
    // triggered, and the fail view waits for the tornado's callback.
    CameraSystem().StopFollowInGame();
    engine::Ref<GameManager> self(*this);
    tornado->FallTrigger([self] {
      if (self) self->CameraSystem().SetFail();
    });
    // The loop walks a snapshot, so a prop that leaves _floatingObjects during the walk does not
    // disturb it. Refs that have gone empty are skipped.
    for (const auto& prop : _floatingObjects.Snapshot()) {
      if (prop) prop->ForceFall();
    }
    _finished = true;
    return;
  }
  engine::log::Info(engine::Format(kHoleStageLog, _sizeStage));
  for (const auto& prop : _floatingObjects.Snapshot()) {
    if (prop) prop->ForceFall();
  }
  // Stage 0 has nothing left to shrink to, so the hole ends the run; at stage 2 it only costs one
  // stage.
  if (_sizeStage <= 0) {
    _finished = true;
    player->SetEnabled(false);
    // Forces and gravity do not move a kinematic body, so they cannot carry the player on while
    // FailDelay runs.
    player->rBody->SetIsKinematic(true);
    StartRoutine(FailDelay(kFailDelay));
    engine::log::Info(engine::Format(kHoleEnabledLog, player->Enabled()));
  } else {
    SetSizeStage(_sizeStage - 1);
  }
}

void GameManager::onSuck(Prop& prop) { _floatingObjects.Add(engine::Ref<Prop>(prop)); }

void GameManager::onConsume(Prop& prop) {
  // A finished run no longer grows, but props consumed afterwards are still collected and still
  // give stars.
  if (!_finished) {
    ++_collectedPropCount;
    // The goal rises with the stage: with a PropCountForGrowth of 5, stage 0 needs 5 props and
    // stage 2 needs 15, counted from 0 after each growth. At the top stage the clamp keeps the
    // stage, and the count still returns to 0.
    if (_collectedPropCount == Config().PropCountForGrowth * (_sizeStage + 1)) {
      SetSizeStage(_sizeStage + 1);
      _collectedPropCount = 0;
    }
  }
  engine::Ref<Prop> ref(prop);
  _floatingObjects.Remove(ref);
  _collectedProps.push_back(ref);
  // The prop is parked and switched off, not destroyed, because EndGameAnimation hands
  // _collectedProps to the end block for stacking.
  prop.transform().SetParent(&*_collectedPropsParent, true);
  prop.object().SetActive(false);
  // A prop of size 0 gives one star, one of size 2 gives three. _starsCollected takes them at
  // once, while the label counts each star as it lands.
  const int32_t stars = prop.Size() + 1;
  StartRoutine(CollectStars(stars));
  _starsCollected += stars;
}

// ---- End of the run ------------------------------------------------------------------------

void GameManager::endGame(EndBlock& block) {
  // Clears leftover motion so that it does not work against the position tween EndGameAnimation
  // starts.
  player->rBody->SetVelocity(glm::vec3(0.0f));
  player->SetEnabled(false);
  // Consumption edits the set while the fade-outs run: walk a copy.
  for (const auto& prop : _floatingObjects.Snapshot()) {
    if (prop) prop->StartRoutine(prop->FadeOut());
  }
  // The level index moves on before the end sequence starts, so progress does not depend on the
  // animation or the dialog being completed.
  levelManager->SetCurrentLevelIndex(levelManager->currentLevelIndex() + 1);
  _finished = true;
  StartRoutine(EndGameAnimation(engine::Ref<EndBlock>(block)));
}

engine::Routine GameManager::FailDelay(float duration) {
  co_await engine::WaitSeconds(duration);
  FailDialog::show();
}

engine::Routine GameManager::EndGameAnimation(engine::Ref<EndBlock> block) {
  const glm::vec3 target = block->TornadoPosition();
  engine::Transform& body = player->transform();
  // Distance over speed keeps the run's forward pace: 12 units at a speedZ of 6 take 2 s. Only z
  // counts, any sideways offset is covered in the same time, and speedZ must not be 0.
  const float d = (target.z - body.Position().z) / player->speedZ;
  engine::TweenPosition(body, target, d);
  co_await engine::WaitSeconds(d);

  // The flag outlives this routine: the end block may call back after a scene load ended it.
  auto stacked = std::make_shared<bool>(false);
  StartRoutine(block->StackProps(_collectedProps, tornado, [stacked] { *stacked = true; }));
  // The wait reads the flag through a raw pointer; the shared pointer held in this routine keeps
  // it alive for as long as the wait runs.
  const bool* done = stacked.get();
  co_await engine::WaitUntil([done] { return *done; });

  // The dialog's bool is ignored: either answer reloads the main scene.
  SuccessDialog::show([](bool) { SceneTransition::load(kMainScene); });
}

// ---- Stars and money -----------------------------------------------------------------------

void GameManager::showMoney() { Currency::showMoney(*_currencyText, Money()); }

void GameManager::PlaceStarTarget() {
  StarFlight::PlaceTarget(*_camera, *_currencyIconTransform, _starTarget->transform());
}

engine::Routine GameManager::CollectStars(int32_t starCount) {
  return StarFlight::CollectStars(starCount, engine::Ref<engine::Transform>(tornado->Top()), StarSetup());
}

engine::Routine GameManager::StarTravelRoutine(engine::Ref<engine::SceneObject> star) {
  return StarFlight::StarTravelRoutine(std::move(star), StarSetup());
}

// Built on first use and then shared by all star flights of this manager, so later changes to the
// star values in Configs or to the label reference do not reach them.
const std::shared_ptr<const StarFlightSetup>& GameManager::StarSetup() {
  if (!*_starFlight) {
    const Configs& config = Config();
    auto setup = std::make_shared<StarFlightSetup>();
    setup->starTemplate = _starTemplate;
    setup->target = engine::Ref<engine::Transform>(_starTarget->transform());
    setup->counter = _currencyText;
    setup->spawnInterval = config.StarSpawnInterval;
    setup->travelTime = config.StarTravelTime;
    setup->yOffset = config.StarTravelYOffset;
    setup->yMagnitude = config.StarTravelYMagnitude;
    *_starFlight = std::move(setup);
  }
  return *_starFlight;
}

}  // namespace game
