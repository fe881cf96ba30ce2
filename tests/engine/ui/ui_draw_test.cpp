// Drawing through the renderer's overlay on an offscreen GL context (skipped without one).
#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "engine/ui/sprite.h"
#include "tests/engine/render/offscreen_context.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui::testing {
namespace {

class UiDrawTest : public UiFixture {};

TEST_F(UiDrawTest, SpritesAreDrawnTintedAndAMissingPictureFallsBackToTheColour) {
  REQUIRE_GL_CONTEXT();
  render::Window& window = render::testing::OffscreenContext::Get().window;
  render::Renderer renderer;
  ASSERT_TRUE(renderer.Init()) << "renderer";
  const glm::ivec2 size = window.DrawableSize();
  ui->SetScreenSize(size);
  ui->SetOverlay(&renderer.Overlay());

  // A green picture, top half lighter: the sprite's rows must not come out upside down.
  render::Image picture;
  picture.width = 4;
  picture.height = 4;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const std::uint8_t g = y < 2 ? 240 : 120;  // row 0 is the top row
      picture.rgba.insert(picture.rgba.end(), {0, g, 0, 255});
    }
  }
  const std::string file = (std::filesystem::path(::testing::TempDir()) / ("ui-green-" + std::to_string(getpid()) + ".png")).string();
  ASSERT_TRUE(render::SavePng(picture, file));

  Canvas& canvas = MakeCanvas();
  Image& green = MakeImage(canvas, "Green", {0.0f, 0.0f}, {400.0f, 400.0f});
  green.SetSprite(Sprite::FromFile(file));
  green.SetColor({1.0f, 0.5f, 1.0f, 1.0f});  // the colour tints the picture
  Image& missing = MakeImage(canvas, "Missing", {0.0f, 600.0f}, {200.0f, 200.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
  missing.SetSprite(Sprite::FromFile("/nonexistent/ui-picture.png"));

  CaptureLog log;
  for (int i = 0; i < 2; ++i) {
    Frames(1);  // OnDraw fills the overlay that RenderFrame draws and empties
    renderer.RenderFrame(size);
  }
  const render::Image frame = renderer.ReadPixels();

  // Rows counted from the top: the canvas centre, then 50 canvas units above and below it.
  const int cx = size.x / 2, cy = size.y / 2;
  const float scale = canvas.ScaleFactor();
  const int offset = static_cast<int>(100.0f * scale);
  EXPECT_NEAR(frame.At(cx, cy - offset).g, 120, 4);
  EXPECT_NEAR(frame.At(cx, cy + offset).g, 60, 4);
  EXPECT_NEAR(frame.At(cx, cy + offset).r, 0, 4);
  const glm::u8vec4 red = frame.At(cx, cy - static_cast<int>(600.0f * scale));
  EXPECT_GT(red.r, 250);
  EXPECT_LT(red.g, 5);
  ASSERT_EQ(log.Lines(LogLevel::Error).size(), 1u);  // once, not every frame
  EXPECT_NE(log.Lines(LogLevel::Error)[0].find("/nonexistent/ui-picture.png"), std::string::npos);
  ui->SetOverlay(nullptr);
}

}  // namespace
}  // namespace engine::ui::testing
