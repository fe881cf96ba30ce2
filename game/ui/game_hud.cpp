/*
 * Draws the run's state on the screen: level number, track bar, counter pops and loss flash. Start
 * records the rest scales that later pops multiply. PopCounter and FlashLoss only set an age to
 * zero; Update advances the ages and writes the resulting scales and alpha. A negative age means
 * that the effect is idle.
 */
#include "game/ui/game_hud.h"

#include <algorithm>
#include <cmath>

#include "engine/content/type_builder.h"
#include "engine/core/engine.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/block.h"
#include "game/core/game_manager.h"
#include "game/core/level.h"
#include "game/core/level_manager.h"

namespace game {

namespace {
// A change of the fill smaller than this is not drawn (a thousandth of the bar).
constexpr float kProgressStep = 0.001f;
// Seconds after the end block is reached before the track's panel pops out, and its pop-out.
constexpr float kPanelHideDelay = 1.0f;
constexpr float kPanelHideSeconds = 0.3f;

// At its fullest at once, then easing back: stars landing in a stream hold the counter out
// instead of making it flicker.
float Decay(float age, float seconds) {
  // The negated test also turns away a zero or NaN duration before the division below.
  if (age < 0.0f || !(seconds > 0.0f) || age >= seconds) return 0.0f;
  const float left = 1.0f - age / seconds;
  // Halfway through, left is 0.5 and the result 0.25, so a strength of 0.22 gives a scale factor
  // of 1.055.
  return left * left;
}

// The tornado has reached the level's end block.
bool AtEndBlock() {
  const GameManager* manager = GameManager::instance.Get();
  return manager != nullptr && manager->currentState == BlockState::END;
}

// Advances a running age and puts it back to -1 once the duration is reached; an idle age stays
// untouched.
void Age(float& age, float dt, float seconds) {
  if (age < 0.0f) return;
  age += dt;
  if (age >= seconds) age = -1.0f;
}
}  // namespace

void GameHud::Describe(engine::TypeBuilder<GameHud>& type) {
  type.Field("levelManager", &GameHud::levelManager)
      .Field("tornado", &GameHud::tornado)
      .Field("levelText", &GameHud::levelText)
      .Field("levelFormat", &GameHud::levelFormat)
      .Field("progressFill", &GameHud::progressFill)
      .Field("trackPanel", &GameHud::trackPanel)
      .Field("counter", &GameHud::counter)
      .Field("icon", &GameHud::icon)
      .Field("popStrength", &GameHud::popStrength)
      .Field("popSeconds", &GameHud::popSeconds)
      .Field("lossFlash", &GameHud::lossFlash)
      .Field("lossFlashAlpha", &GameHud::lossFlashAlpha)
      .Field("lossFlashSeconds", &GameHud::lossFlashSeconds)
      .Method("PopCounter", &GameHud::PopCounter)
      .Method("FlashLoss", &GameHud::FlashLoss);
}

void GameHud::Start() {
  Live& live = *_live;
  if (counter) live.counterScale = counter->transform().LocalScale();
  if (icon) live.iconScale = icon->transform().LocalScale();
  if (levelText && levelManager) {
    // A negative index counts as 0 and shows level 1; index 2 shows 3.
    const int32_t number = std::max(levelManager->currentLevelIndex(), 0) + 1;
    levelText->SetText(engine::Format(levelFormat, number));
  }
  // Only the alpha is cleared, so the tint set on the image is kept for the flashes.
  if (lossFlash) lossFlash->SetColor(lossFlash->color().WithAlpha(0.0f));
}

float GameHud::Progress() const {
  if (AtEndBlock()) return 1.0f;
  const Level* level = levelManager ? levelManager->ActiveLevel() : nullptr;
  if (level == nullptr || !tornado) return 0.0f;
  const float start = level->transform().Position().z;
  float length = level->TotalLevelLenght;
  // With the root at z 10 and the last block at z 210 the length becomes 200, and a tornado at z
  // 60 reads as 0.25.
  if (!(length > 0.0f) && !level->blocks().empty() && level->blocks().back()) {
    length = level->blocks().back()->transform().Position().z - start;
  }
  if (!(length > 0.0f)) return 0.0f;
  return std::clamp((tornado->Position().z - start) / length, 0.0f, 1.0f);
}

void GameHud::PopCounter() { _live->popAge = 0.0f; }

void GameHud::FlashLoss() { _live->flashAge = 0.0f; }

void GameHud::Update() {
  Live& live = *_live;
  if (progressFill) {
    const float progress = Progress();
    // shownProgress starts at -1, so the first Update always writes. The second condition lets the
    // bar fill completely: a move from 0.9995 to 1 is below the step but is still drawn.
    if (std::abs(progress - live.shownProgress) >= kProgressStep || (progress >= 1.0f && live.shownProgress < 1.0f)) {
      live.shownProgress = progress;
      progressFill->SetAnchorMax(glm::vec2(progress, progressFill->anchorMax().y));
    }
  }
  const float dt = engine().time().UnscaledDeltaTime();
  if (AtEndBlock() && live.endAge < kPanelHideDelay) {
    // The first frame at the end block sets the age to 0, and later frames add to it. Once it
    // reaches the delay the outer test fails, so the pop-out starts only once.
    live.endAge = live.endAge < 0.0f ? 0.0f : live.endAge + dt;
    if (live.endAge >= kPanelHideDelay && trackPanel) {
      engine::TweenScale(trackPanel->transform(), 0.0f, kPanelHideSeconds).SetEase(engine::Ease::InBack);
    }
  }
  if (live.popAge >= 0.0f) {
    // Ageing comes before drawing: on the frame the pop expires the age is -1, Decay gives 0 and
    // the exact rest scale is written. Later frames skip the block.
    Age(live.popAge, dt, popSeconds);
    const float factor = 1.0f + popStrength * Decay(live.popAge, popSeconds);
    // Multiplying the recorded scale, not the current one, keeps a pop restarted midway from
    // adding to the last.
    if (counter) counter->transform().SetLocalScale(live.counterScale * factor);
    if (icon) icon->transform().SetLocalScale(live.iconScale * factor);
  }
  if (live.flashAge >= 0.0f) {
    Age(live.flashAge, dt, lossFlashSeconds);
    // Full at once, then fading: the hit is felt at the moment it happens.
    const float left = live.flashAge >= 0.0f ? 1.0f - live.flashAge / lossFlashSeconds : 0.0f;
    // At 0.3 s of 0.6 s left is 0.5, so the alpha is 0.8 * 0.25 = 0.2; the expiring frame writes
    // 0.
    if (lossFlash) lossFlash->SetColor(lossFlash->color().WithAlpha(lossFlashAlpha * left * left));
  }
}

}  // namespace game
