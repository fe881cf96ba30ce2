// Pointer events through real frames: who is hit, who gets the drags, what blocks, what is on top.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/overlay_batch.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui::testing {
namespace {

using Journal = std::vector<std::string>;

// The 1080 x 1920 reference screen: canvas units are pixels, the centre is (540, 960).
class EventSystemTest : public UiFixture {
 protected:
  EventSystemTest() {
    ui->SetScreenSize({1080, 1920});
    canvas = &MakeCanvas();
  }
  Canvas* canvas = nullptr;
};

TEST_F(EventSystemTest, TheTopmostTargetGetsDownDragAndUpEvenAfterThePointerLeavesIt) {
  Image& back = MakeImage(*canvas, "Back", {0.0f, 0.0f}, {600.0f, 600.0f});
  Image& front = MakeImage(*canvas, "Front", {0.0f, 0.0f}, {200.0f, 200.0f});
  // A label on the front panel takes the hit; its parent handles it.
  MakeRect(front, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {100.0f, 40.0f}).object().AddComponent<Text>();
  Record(back);
  Record(front);

  Down(540, 960);
  Move(560, 970);
  Move(20, 30);  // off both images
  Up(20, 30);
  EXPECT_EQ(journal, (Journal{"Front down 540,960", "Front drag 560,970", "Front drag 20,30", "Front up 20,30"}));

  // Pressed over the back panel only, released over it: a click; a drag elsewhere leaves it.
  journal.clear();
  Click(800, 960);
  EXPECT_EQ(journal, (Journal{"Back down 800,960", "Back up 800,960", "Back click 800,960"}));
  journal.clear();
  Down(10, 10);
  Move(540, 960);
  Up(540, 960);
  EXPECT_TRUE(journal.empty());
}

TEST_F(EventSystemTest, InjectedEventsCarryTheScreenPositionAndTheDelta) {
  Image& area = MakeImage(*canvas, "InputArea", {0.0f, 0.0f}, {1080.0f, 1920.0f}, Color::Clear());
  struct Seen : Component, IDragHandler {
    std::vector<PointerEventData> drags;
    void OnDrag(const PointerEventData& e) override { drags.push_back(e); }
  };
  auto& seen = area.object().AddComponent<Seen>();
  ui->InjectPointer({PointerPhase::Down, {100.0f, 200.0f}, {}, 7, true});
  ui->InjectPointer({PointerPhase::Drag, {130.0f, 190.0f}, {30.0f, -10.0f}, 7, true});
  EXPECT_TRUE(seen.drags.empty());  // delivered in the next frame's input phase
  Frames(1);
  ASSERT_EQ(seen.drags.size(), 1u);
  EXPECT_EQ(seen.drags[0].position, glm::vec2(130.0f, 190.0f));
  EXPECT_EQ(seen.drags[0].delta, glm::vec2(30.0f, -10.0f));
  EXPECT_EQ(seen.drags[0].pressPosition, glm::vec2(100.0f, 200.0f));
  EXPECT_EQ(seen.drags[0].pointerId, 7);
  EXPECT_EQ(seen.drags[0].pointerCurrentRaycast.Get(), &area.object());
  EXPECT_TRUE(ui->events().IsPointerOverUi(7));
  EXPECT_EQ(ui->events().PressedObject(7), nullptr);  // it has no down or click handler
}

TEST_F(EventSystemTest, AScreenCoveringTargetBlocksWhatLiesUnderIt) {
  Image& area = MakeImage(*canvas, "InputArea", {0.0f, 0.0f}, {1080.0f, 1920.0f}, Color::Clear());
  Record(area);
  RectTransform& dialogRect = MakeRect(*canvas, "Dialog", {0.0f, 0.0f}, {0.5f, 0.5f}, {}, {}, {1.0f, 1.0f});
  SceneObject& dialog = dialogRect.object();
  MakeImage(dialogRect, "Backdrop", {}, {1080.0f, 1920.0f}, Color::Black().WithAlpha(0.5f));
  Image& ok = MakeImage(dialogRect, "Ok", {0.0f, -300.0f}, {300.0f, 120.0f});
  Record(ok);

  Click(540, 960);
  EXPECT_TRUE(journal.empty());
  Click(540, 660);  // the dialog's own control works
  EXPECT_EQ(journal, (Journal{"Ok down 540,660", "Ok up 540,660", "Ok click 540,660"}));

  journal.clear();
  dialog.SetActive(false);
  Click(540, 960);
  EXPECT_EQ(journal, (Journal{"InputArea down 540,960", "InputArea up 540,960", "InputArea click 540,960"}));
}

TEST_F(EventSystemTest, SiblingOrderIsDrawOrderAndHitOrder) {
  Image& red = MakeImage(*canvas, "Red", {0.0f, 0.0f}, {300.0f, 300.0f}, {1, 0, 0, 1});
  Image& blue = MakeImage(*canvas, "Blue", {100.0f, 0.0f}, {300.0f, 300.0f}, {0, 0, 1, 1});
  auto drawnColours = [&] {
    render::OverlayBatch overlay;  // headless: quads are recorded, nothing is drawn
    ui->Draw(overlay);
    std::vector<glm::vec4> colours;
    for (const auto& q : overlay.Quads()) colours.push_back(q.color);
    return colours;
  };
  const glm::vec2 overlap(600.0f, 960.0f);

  EXPECT_EQ(drawnColours(), (std::vector<glm::vec4>{{1, 0, 0, 1}, {0, 0, 1, 1}}));
  EXPECT_EQ(ui->Raycast(overlap), &blue);
  EXPECT_EQ(ui->Raycast({400.0f, 960.0f}), &red);  // only red there

  blue.transform().SetSiblingIndex(0);
  EXPECT_EQ(drawnColours(), (std::vector<glm::vec4>{{0, 0, 1, 1}, {1, 0, 0, 1}}));
  EXPECT_EQ(ui->Raycast(overlap), &red);

  // A canvas of a higher sort order covers this one, though made later or earlier.
  Canvas& transition = MakeCanvas("Transition");
  Image& cover = MakeImage(transition, "Cover", {}, {1080.0f, 1920.0f}, {1, 1, 1, 1});
  transition.SetSortingOrder(100);
  canvas->SetSortingOrder(5);
  EXPECT_EQ(ui->Raycast(overlap), &cover);
  EXPECT_EQ(drawnColours().back(), glm::vec4(1, 1, 1, 1));
  transition.SetSortingOrder(-1);
  EXPECT_EQ(ui->Raycast(overlap), &red);
  cover.raycastTarget = false;
  transition.SetSortingOrder(100);
  EXPECT_EQ(ui->Raycast(overlap), &red);  // not a raycast target: drawn on top, never hit
}

// The UI finds an object's graphics through its RectTransform's list: a copy draws its own
// graphics (not the original's), and a removed graphic or RectTransform is never drawn.
TEST_F(EventSystemTest, CopiedAndRemovedGraphicsAreDrawnExactlyWhileTheyExist) {
  Image& red = MakeImage(*canvas, "Red", {0.0f, 0.0f}, {300.0f, 300.0f}, {1, 0, 0, 1});
  Image& green = red.object().AddComponent<Image>();
  green.SetColor({0, 1, 0, 1});
  SceneObject& copy = engine.Instantiate(red.object(), &canvas->transform());
  copy.GetComponents<Image>()[0]->SetColor({0, 0, 1, 1});
  std::vector<Graphic*> expected{&red, &green, copy.GetComponents<Image>()[0], copy.GetComponents<Image>()[1]};
  EXPECT_EQ(ui->GraphicsInDrawOrder(), expected);

  engine.Destroy(green);
  app.Frames(1);
  expected.erase(expected.begin() + 1);
  EXPECT_EQ(ui->GraphicsInDrawOrder(), expected);
  ASSERT_NE(copy.GetComponent<RectTransform>(), nullptr);
  engine.Destroy(*copy.GetComponent<RectTransform>());
  app.Frames(1);
  EXPECT_EQ(ui->GraphicsInDrawOrder(), (std::vector<Graphic*>{&red}));
  EXPECT_EQ(ui->Raycast({540.0f, 960.0f}), &red);
}

TEST_F(EventSystemTest, HandlersGoneSinceThePressAreSkippedAndExceptionsAreLogged) {
  Image& area = MakeImage(*canvas, "Area", {}, {400.0f, 400.0f});
  PointerRecorder& recorder = Record(area);
  struct Thrower : Component, IPointerDownHandler {
    void OnPointerDown(const PointerEventData&) override { throw std::runtime_error("broken handler"); }
  };
  area.object().AddComponent<Thrower>();
  CaptureLog log;
  Down(540, 960);
  EXPECT_EQ(journal, (Journal{"Area down 540,960"}));
  ASSERT_EQ(log.Lines(LogLevel::Error).size(), 1u);
  EXPECT_NE(log.Lines(LogLevel::Error)[0].find("broken handler"), std::string::npos);

  recorder.SetEnabled(false);
  Move(600, 960);
  Up(600, 960);
  EXPECT_EQ(journal, (Journal{"Area down 540,960"}));
}

}  // namespace
}  // namespace engine::ui::testing
