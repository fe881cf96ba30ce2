/*
 * Binds the engine's colour and alpha tweens to a graphic through a getter and a setter that hold
 * it by reference, so changes go through SetColor.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/graphic.h"

namespace engine::ui {

Tween TweenColor(Graphic& graphic, const Color& to, float duration) {
  return engine::TweenColor(
      graphic, [&graphic] { return graphic.color(); }, [&graphic](const Color& c) { graphic.SetColor(c); }, to,
      duration);
}

Tween FadeAlpha(Graphic& graphic, float alpha, float duration) {
  return engine::TweenAlpha(
      graphic, [&graphic] { return graphic.color(); }, [&graphic](const Color& c) { graphic.SetColor(c); }, alpha,
      duration);
}

}  // namespace engine::ui
