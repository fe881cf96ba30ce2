#include "app/bot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <glm/vec3.hpp>

#include "app/steering.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/input/synthetic_events.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/core/basic_controller.h"
#include "game/core/game_manager.h"
#include "game/core/level.h"
#include "game/core/level_manager.h"
#include "game/core/player.h"
#include "game/props/hole.h"
#include "game/props/prop.h"
#include "game/props/tornado.h"
#include "sdk/core/pre_permission_popup.h"

namespace app {

namespace {

using engine::render::PlatformEvent;

constexpr float kEdgeMargin = 60.0f;  // pixels the finger keeps from the screen's sides
constexpr float kDeadband = 0.08f;    // world units of error the bot lets be
constexpr int kPredictFrames = 90;

glm::vec2 CentreOf(const engine::SceneObject& object) {
  const auto* rect = object.GetComponent<engine::ui::RectTransform>();
  if (rect == nullptr) return glm::vec2(-1.0f);
  const auto corners = rect->GetWorldCorners();
  return (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
}

glm::vec2 SizeOf(const engine::SceneObject& object) {
  const auto* rect = object.GetComponent<engine::ui::RectTransform>();
  if (rect == nullptr) return glm::vec2(0.0f);
  const auto corners = rect->GetWorldCorners();
  return glm::vec2(corners[2]) - glm::vec2(corners[0]);
}

engine::SceneObject* Child(engine::SceneObject* parent, const char* path) {
  if (parent == nullptr) return nullptr;
  engine::Transform* found = parent->transform().Find(path);
  return found != nullptr && found->object().ActiveInHierarchy() ? &found->object() : nullptr;
}

engine::SceneObject* RootNamed(const engine::Engine& engine, const char* name) {
  for (const engine::Scene* scene : engine.LoadedScenes()) {
    for (const auto& root : scene->Roots()) {
      if (root->Name() == name && root->ActiveInHierarchy()) return root.get();
    }
  }
  return nullptr;
}

// Where the drag controller and the player together carry the tornado from x, with the
// controller at (moveX, target) and no further input: the player's Lerp toward x + moveX
// and the controller's two blends, frame after frame (the lane's clamp left out).
float Drift(float moveX, float target, float lerp, float sensitivityX) {
  float travelled = 0.0f;
  for (int i = 0; i < kPredictFrames; ++i) {
    moveX += (target - moveX) * lerp;
    target -= target * lerp * 0.5f;
    travelled += moveX * sensitivityX;
  }
  return travelled;
}

}  // namespace

SteeringBot::SteeringBot(engine::Engine& engine, BotReward reward, int successLinger)
    : engine_(engine), reward_(reward), successLinger_(std::max(0, successLinger)) {}

void SteeringBot::Poll(const engine::Time& /*time*/, std::vector<PlatformEvent>& out) {
  if (releasing_) {  // the second half of a press on a control
    out.push_back(engine::synthetic::PointerUp(finger_.x, finger_.y));
    releasing_ = false;
    held_ = false;
    return;
  }
  glm::vec2 point;
  if (FindModalPress(point)) {
    if (held_) {  // lift the steering finger first
      out.push_back(engine::synthetic::PointerUp(finger_.x, finger_.y));
      held_ = false;
      return;
    }
    finger_ = point;
    out.push_back(engine::synthetic::PointerDown(point.x, point.y));
    releasing_ = true;
    return;
  }

  game::GameManager* manager = game::GameManager::instance.Get();
  if (manager != manager_.Get()) {
    manager_ = manager != nullptr ? engine::Ref<game::GameManager>(*manager) : engine::Ref<game::GameManager>();
    sceneFrames_ = 0;
    target_ = 0.0f;
  }
  ++sceneFrames_;
  const bool playing = manager != nullptr && !manager->finished() && manager->player &&
                       engine_.time().TimeScale() > 0.0f;
  if (!playing || sceneFrames_ < kStartDelayFrames) {
    if (held_) {
      out.push_back(engine::synthetic::PointerUp(finger_.x, finger_.y));
      held_ = false;
    }
    return;
  }
  if (!held_) {  // the touch that starts the run, or a new grip after a lift
    finger_ = TornadoOnScreen(*manager);
    out.push_back(engine::synthetic::PointerDown(finger_.x, finger_.y));
    held_ = true;
    return;
  }
  if (manager->player->Enabled()) Steer(*manager, out);
}

bool SteeringBot::FindModalPress(glm::vec2& point) {
  // The consent popup, a root of its own, answered once its buttons are armed.
  // The popup is looked for only while one exists: the walk over every root is most of what
  // the bot costs in a frame otherwise.
  tavo::PrePermissionPopup* popup = nullptr;
  if (tavo::PrePermissionPopup::WokenCount() > 0) {
    for (const engine::Scene* scene : engine_.LoadedScenes()) {
      for (const auto& root : scene->Roots()) {
        if (!root->ActiveInHierarchy()) continue;
        if (auto* found = root->GetComponent<tavo::PrePermissionPopup>()) popup = found;
      }
    }
  }
  if (popup != nullptr && popup->yesButton() != nullptr) {
    engine::SceneObject& object = popup->object();
    if (popup_.object.Get() != &object) popup_ = DialogWatch{engine::Ref<engine::SceneObject>(object), 0, false};
    const engine::ui::Button& yes = *popup->yesButton();
    // Armed and still: the opening animation has ended (before it the panel has no size).
    const glm::vec2 size = SizeOf(yes.object());
    const bool still = yes.interactable() && size.x > 1.0f && size == popupSize_;
    popupSize_ = size;
    popup_.settledFrames = still ? popup_.settledFrames + 1 : 0;
    if (!popup_.pressed && popup_.settledFrames >= kReactionFrames) {
      popup_.pressed = true;
      point = CentreOf(yes.object());
      engine::log::Info(engine::Format("[BOT] Pressing Yes on the consent popup at ({0}, {1}) in frame {2}", point.x,
                                       point.y, engine_.time().FrameCount()));
      return true;
    }
    return false;
  }

  engine::SceneObject* canvas = RootNamed(engine_, "Canvas");
  const char* button = reward_ == BotReward::Double ? "Safe/Panel/DoubleButton" : "Safe/Panel/PlainButton";
  if (WatchDialog(Child(canvas, "SuccessDialog"), "Safe/Panel", button, point)) return true;
  return WatchDialog(Child(canvas, "FailDialog"), "Safe/Panel", "Safe/Panel/CloseButton", point);
}

bool SteeringBot::WatchDialog(engine::SceneObject* dialog, const char* panelPath, const char* buttonPath,
                              glm::vec2& point) {
  if (dialog == nullptr) return false;
  DialogWatch& watch = dialog->Name() == "SuccessDialog" ? success_ : fail_;
  if (watch.object.Get() != dialog) watch = DialogWatch{engine::Ref<engine::SceneObject>(*dialog), 0, false};
  engine::SceneObject* panel = Child(dialog, panelPath);
  engine::SceneObject* control = Child(dialog, buttonPath);
  if (panel == nullptr || control == nullptr) return false;
  // Settled: the pop-in has brought the panel to full size.
  const bool settled = std::abs(panel->transform().LocalScale().x - 1.0f) < 1e-3f;
  watch.settledFrames = settled ? watch.settledFrames + 1 : 0;
  const int wait = kReactionFrames + (&watch == &success_ ? successLinger_ : 0);
  if (watch.pressed || watch.settledFrames < wait) return false;
  watch.pressed = true;
  point = CentreOf(*control);
  engine::log::Info(engine::Format("[BOT] Pressing {0} on the {1} at ({2}, {3}) in frame {4}", control->Name(),
                                   dialog->Name(), point.x, point.y, engine_.time().FrameCount()));
  return true;
}

glm::vec2 SteeringBot::TornadoOnScreen(game::GameManager& manager) const {
  const glm::vec2 screen(engine::ui::UiSystem::Of(engine_).ScreenSize());
  glm::vec2 point(screen.x * 0.5f, screen.y * 0.3f);
  const engine::Camera* camera = engine::Camera::Main(engine_);
  if (camera != nullptr && manager.tornado) {
    const glm::vec3 p = camera->WorldToScreenPoint(manager.tornado->transform().Position());
    if (p.z > 0.0f) point = glm::vec2(p);
  }
  // Kept away from the edges, so that the drags have room on both sides.
  point.x = std::clamp(point.x, screen.x * 0.3f, screen.x * 0.7f);
  point.y = std::clamp(point.y, screen.y * 0.15f, screen.y * 0.6f);
  return glm::vec2(std::round(point.x), std::round(point.y));
}

void SteeringBot::CacheHoles(game::Level& level) {
  if (holesOf_.Get() == &level) return;
  holesOf_ = engine::Ref<game::Level>(level);
  holes_.clear();
  for (game::Hole* hole : level.object().GetComponentsInChildren<game::Hole>()) holes_.emplace_back(*hole);
}

void SteeringBot::CacheProps(game::Level& level) {
  const game::PropSet& props = level.props();
  if (propsOf_.Get() == &level && propsStamp_ == props.Stamp()) return;
  propsOf_ = engine::Ref<game::Level>(level);
  propsStamp_ = props.Stamp();
  props_.clear();
  for (const engine::Ref<game::Prop>& prop : props) {
    if (prop) props_.push_back(WatchedProp{prop, engine::CachedPosition(prop->transform())});
  }
}

void SteeringBot::Steer(game::GameManager& manager, std::vector<PlatformEvent>& out) {
  game::Player& player = *manager.player;
  auto* controller = dynamic_cast<game::BasicController*>(player.controller.Get());
  game::LevelManager* levels = manager.levelManager.Get();
  game::Level* level = levels != nullptr ? levels->ActiveLevel() : nullptr;
  if (controller == nullptr || level == nullptr || !controller->positioner) return;
  CacheHoles(*level);

  const engine::Transform& body = player.transform();
  const glm::vec3 at = body.Position();
  const float scale = body.LocalScale().x;
  SteeringInput input;
  input.x = at.x;
  input.z = at.z;
  input.bodyRadius = 0.6f * scale;
  input.rangeRadius = 1.5f * scale;
  input.laneHalfWidth = std::max(player.xLimit - 0.2f, 0.0f);
  input.propLookahead = player.speedZ * 1.8f + 2.0f;
  input.holeLookahead = player.speedZ * 1.6f + 3.0f;
  input.crossingDistance = player.speedZ * 0.9f + 2.0f;
  input.previousTarget = target_;
  // The level's props in its order. One that is gone or taken stays so: it leaves the copy.
  CacheProps(*level);
  const float nearZ = at.z - 1.0f;
  const float farZ = at.z + input.propLookahead;
  WatchedProp* const watchedProps = props_.data();
  const size_t count = props_.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    game::Prop* prop = watchedProps[i].prop.Get();
    if (prop == nullptr || prop->IsDestroyed()) continue;
    if (kept != i) watchedProps[kept] = std::move(watchedProps[i]);
    WatchedProp& watched = watchedProps[kept++];
    if (!prop->object().ActiveInHierarchy()) continue;
    const glm::vec3& p = watched.at.Get();
    if (p.z < nearZ || p.z > farZ || p.y < -0.5f) continue;
    input.props.push_back(SteeringProp{p.x, p.z, prop->Size()});
  }
  props_.erase(props_.begin() + static_cast<std::ptrdiff_t>(kept), props_.end());
  for (const auto& hole : holes_) {
    if (!hole) continue;
    const auto* collider = hole->object().GetComponent<engine::Collider>();
    if (collider == nullptr) continue;
    const engine::Bounds bounds = collider->Bounds();
    input.holes.push_back(SteeringHole{bounds.center.x, bounds.center.z, bounds.extents.x, bounds.extents.z});
  }
  target_ = Steering::ChooseX(input);

