/*
 * Turns gameplay moments into bound events. Some are pushed by listeners that Start adds to the
 * level manager and the tornado; others are found by Update, which compares this frame's values
 * with those kept in _live. The same comparison passes the sound and haptic switches to the engine
 * only when they change. Pulse and PlayStreak keep their timing in _live too, on different clocks:
 * unscaled time for pulses, game time for streaks.
 */
#include "game/core/game_feedback.h"

#include <algorithm>
#include <utility>

#include "engine/audio/audio_device.h"
#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/text.h"
#include "engine/input/haptics.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/level_manager.h"
#include "game/core/music_player.h"
#include "game/props/hole.h"
#include "game/props/tornado.h"

namespace game {

void GameFeedback::Describe(engine::TypeBuilder<GameFeedback>& type) {
  type.Field("levelManager", &GameFeedback::levelManager)
      .Field("tornado", &GameFeedback::tornado)
      .Field("currencyText", &GameFeedback::currencyText)
      .Field("musicPlayer", &GameFeedback::musicPlayer)
      .Field("pulseSeconds", &GameFeedback::pulseSeconds)
      .Field("minPulseInterval", &GameFeedback::minPulseInterval)
      .Field("streakWindow", &GameFeedback::streakWindow)
      .Field("streakStep", &GameFeedback::streakStep)
      .Field("streakMaxPitch", &GameFeedback::streakMaxPitch)
      .Field("onSwallow", &GameFeedback::onSwallow)
      .Field("onHole", &GameFeedback::onHole)
      .Field("onGrow", &GameFeedback::onGrow)
      .Field("onStarArrive", &GameFeedback::onStarArrive)
      .Field("onSpit", &GameFeedback::onSpit)
      .Method("Pulse", &GameFeedback::Pulse)
      .Method("PlayStreak", &GameFeedback::PlayStreak);
}

void GameFeedback::Start() {
  _live->audio = engine().GetSystem<engine::AudioDevice>();
  _live->haptics = engine().GetSystem<engine::Haptics>();
  // The listeners hold a Ref and test it before use, so an event raised after this component is
  // gone does nothing.
  engine::Ref<GameFeedback> self(this);
  if (levelManager) {
    _live->consumed = levelManager->onConsumedObject.Add([self](Prop&) {
      if (self) self->onSwallow.Raise();
    });
    _live->collected = levelManager->onCollectObject.Add([self](CollectableObject& touched) {
      if (self && dynamic_cast<Hole*>(&touched) != nullptr) self->onHole.Raise();
    });
  }
  if (tornado) {
    _live->spit = tornado->onSpitStart.Add([self] {
      if (self) self->onSpit.Raise();
    });
  }
}

void GameFeedback::Update() {
  Live& live = *_live;
  if (GameManager* manager = GameManager::instance.Get()) {
    // soundOn starts empty, and an empty optional differs from both true and false, so the first
    // frame with a manager applies the switch even if nobody flipped it. hapticOn works the same
    // way.
    if (live.soundOn != manager->isSoundOn) {
      live.soundOn = manager->isSoundOn;
      if (live.audio != nullptr) live.audio->SetMuted(!manager->isSoundOn);
    }
    if (live.hapticOn != manager->isHapticOn) {
      live.hapticOn = manager->isHapticOn;
      if (live.haptics != nullptr) live.haptics->SetEnabled(manager->isHapticOn);
    }
    const int32_t stage = manager->SizeStage();
    // The first stage seen is only stored. After that, 0 to 1 raises onGrow, while 1 to 0 just
    // updates the stored value.
    const bool grew = live.stage.has_value() && stage > *live.stage;
    live.stage = stage;
    if (grew) onGrow.Raise();
  }
  if (engine::ui::Text* counter = currencyText.Get()) {
    // The comparison is on the whole text, so two stars landing between two updates, "5" to "7",
    // raise onStarArrive once.
    const bool changed = live.counter.has_value() && counter->text() != *live.counter;
    if (!live.counter.has_value() || changed) live.counter = counter->text();
    if (changed) onStarArrive.Raise();
  }
}

void GameFeedback::OnDestroy() {
  if (levelManager) {
    levelManager->onConsumedObject.Remove(_live->consumed);
    levelManager->onCollectObject.Remove(_live->collected);
  }
  if (tornado) tornado->onSpitStart.Remove(_live->spit);
  // The switches belong to this scene: the engine goes back to sound and pulses on.
  if (_live->audio != nullptr && _live->soundOn == false) _live->audio->SetMuted(false);
  // A switch that was never applied is still empty, which is not equal to false, so the engine is
  // then left alone.
  if (_live->haptics != nullptr && _live->hapticOn == false) _live->haptics->SetEnabled(true);
}

void GameFeedback::Pulse(float strength) {
  if (const GameManager* manager = GameManager::instance.Get(); manager != nullptr && !manager->isHapticOn) return;
  Live& live = *_live;
  if (live.haptics == nullptr) return;
  const double now = engine().time().UnscaledTime();
  // A hair under the interval still counts as the interval: frames of 1/60 s add up to 0.09999.
  const bool tooSoon = live.lastPulse >= 0.0 && now - live.lastPulse < static_cast<double>(minPulseInterval) - 1e-6;
  // With the default interval of 0.1 s, a second pulse of 0.35 coming 0.05 s after the first is
  // dropped, while one of 0.8 goes out.
  if (tooSoon && strength <= live.lastStrength) return;
  // Time and strength are stored only when the call returns true, so a refused pulse does not hold
  // back the next one.
  if (live.haptics->Pulse(strength, pulseSeconds)) {
    live.lastPulse = now;
    live.lastStrength = strength;
  }
}

void GameFeedback::PlayStreak(std::string clip) {
  Live& live = *_live;
  const double now = engine().time().GameTime();
  const bool streak = live.lastStreak >= 0.0 && now - live.lastStreak <= static_cast<double>(streakWindow);
  // With the defaults, quick calls play at 1, 1.05, 1.1 and so on up to 1.5; a gap of more than
  // 0.5 s goes back to 1.
  live.streakPitch = streak ? std::min(live.streakPitch + streakStep, streakMaxPitch) : 1.0f;
  live.lastStreak = now;
  if (!musicPlayer) throw engine::ScriptError(engine::Format("{0}: no musicPlayer to play \"{1}\" on", *this, clip));
  musicPlayer->PlayOneShotAtPitch(std::move(clip), live.streakPitch);
}

}  // namespace game
