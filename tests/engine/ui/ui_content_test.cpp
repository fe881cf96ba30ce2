// UI types made from content: a popup template with a bound button and an input area.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui::testing {
namespace {

// Builds UI objects from JSON templates and drives them with real pointer events. The fixture
// registers Answers and writes the JSON files, then a test loads a template by name, instantiates
// it under a parent and clicks it. The bindings in the JSON lead to the methods that Describe
// registers by name, and the counters here show which copy's handler ran.
class Answers : public Component {
 public:
  int yes = 0;
  std::vector<glm::vec2> presses;
  void onYesClick() { ++yes; }
  void onPress(const PointerEventData& e) { presses.push_back(e.position); }
  static void Describe(TypeBuilder<Answers>& t) {
    t.Method("onYesClick", &Answers::onYesClick).Method("onPress", &Answers::onPress);
  }
};

// Area fills the lower half of the popup and is fully transparent, yet it must still receive
// presses. The bindings find their target by the root's name, "Popup", so renaming the root means
// changing them too. The button starts out not interactable.
const char* const kPopup = R"({
  "name": "Popup",
  "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"type": "Answers"}
  ],
  "children": [
    {"name": "Area", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]}},
      {"type": "Image", "fields": {"color": [0, 0, 0, 0]}},
      {"type": "EventTrigger", "fields": {
        "onPointerDown": [{"object": "Popup", "component": "Answers", "method": "onPress"}]}}
    ]},
    {"name": "Yes", "components": [
      {"type": "RectTransform", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
                                            "anchoredPosition": [0, -100], "sizeDelta": [300, 120]}},
      {"type": "Image", "fields": {"color": "#4caf50ff", "type": "Sliced"}},
      {"type": "Button", "fields": {"interactable": false,
        "onClick": [{"object": "Popup", "component": "Answers", "method": "onYesClick"}]}}
    ], "children": [
      {"name": "Label", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Text", "fields": {"text": "Yes", "fontSize": 48, "alignment": "MiddleCenter", "bold": true}}
      ]}
    ]}
  ]
})";

// Two fields are wrong at once, so that one load has to report both.
const char* const kBadLabel = R"({
  "components": [{"type": "Text", "fields": {"alignment": "Middle", "fontSize": "big"}}]
})";

class UiContentTest : public UiFixture {
 protected:
  // The Answers type has to be registered before a template that uses it is loaded. Files go under
  // resources/ and are loaded by their name without folder or extension.
  UiContentTest() {
    app.registry().AddComponent<Answers>();
    Write("resources/Popup.json", kPopup);
    Write("resources/BadLabel.json", kBadLabel);
    content = &app.content();
  }
  void Write(const std::string& path, const char* text) { app.Write(path, text); }

  Content* content = nullptr;
};

TEST_F(UiContentTest, APopupFromATemplateIsLaidOutUnderTheSafeAreaAndItsBindingsWork) {
  ui->SetScreenSize({1080, 1920});
  ui->SetSafeAreaInsets({.top = 120.0f});
  Canvas& canvas = MakeCanvas();
  RectTransform& safe = MakeRect(canvas, "SafeArea", {0.0f, 0.0f}, {0.5f, 0.5f}, {}, {}, {1.0f, 1.0f});
  safe.object().AddComponent<SafeArea>();

  auto popupTemplate = content->Load<Template>("Popup");
  ASSERT_TRUE(popupTemplate);
  SceneObject& popup = popupTemplate->Instantiate(&safe.transform());
  Answers& answers = *popup.GetComponent<Answers>();
  Transform& yes = *popup.transform().Find("Yes");
  auto& button = *yes.object().GetComponent<Button>();
  EXPECT_FALSE(button.interactable());
  EXPECT_EQ(yes.object().GetComponent<Image>()->type, ImageType::Sliced);
  const Text& label = *yes.Find("Label")->object().GetComponent<Text>();
  EXPECT_EQ(label.text(), "Yes");
  EXPECT_EQ(label.alignment, render::TextAlignment::MiddleCenter);

  // The button hangs 100 units below the safe area's top edge (1920 - 120 = 1800).
  const auto corners = yes.object().GetComponent<RectTransform>()->GetWorldCorners();
  // At scale 1 units are pixels: 300 wide around x = 540 gives 390 to 690, and 120 down from 1700
  // gives 1580.
  EXPECT_EQ(glm::vec2(corners[2]), glm::vec2(690.0f, 1700.0f));
  EXPECT_EQ(glm::vec2(corners[0]), glm::vec2(390.0f, 1580.0f));

  Click(540, 1640);
  EXPECT_EQ(answers.yes, 0);
  button.SetInteractable(true);
  Click(540, 1640);  // on the label: the button above it takes the click
  EXPECT_EQ(answers.yes, 1);

  // The safe area is 1800 high, so the input area ends at y = 900: a press at 300 is recorded and
  // one at 1200 isn't. Only the press is bound, so the releases add nothing.
  Down(100, 300);
  Up(100, 300);
  Down(100, 1200);  // above the input area: nothing there
  Up(100, 1200);
  EXPECT_EQ(answers.presses, (std::vector<glm::vec2>{{100.0f, 300.0f}}));

  // A copy binds to its own handler, not to the first copy's.
  SceneObject& second = popupTemplate->Instantiate(&safe.transform());
  // Enabling the first button didn't change the template, so the new copy starts disabled as well.
  // Both buttons cover the same spot, and the counts show that only the second copy's handler ran.
  second.transform().Find("Yes")->object().GetComponent<Button>()->SetInteractable(true);
  Click(540, 1640);
  EXPECT_EQ(second.GetComponent<Answers>()->yes, 1);
  EXPECT_EQ(answers.yes, 1);
}

TEST_F(UiContentTest, ABadFieldIsReportedWithTheFileAndThePath) {
  CaptureLog log;
  EXPECT_FALSE(content->Load<Template>("BadLabel"));
  const std::string faults = ToString(content->LastFaults());
  EXPECT_NE(faults.find("resources/BadLabel.json"), std::string::npos) << faults;
  // The path leads from the document's root through the index of the component to the field, so a
  // fault can be found in a long file.
  EXPECT_NE(faults.find("/components/0/fields/alignment"), std::string::npos) << faults;
  EXPECT_NE(faults.find("/components/0/fields/fontSize"), std::string::npos) << faults;
}

}  // namespace
}  // namespace engine::ui::testing
