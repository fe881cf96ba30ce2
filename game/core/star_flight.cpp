/*
 * Spawns stars one after another and flies them to a shared target. PlaceTarget must have set the
 * target's position before CollectStars runs; CollectStars then starts one StarTravelRoutine per
 * star without waiting for it, so flights overlap. The shared setup is held by pointer in each
 * routine, which keeps it alive until the last flight ends.
 */
#include "game/core/star_flight.h"

#include <algorithm>
#include <utility>

#include <glm/gtc/quaternion.hpp>

#include "engine/content/template.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/currency.h"

namespace game {

namespace {

// The icon's centre sits this many canvas units in from its anchored position, right and up.
constexpr float kIconInset = 50.0f;
const glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};

}  // namespace

glm::vec2 StarFlight::TargetViewportPoint(glm::vec2 iconAnchored, glm::ivec2 screenPixels) {
  const glm::vec2 screen(screenPixels);
  // Adding the whole screen treats the anchored position as measured from the top right corner. An
  // icon at (-150, -100) on a 1000 by 500 screen gives (900 / 1000, 450 / 500), so (0.9, 0.9).
  return (iconAnchored + glm::vec2(kIconInset) + screen) / screen;
}

void StarFlight::PlaceTarget(const engine::Camera& camera, const engine::ui::RectTransform& icon,
                             engine::Transform& target) {
  const glm::vec2 v = TargetViewportPoint(icon.anchoredPosition(), camera.PixelSize());
  engine::log::Info(engine::Format(kTargetLog, v.x, v.y));
  const engine::render::Ray ray = camera.ViewportPointToRay(v);
  target.SetPosition(ray.origin + ray.direction);
}

engine::Routine StarFlight::CollectStars(int starCount, engine::Ref<engine::Transform> top,
                                         std::shared_ptr<const StarFlightSetup> setup) {
  // A count of zero or less passes without any setup, since the loop below then never touches it.
  if (starCount > 0 && (!setup || !setup->starTemplate)) {
    throw engine::ScriptError("CollectStars: no star template set");
  }
  for (int i = 0; i < starCount; ++i) {
    engine::SceneObject& star = setup->starTemplate->Instantiate();
    star.transform().SetPosition(top->Position() + star.engine().random().InsideUnitSphere());
    engine::StartChild(StarTravelRoutine(engine::Ref<engine::SceneObject>(star), setup));
    co_await engine::WaitSeconds(setup->spawnInterval);
  }
}

engine::Routine StarFlight::StarTravelRoutine(engine::Ref<engine::SceneObject> star,
                                              std::shared_ptr<const StarFlightSetup> setup) {
  engine::Transform& t = star->transform();
  float elapsed = 0.0f;
  const glm::vec3 startScale = t.LocalScale() * kStartScale;
  const glm::vec3 endScale = startScale * kEndScale;
  t.SetLocalScale(startScale);

  t.SetParent(&*setup->target, true);
  // Read after the parenting, so this is the offset from the target, and flying to local zero
  // means reaching it even if the target moves.
  const glm::vec3 p0 = t.LocalPosition();
  const glm::quat spin = glm::angleAxis(glm::radians(kSpinStep), kWorldUp);

  // A travelTime of 0 skips the loop, so the division inside is never reached and the star lands
  // at once.
  while (elapsed < setup->travelTime) {
    const float f = elapsed / setup->travelTime;
    const float c = std::clamp(f, 0.0f, 1.0f);
    t.SetLocalScale(startScale + (endScale - startScale) * c);
    t.SetRotation(spin * t.Rotation());
    const glm::vec3 arc{0.0f, setup->yOffset.Evaluate(f) * setup->yMagnitude, 0.0f};
    t.SetLocalPosition(p0 + (glm::vec3(0.0f) - p0) * c + arc);
    co_await engine::NextFrame();
    if (!star) co_return;  // destroyed in flight: it never lands
    elapsed += star->engine().time().DeltaTime();
  }

  Currency::AddStar(*setup->counter);
  t.SetLocalPosition(glm::vec3(0.0f));
  t.SetLocalScale(endScale);
  // The routine is over before this tween ends, so the callback holds its own Ref and tests it.
  engine::TweenScale(t, kLandScale, kLandDuration).SetEase(engine::Ease::InCubic).OnComplete([star] {
    if (star) star->engine().Destroy(*star);
  });
}

}  // namespace game
