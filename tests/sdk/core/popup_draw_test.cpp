// The consent popup as drawn, on an offscreen GL context (skipped without one): nothing of it
// shows before it opens, its backdrop dims the game while it is open, and nothing is left once
// it has closed.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "engine/input/pointer_event.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "sdk/core/consent_initializer.h"
#include "sdk/core/pre_permission_popup.h"
#include "tests/engine/render/offscreen_context.h"
#include "tests/sdk/core/sdk_fixture.h"

namespace tavo_test {
namespace {

class PopupDrawTest : public SdkFixture {
 protected:
  PopupDrawTest() {
    CopyProjectContent("resources/Initializers/ConsentInitializer.json");
    CopyProjectContent("resources/PrePermissionPopup.json");
    CopyProjectContent("resources/TavoConfigs/AppConfiguration.json");
  }
  ~PopupDrawTest() override {
    if (engine_started_) ui().SetOverlay(nullptr);
  }

  // Frames, each drawn (the UI fills the overlay that RenderFrame draws and empties).
  void DrawnFrames(int count) {
    for (int i = 0; i < count; ++i) {
      Frames(1);
      renderer_.RenderFrame(size_);
    }
  }
  // A pixel near the top-left corner, far outside the popup's panel.
  glm::u8vec4 Corner() const { return renderer_.ReadPixels().At(20, 20); }
  void Press(engine::ui::Button& button) {
    const auto corners = button.object().GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
    engine::PointerEvent down;
    down.phase = engine::PointerPhase::Down;
    down.position = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    down.primary = true;
    engine::PointerEvent up = down;
    up.phase = engine::PointerPhase::Up;
    ui().InjectPointer(down);
    ui().InjectPointer(up);
  }

  engine::render::Renderer renderer_;
  glm::ivec2 size_{0, 0};
  bool engine_started_ = false;
};

TEST_F(PopupDrawTest, TheBackdropDimsTheScreenOnlyWhileThePopupIsOpen) {
  REQUIRE_GL_CONTEXT();
  ASSERT_TRUE(renderer_.Init());
  size_ = engine::render::testing::OffscreenContext::Get().window.DrawableSize();
  Launch();
  engine_started_ = true;
  ui().SetScreenSize(size_);
  ui().SetOverlay(&renderer_.Overlay());
  auto* consent = dynamic_cast<tavo::ConsentInitializer*>(tavo::TavoCore::ConsentManager());
  ASSERT_NE(consent, nullptr);
  ASSERT_NE(consent->prePermissionPopup(), nullptr);

  DrawnFrames(2);  // scheduled: the copy exists, a second before it opens
  const glm::u8vec4 before = Corner();
  DrawnFrames(85);  // opened, and its opening animation is over
  ASSERT_TRUE(consent->prePermissionPopup()->yesButton()->interactable());
  const glm::u8vec4 open = Corner();
  Press(*consent->prePermissionPopup()->yesButton());
  DrawnFrames(15);  // the closing animation, then the popup is gone
  ASSERT_EQ(consent->prePermissionPopup(), nullptr);
  const glm::u8vec4 after = Corner();

  // Black at alpha 0.6 leaves 0.4 of what lies under it.
  for (int channel = 0; channel < 3; ++channel) {
    SCOPED_TRACE(channel);
    EXPECT_GT(before[channel], 60);
    EXPECT_NEAR(open[channel], before[channel] * 0.4, 3.0);
    EXPECT_EQ(after[channel], before[channel]);
  }
}

}  // namespace
}  // namespace tavo_test