  // How far the controller's present state still carries the tornado, and how far one unit of
  // drag target would add: the drag that lands it on the target.
  const float lerp = std::clamp(controller->accelerationLerp, 0.0f, 1.0f);
  const float follow = std::clamp(player.sensitivityX, 0.0f, 1.0f);
  const float coast = at.x + Drift(controller->moveX(), controller->targetPosX, lerp, follow);
  const float error = target_ - coast;
  if (std::abs(error) < kDeadband) return;
  const float perUnit = Drift(controller->moveX(), 1.0f, lerp, follow) - Drift(controller->moveX(), 0.0f, lerp, follow);
  const float canvasScale = controller->positioner->transform().LossyScale().x;
  const float unitsPerPixel = controller->sensitivity * game::BasicController::kDragScale / std::max(canvasScale, 1e-4f);
  if (perUnit <= 0.0f || unitsPerPixel <= 0.0f) return;
  // The drag replaces the controller's target: what it must hold is the whole correction.
  const float wanted = (target_ - (at.x + Drift(controller->moveX(), 0.0f, lerp, follow))) / perUnit;
  float pixels = std::clamp(wanted / unitsPerPixel, -kMaxDragPixels, kMaxDragPixels);
  pixels = std::round(pixels);
  if (pixels == 0.0f) return;

  const float width = static_cast<float>(engine::ui::UiSystem::Of(engine_).ScreenSize().x);
  if (finger_.x + pixels < kEdgeMargin || finger_.x + pixels > width - kEdgeMargin) {
    out.push_back(engine::synthetic::PointerUp(finger_.x, finger_.y));  // lift; grip again next frame
    held_ = false;
    return;
  }
  finger_.x += pixels;
  out.push_back(engine::synthetic::PointerMove(finger_.x, finger_.y));
}

}  // namespace app
