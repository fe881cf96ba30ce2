#pragma once
// GameHud: the in-game screen around the currency counter: the level number ("LEVEL 3"), a
// bar of the track that fills as the tornado travels from the level's start to its end, a
// pop of the counter and its icon as each star lands, and a flash of a full-screen image (a red
// vignette) when a hole costs the tornado. It sits on an object of the screen canvas's MainUI; the counter
// itself belongs to the game manager (currency.h), which this only scales.
//
// The level shown is the persisted level index + 1, read once as the run starts (the index
// goes up while the end sequence still plays). The track's progress is the tornado's distance
// along z from the level's root over the level's TotalLevelLenght, clamped to 0..1 (the last
// block's z when the length is not set); 1 once the end block is reached, and a second later the
// track's panel pops out (0.3 s, in-back) to leave the view to the end wall. The fill's right
// anchor follows it, written only when it has moved by a visible amount: a label or bar that
// changes every frame costs a redraw every frame.
//
// Runs:    Start: the level number. Update, every frame: the progress, the pops and the flash
//          (unscaled time for the pops: a star that lands behind a paused dialog still pops).
//          PopCounter and FlashLoss when content calls them (bound to the feedback relay's
//          onStarArrive and onHole).
// Touches: the level label's text, the fill's anchors, the track panel's scale, the counter's and icon's local scale,
//          the flash image's alpha.
// Ends:    the panel's pop-out tween dies with the panel; nothing else outlives a frame.
// Faults:  a part left unset is skipped (no label, no bar, no pop, no flash); no built level
//          reads as progress 0.

#include <string>

#include <glm/vec3.hpp>

#include "engine/content/type_builder_fwd.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/runtime_state.h"

namespace engine {
class Transform;
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class LevelManager;

class GameHud : public engine::Component {
 public:
  static constexpr const char* kLevelFormat = "LEVEL {0}";

  static void Describe(engine::TypeBuilder<GameHud>& type);

  engine::Ref<LevelManager> levelManager;
  engine::Ref<engine::Transform> tornado;
  engine::Ref<engine::ui::Text> levelText;
  std::string levelFormat = kLevelFormat;         // {0}: the level's number from 1
  engine::Ref<engine::ui::RectTransform> progressFill;  // its anchorMax.x is the progress
  engine::Ref<engine::ui::RectTransform> trackPanel;    // the level and the bar, gone at the wall
  engine::Ref<engine::ui::RectTransform> counter;       // the currency counter, popped per star
  engine::Ref<engine::ui::RectTransform> icon;          // the currency icon, popped with it
  float popStrength = 0.22f;                      // as a fraction of the scale
  float popSeconds = 0.18f;
  engine::Ref<engine::ui::Image> lossFlash;       // a full-screen tint, transparent at rest
  float lossFlashAlpha = 0.8f;
  float lossFlashSeconds = 0.6f;

  // A star landed: the counter and the icon pop.
  void PopCounter();
  // A hole cost the tornado: the screen flashes.
  void FlashLoss();

  // The track's progress this frame, 0..1.
  float Progress() const;

  void Start() override;
  void Update() override;

 private:
  struct Live {
    glm::vec3 counterScale{1.0f};
    glm::vec3 iconScale{1.0f};
    float shownProgress = -1.0f;  // as last written to the fill
    float popAge = -1.0f;         // seconds since the pop began; < 0: none
    float flashAge = -1.0f;
    float endAge = -1.0f;  // seconds since the end block was reached; < 0: not yet
  };
  engine::RuntimeState<Live> _live;
};

}  // namespace game
