#pragma once
// Colour tweens for images and text labels, on the TweenSystem (engine/tween/tween.h): they die
// with the graphic and take the usual options.
//
//   engine::ui::FadeAlpha(image, 1.0f, 0.5f).SetUnscaled();          // fade in on real time
//   engine::ui::TweenColor(label, engine::Color::White().WithAlpha(0.4f), 0.3f).SetDelay(2.0f);

#include "engine/core/color.h"
#include "engine/tween/tween.h"

namespace engine::ui {

class Graphic;

// The graphic's colour (all four channels) to `to`.
Tween TweenColor(Graphic& graphic, const Color& to, float duration);
// Only the alpha, to `alpha`; the other channels stay as they are, whoever changes them.
Tween FadeAlpha(Graphic& graphic, float alpha, float duration);

}  // namespace engine::ui
