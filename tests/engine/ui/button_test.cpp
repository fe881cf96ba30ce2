// Buttons: inert ones ignore clicks, armed ones call what is bound to them; tints follow the state.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui::testing {
namespace {

// What a dialog's handler would be: a component method bound to the click.
class Answers : public Component {
 public:
  int yes = 0;
  void onYesClick() { ++yes; }
};

class ButtonTest : public UiFixture {
 protected:
  ButtonTest() {
    ui->SetScreenSize({540, 960});  // half the reference: (270, 480) is the centre
    Canvas& canvas = MakeCanvas();
    image = &MakeImage(canvas, "Yes", {0.0f, 0.0f}, {300.0f, 120.0f});
    button = &image->object().AddComponent<Button>();
    answers = &engine.CreateObject("Popup").AddComponent<Answers>();
    button->onClick.Bind(*answers, "onYesClick", &Answers::onYesClick);
  }
  Image* image = nullptr;
  Button* button = nullptr;
  Answers* answers = nullptr;
};

TEST_F(ButtonTest, AnInertButtonIgnoresClicksAndAnArmedOneCallsItsBoundHandler) {
  // Made inert, then armed, as a popup does around its opening animation.
  button->SetInteractable(false);
  Click(270, 480);
  EXPECT_EQ(answers->yes, 0);
  EXPECT_EQ(image->tint(), button->disabledColor);

  button->SetInteractable(true);
  EXPECT_EQ(image->tint(), button->normalColor);
  int listened = 0;
  button->onClick.Add([&] { ++listened; });
  Click(270, 480);
  EXPECT_EQ(answers->yes, 1);
  EXPECT_EQ(listened, 1);

  // A press released off the button is no click; nor is a press that began elsewhere.
  Down(270, 480);
  Up(10, 10);
  Down(10, 10);
  Up(270, 480);
  EXPECT_EQ(answers->yes, 1);

  // Disarmed between press and release: the release does nothing.
  Down(270, 480);
  button->SetInteractable(false);
  Up(270, 480);
  EXPECT_EQ(answers->yes, 1);
}

TEST_F(ButtonTest, PressedTintWhileHeldAndTheColourOfTheImageIsKept) {
  image->SetColor({0.2f, 0.6f, 1.0f, 1.0f});
  Down(270, 480);
  EXPECT_TRUE(button->IsPressed());
  EXPECT_EQ(image->tint(), button->pressedColor);
  EXPECT_FLOAT_EQ(image->DrawColor().g, 0.6f * 0.78f);
  Move(200, 470);
  EXPECT_TRUE(button->IsPressed());
  Up(200, 470);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(image->tint(), button->normalColor);
  EXPECT_EQ(image->color(), (Color{0.2f, 0.6f, 1.0f, 1.0f}));
  EXPECT_EQ(answers->yes, 1);
}

}  // namespace
}  // namespace engine::ui::testing
