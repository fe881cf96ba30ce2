// Colour tweens on graphics: a screen-covering image fades on real time while the game is paused.
#include <gtest/gtest.h>

#include "engine/tween/ease.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui::testing {
namespace {

class UiTweensTest : public UiFixture {};

TEST_F(UiTweensTest, AnAlphaFadeOnUnscaledTimeRunsWhileTheGameIsPaused) {
  Canvas& canvas = MakeCanvas();
  Image& cover = MakeImage(canvas, "Cover", {}, {1080.0f, 1920.0f}, Color::White().WithAlpha(0.0f));
  Image& scaled = MakeImage(canvas, "Scaled", {}, {10.0f, 10.0f}, Color::White().WithAlpha(0.0f));
  engine.time().SetTimeScale(0.0f);

  Tween fade = FadeAlpha(cover, 1.0f, 0.5f).SetUnscaled().SetEase(Ease::Linear);
  FadeAlpha(scaled, 1.0f, 0.5f);
  Frames(15);  // a quarter second of real time
  EXPECT_NEAR(cover.color().a, 0.5f, 1e-4f);
  Frames(15);
  EXPECT_FALSE(fade.IsActive());
  EXPECT_EQ(cover.color(), Color::White());
  EXPECT_EQ(scaled.color().a, 0.0f);  // scaled time stands still

  // Colour tweens move every channel; an alpha fade keeps the others.
  Text& label = MakeRect(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100.0f, 40.0f})
                    .object()
                    .AddComponent<Text>();
  label.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
  engine.time().SetTimeScale(1.0f);
  TweenColor(label, {0.0f, 0.0f, 1.0f, 0.4f}, 0.3f);
  Frames(20);
  EXPECT_EQ(label.color(), (Color{0.0f, 0.0f, 1.0f, 0.4f}));
  FadeAlpha(label, 1.0f, 0.1f);
  Frames(10);
  EXPECT_EQ(label.color(), (Color{0.0f, 0.0f, 1.0f, 1.0f}));
}

}  // namespace
}  // namespace engine::ui::testing
