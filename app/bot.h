#pragma once
// SteeringBot: plays the game as a player would, through the input module only. Each frame it
// looks at the scene and answers with mouse events at screen points:
//   - the consent popup open with its buttons armed: a press on "Yes";
//   - a run waiting for its first touch: a press, held, on the tornado's place on screen;
//   - a run on: drags of the held pointer that steer toward the props ahead and away from the
//     holes (Steering), sized from the drag controller's own easing so that the tornado ends
//     where the bot wants it; when the finger nears the screen's edge it lifts and presses
//     again nearer the middle;
//   - the run over: the pointer released; the success dialog settled: a press on its plain
//     reward control (or the doubled one); the fail dialog settled: a press on its close control.
// A dialog is pressed once, kReactionFrames after it has settled. Screen points of controls
// come from their rectangles (screen-space canvases lay out in pixels) and of world points from
// the main camera's projection, so the bot works headless. It reads only the scene and the
// frame count: the same run gives the same events, frame for frame.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/cached_position.h"
#include "engine/core/ref.h"
#include "engine/input/input_source.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {
class GameManager;
class Hole;
class Level;
class Prop;
}  // namespace game

namespace app {

enum class BotReward { Plain, Double };

class SteeringBot : public engine::InputSource {
 public:
  // Frames between a dialog settling and the bot's press on it.
  static constexpr int kReactionFrames = 20;
  // Frames between a run's scene starting and the bot's first touch.
  static constexpr int kStartDelayFrames = 45;
  // The largest drag of one frame, in pixels.
  static constexpr float kMaxDragPixels = 60.0f;

  // `successLinger`: further frames the bot waits on the success dialog before its press (the
  // end wall settles meanwhile), 0 or more.
  SteeringBot(engine::Engine& engine, BotReward reward, int successLinger = 0);

  void Poll(const engine::Time& time, std::vector<engine::render::PlatformEvent>& out) override;

 private:
  struct DialogWatch {
    engine::Ref<engine::SceneObject> object;  // the dialog being watched
    int settledFrames = 0;
    bool pressed = false;
  };

  // The screen point of a control to press now, when a dialog asks for one.
  bool FindModalPress(glm::vec2& point);
  bool WatchDialog(engine::SceneObject* dialog, const char* panelPath, const char* buttonPath, glm::vec2& point);
  void Steer(game::GameManager& manager, std::vector<engine::render::PlatformEvent>& out);
  glm::vec2 TornadoOnScreen(game::GameManager& manager) const;
  void CacheHoles(game::Level& level);
  // Takes the level's props afresh when the level or its set of props has changed.
  void CacheProps(game::Level& level);

  engine::Engine& engine_;
  BotReward reward_;
  int successLinger_ = 0;
  bool held_ = false;
  bool releasing_ = false;  // a press on a control goes up in the next frame
  glm::vec2 finger_{0.0f};
  float target_ = 0.0f;
  int64_t sceneFrames_ = 0;
  engine::Ref<game::GameManager> manager_;
  engine::Ref<game::Level> holesOf_;
  std::vector<engine::Ref<game::Hole>> holes_;
  engine::Ref<game::Level> propsOf_;
  uint64_t propsStamp_ = 0;
  struct WatchedProp {
    engine::Ref<game::Prop> prop;
    engine::CachedPosition at;
  };
  std::vector<WatchedProp> props_;  // the level's, less those gone or taken
  glm::vec2 popupSize_{0.0f};
  DialogWatch popup_;
  DialogWatch success_;
  DialogWatch fail_;
};

}  // namespace app
