// The dialog family on the game's screen: where each dialog is placed, how it pops in and out
// on real time while the game is paused, and that its callback runs once before it goes.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/type_builder.h"
#include "engine/core/error.h"
#include "game/core/game_manager.h"
#include "game/ui/end_game_dialog.h"
#include "game/ui/fail_dialog.h"
#include "game/ui/hud_dialog.h"
#include "game/ui/level_start_dialog.h"
#include "game/ui/success_dialog.h"
#include "game/ui/ui_dialog.h"
#include "tests/game/ui/ui_fixture.h"

namespace game_ui_test {
namespace {

// A dialog of the game's own made through the generic factory.
class TestDialog : public game::UIDialog {
 public:
  static void Describe(engine::TypeBuilder<TestDialog>& type) { type.Base<game::UIDialog>(); }
};

// A root with the dialog component `type`, its inner panel "Panel" at the scale `panelScale`.
std::string DialogTemplate(const std::string& name, const std::string& type, float panelScale = 1.0f) {
  const std::string scale = std::to_string(panelScale);
  return "{\"name\": \"" + name + "\", \"components\": [{\"type\": \"RectTransform\"}, {\"type\": \"" + type +
         "\", \"fields\": {\"_insideBgr\": {\"object\": \"" + name +
         "/Panel\", \"component\": \"RectTransform\"}}}], \"children\": [{\"name\": \"Panel\", \"scale\": [" + scale +
         ", " + scale + ", " + scale + "], \"components\": [{\"type\": \"RectTransform\"}]}]}";
}

class DialogTest : public UiFixture {
 protected:
  DialogTest() {
    registry.AddComponent<TestDialog>();
    Write("resources/TestDialog.json", DialogTemplate("TestDialog", "TestDialog"));
    Write("resources/HUDDialog.json", DialogTemplate("HUDDialog", "HUDDialog", 0.5f));
    // The success dialog reads the run's stars from the game manager; disabled, it never starts a run.
    WriteScene("Main", R"(, {"name": "GameManager", "components": [{"type": "GameManager", "enabled": false}]})");
  }
  std::string ParentName(const engine::SceneObject& object) const {
    const engine::Transform* parent = object.transform().Parent();
    return parent ? parent->object().Name() : "";
  }
};

// ---- Placement ------------------------------------------------------------------------------

struct ParentCase {
  const char* objects;   // the scene's roots
  const char* expected;  // the dialogs' parent; "" for the scene root
};

class DialogParentTest : public DialogTest, public ::testing::WithParamInterface<ParentCase> {};

TEST_P(DialogParentTest, DialogsWithTheFallbackSearchTakeTheFirstParentThatExists) {
  const ParentCase& c = GetParam();
  WriteScene("Main", c.objects, false);
  Start();
  engine::Ref<TestDialog> generic = game::UIDialog::show<TestDialog>(nullptr);
  engine::Ref<game::LevelStartDialog> levelStart = game::LevelStartDialog::show({0.0f, 0.0f}, nullptr);
  engine::Ref<game::EndGameDialog> endGame = game::EndGameDialog::show({0.0f, 0.0f}, nullptr);
  for (engine::SceneObject* dialog : {&generic->object(), &levelStart->object(), &endGame->object()}) {
    EXPECT_EQ(ParentName(*dialog), c.expected) << dialog->Name();
  }
  // Named after the class, without the copy suffix; popping in wherever it is.
  EXPECT_EQ(generic->object().Name(), "TestDialog");
  EXPECT_EQ(levelStart->object().Name(), "LevelStartDialog");
  EXPECT_EQ(endGame->object().Name(), "EndGameDialog");
  EXPECT_FLOAT_EQ(generic->transform().Find("Panel")->LocalScale().x, 0.9f);
}

// Sibling roots, so that each is found or missed on its own; an inactive one does not count.
INSTANTIATE_TEST_SUITE_P(
    Parents, DialogParentTest,
    ::testing::Values(ParentCase{R"({"name": "Canvas"}, {"name": "SafeArea"}, {"name": "MainUI"})", "MainUI"},
                      ParentCase{R"({"name": "Canvas"}, {"name": "MainUI"})", "MainUI"},
                      ParentCase{R"({"name": "Canvas"}, {"name": "SafeArea"})", "SafeArea"},
                      ParentCase{R"({"name": "MainUI", "active": false}, {"name": "Canvas"})", "Canvas"},
                      ParentCase{R"({"name": "Marker"})", ""}));

// ---- Showing and hiding on real time ---------------------------------------------------------

// One member of the family: how it is shown with a callback, and where its inner panel is.
struct Member {
  const char* name;    // the copy's name
  const char* panel;   // the inner panel, below the copy
  float shownScale;    // the panel's scale right after show
  float settledScale;  // and once the pop-in is over
  std::function<engine::SceneObject&(std::function<void()> done)> show;
  std::function<void(engine::SceneObject&)> hide;
};

template <typename T>
void Hide(engine::SceneObject& dialog) {
  dialog.GetComponent<T>()->hideClass();
}

const Member kMembers[] = {
    {"TestDialog", "Panel", 0.9f, 1.0f,
     [](std::function<void()> done) -> engine::SceneObject& {
       return game::UIDialog::show<TestDialog>(std::move(done))->object();
     },
     Hide<TestDialog>},
    {"HUDDialog", "Panel", 0.5f, 0.5f,
     [](std::function<void()> done) -> engine::SceneObject& {
       return game::UIDialog::show<game::HUDDialog>(std::move(done))->object();
     },
     Hide<game::HUDDialog>},
    {"LevelStartDialog", "Panel", 0.9f, 1.0f,
     [](std::function<void()> done) -> engine::SceneObject& {
       return game::LevelStartDialog::show({0.0f, 0.0f}, std::move(done))->object();
     },
     Hide<game::LevelStartDialog>},
    {"EndGameDialog", "Panel", 0.9f, 1.0f,
     [](std::function<void()> done) -> engine::SceneObject& {
       return game::EndGameDialog::show({0.0f, 0.0f}, std::move(done))->object();
     },
     Hide<game::EndGameDialog>},
    {"SuccessDialog", "Safe/Panel", 0.9f, 1.0f,
     [](std::function<void()> done) -> engine::SceneObject& {
       return game::SuccessDialog::show([done](bool) { done(); })->object();
     },
     Hide<game::SuccessDialog>},
    {"FailDialog", "Safe/Panel", 0.9f, 1.0f,
     [](std::function<void()> done) -> engine::SceneObject& {
       engine::Ref<game::FailDialog> dialog = game::FailDialog::show();
       *dialog->actionClass = [done](bool) { done(); };
       return dialog->object();
     },
     Hide<game::FailDialog>},
};

class DialogMemberTest : public DialogTest, public ::testing::WithParamInterface<Member> {
 protected:
  float PanelScale() const { return LocalScale(std::string(GetParam().name) + "/" + GetParam().panel); }
};

TEST_P(DialogMemberTest, PopsInAndOutOnRealTimeWhileTheGameIsPausedAndCallsBackJustBeforeItGoes) {
  const Member& m = GetParam();
  Start();
  SetTimeScale(0.0f);
  int calls = 0;
  bool presentAtCall = false;
  engine::Ref<engine::SceneObject> dialog(m.show([&] {
    ++calls;
    presentAtCall = Object(m.name) != nullptr;
  }));
  EXPECT_FLOAT_EQ(PanelScale(), m.shownScale);  // returned before the pop-in has run
  Frames(19);                                   // 0.3 s of real time, and one frame to spare
  EXPECT_FLOAT_EQ(PanelScale(), m.settledScale);

  m.hide(*dialog);
  Frames(16);
  EXPECT_EQ(calls, 0);
  EXPECT_GT(PanelScale(), 0.0f);
  Frames(3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(presentAtCall);
  EXPECT_FALSE(dialog);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

TEST_P(DialogMemberTest, HidingTwiceCallsBackOnceAndDestroysOnce) {
  const Member& m = GetParam();
  Start();
  int calls = 0;
  engine::Ref<engine::SceneObject> dialog(m.show([&] { ++calls; }));
  Frames(19);
  m.hide(*dialog);
  m.hide(*dialog);
  Frames(10);
  m.hide(*dialog);  // during the pop-out
  Frames(10);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(dialog);
  Frames(20);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

TEST_P(DialogMemberTest, ACopyMadeWhileHidingStartsWithoutTheCallbackAndHidesOnItsOwn) {
  const Member& m = GetParam();
  Start();
  int calls = 0;
  engine::Ref<engine::SceneObject> dialog(m.show([&] { ++calls; }));
  Frames(19);
  m.hide(*dialog);
  engine::Ref<engine::SceneObject> copy(&engine().Instantiate(*dialog));
  Frames(19);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(dialog);
  ASSERT_TRUE(copy);

  m.hide(*copy);  // not taken for a second hide of the original
  Frames(19);
  EXPECT_FALSE(copy);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Family, DialogMemberTest, ::testing::ValuesIn(kMembers),
                         [](const ::testing::TestParamInfo<Member>& member) { return std::string(member.param.name); });

TEST_F(DialogTest, TheOffsetOfTheLevelStartDialogChangesNothing) {
  Start();
  engine::Ref<game::LevelStartDialog> plain = game::LevelStartDialog::show({0.0f, 0.0f}, nullptr);
  engine::Ref<game::LevelStartDialog> offset = game::LevelStartDialog::show({300.0f, -120.0f}, nullptr);
  Frames(20);
  EXPECT_EQ(plain->transform().Find("Panel")->Position(), offset->transform().Find("Panel")->Position());
}

TEST_F(DialogTest, SuccessAndFailDialogsNeedTheCanvasAndLeaveNothingWithoutIt) {
  Start();
  engine::SceneObject* canvas = Object("Canvas");
  canvas->SetActive(false);  // a search sees active objects only
  EXPECT_THROW(game::SuccessDialog::show(nullptr), engine::ScriptError);
  EXPECT_THROW(game::FailDialog::show(), engine::ScriptError);
  Frames(1);
  canvas->SetActive(true);
  EXPECT_EQ(Object("SuccessDialog"), nullptr);
  game::FailDialog::show();
  EXPECT_EQ(ParentName(*Object("FailDialog")), "Canvas");
}

TEST_F(DialogTest, AMissingTemplateOrComponentIsAnErrorAtTheCallerAndLeavesNothing) {
  Write("resources/LevelStartDialog.json", R"({"name": "LevelStartDialog", "components": [{"type": "RectTransform"}]})");
  Start();
  EXPECT_THROW(game::LevelStartDialog::show({0.0f, 0.0f}, nullptr), engine::ScriptError);
  EXPECT_THROW(game::UIDialog::show<game::UIDialog>(nullptr), engine::ScriptError);  // no "UIDialog" template
  Frames(1);
  EXPECT_EQ(Object("LevelStartDialog"), nullptr);
}

}  // namespace
}  // namespace game_ui_test
