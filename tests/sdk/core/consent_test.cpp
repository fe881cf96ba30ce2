// The consent module with the project's own popup, configuration and module templates: when
// the popup is scheduled, how it opens over the paused game, and what each answer leaves.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>

#include "engine/input/pointer_event.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "sdk/common/i_consent_manager.h"
#include "sdk/core/consent_initializer.h"
#include "sdk/core/pre_permission_popup.h"
#include "tests/sdk/core/sdk_fixture.h"

namespace tavo_test {
namespace {

using tavo::ATTResponseStatus;
using tavo::ConsentInitializer;
using Lines = std::vector<std::string>;

// The keys are spelled out here rather than taken from ConsentInitializer, so renaming one in the
// module fails these tests. A renamed key would orphan the answers and counts that players have
// already saved.
constexpr const char* kAccepted = "tavo-prepopup-accepted";
constexpr const char* kCount = "tavo-prepopup-show-count";
constexpr const char* kDate = "tavo-prepopup-show-date";

class ConsentTest : public SdkFixture {
 protected:
  // The copies are made before the test body runs, so a test can still replace or remove a file
  // ahead of Launch, as the last two tests do.
  ConsentTest() {
    CopyProjectContent("resources/Initializers/ConsentInitializer.json");
    CopyProjectContent("resources/PrePermissionPopup.json");
    CopyProjectContent("resources/TavoConfigs/AppConfiguration.json");
  }

  // Throws rather than asserts, because gtest's ASSERT macros work only in functions that return
  // void. The cast yields null both for a missing manager and for one of another type, so one
  // check covers both. It is looked up on each call, so tests can go on using it after Restart.
  ConsentInitializer& Consent() {
    auto* consent = dynamic_cast<ConsentInitializer*>(tavo::TavoCore::ConsentManager());
    if (consent == nullptr) throw std::runtime_error("no consent module");
    return *consent;
  }
  // Null when no popup was scheduled and again once an answered popup has gone, so check it before
  // use where either is possible.
  tavo::PrePermissionPopup* Popup() { return Consent().prePermissionPopup(); }
  float PanelScale() { return Popup()->object().transform().Find("Panel")->LocalScale().x; }
  float TimeScale() { return engine().time().TimeScale(); }

  // From the launch: 1.1 s of real time opens the popup, 0.35 s more plays its opening.
  void OpenPopup() {
    // A failed ASSERT here leaves only this helper: the calling test is marked as failed but
    // carries on with its next line.
    Frames(66);
    ASSERT_TRUE(log.Contains("[TAVO][CONSENT] Opening pre-permission popup."));
    Frames(21);
  }
  // A press and release at the button's centre, through the UI's event system.
  void Press(engine::ui::Button& button) {
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (10, 20) and (110, 60)
    // give (60, 40).
    const auto corners = button.object().GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
    const glm::vec2 centre = (glm::vec2(corners[0]) + glm::vec2(corners[2])) * 0.5f;
    engine::PointerEvent down;
    down.phase = engine::PointerPhase::Down;
    down.position = centre;
    down.primary = true;
    // The release copies the press, so both land on the same point with the same primary flag and
    // together make one click.
    engine::PointerEvent up = down;
    up.phase = engine::PointerPhase::Up;
    ui().InjectPointer(down);
    ui().InjectPointer(up);
    // This frame passes before the caller looks at the result. Callers that then run 12 more
    // frames wait at least 0.2 s, which is longer than the 0.165 s closing.
    Frames(1);
  }
  Lines ConsentLines() const {
    Lines out;
    for (const std::string& line : log.Lines()) {
      // The missing opening bracket is deliberate: the text matches both "[TAVO][CONSENT]" and
      // "[CONSENT]" lines, while bootstrap lines that merely name ConsentInitializer stay out.
      if (line.find("CONSENT]") != std::string::npos) out.push_back(line);
    }
    return out;
  }
};

TEST_F(ConsentTest, FirstLaunchSchedulesThePopupAndOpensItOneRealSecondLaterOverThePausedGame) {
  Launch();
  // Count and date are saved when the popup is scheduled, not when it opens, so a launch that ends
  // within the first second still uses up one of the two showings.
  EXPECT_EQ(store().GetInt(kCount), 1);
  EXPECT_EQ(store().GetString(kDate), "03/05/2026 10:00:00");
  EXPECT_FALSE(store().HasKey(kAccepted));
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Popup()->object().scene(), &engine().ActiveScene());  // at the scene root
  EXPECT_EQ(PanelScale(), 0.0f);
  EXPECT_EQ(Consent().ATTStatus(), ATTResponseStatus::Authorized);
  EXPECT_FALSE(Consent().IsInitalized());
  // The log gives the count as it was read, before the increment: it says 0 while the store
  // already holds 1.
  EXPECT_EQ(ConsentLines(), (Lines{"[TAVO][CONSENT] Checking consent. isPrePopupAccepted: 0",
                                   "[TAVO][CONSENT] Checking show count. count: 0, max: 2",
                                   "[CONSENT] waiting 1 seconds for prepopup."}));

  // The one-second wait is bracketed with six frames to spare on either side: 54 frames make 0.9
  // s, and the 12 that follow bring it to 66 frames, or 1.1 s.
  Frames(54);  // 0.9 s
  EXPECT_FALSE(log.Contains("Opening pre-permission popup"));
  EXPECT_EQ(TimeScale(), 1.0f);
  Frames(12);
  EXPECT_EQ(ConsentLines().back(), "[TAVO][CONSENT] Opening pre-permission popup.");
  EXPECT_EQ(TimeScale(), 0.0f);
  EXPECT_FALSE(Popup()->yesButton()->interactable());  // inert while it opens

  // The opening animation moves on although the time scale is 0, so it has to run on real time; on
  // scaled time the buttons would stay inert for good.
  Frames(21);
  EXPECT_TRUE(Popup()->yesButton()->interactable());
  EXPECT_TRUE(Popup()->noButton()->interactable());
  EXPECT_FLOAT_EQ(PanelScale(), 1.0f);
  // An open popup keeps the module pending, and with it the bootstrap's "All modules are
  // initialized" line, until the player answers.
  EXPECT_EQ(Consent().Status(), tavo::BaseInitializer::InitStatus::Pending);

  // A press plays the 0.165 s closing first; the answer comes just before the popup goes.
  Press(*Popup()->yesButton());
  EXPECT_FALSE(store().HasKey(kAccepted));
  EXPECT_EQ(TimeScale(), 0.0f);
  Frames(12);
  EXPECT_EQ(store().GetInt(kAccepted), 1);
  EXPECT_EQ(store().GetInt(kCount), 1);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_TRUE(Consent().Finalized());
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_TRUE(log.Contains("[TAVO] All modules are initialized. Module Count: 1"));
}

// Which button, and what the answer leaves behind, with the game's time scale at 0.5.
struct Answer {
  const char* button;
  // The value stored under kAccepted. A "no" is saved as 0, which is not the same as having no key
  // at all.
  int accepted;
  const char* line;
  float timeScaleSeenByListeners;  // "no" finishes before restoring it, "yes" after
};

class ConsentAnswerTest : public ConsentTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(ConsentAnswerTest, EitherAnswerFinishesOnceAsIncompatibleAndRestoresTheTimeScale) {
  const Answer& answer = GetParam();
  Launch();
  int initialized = 0;
  float seenTimeScale = -1.0f;
  // The listener can be added after Launch without missing the event, because the module stays
  // pending until a button is pressed.
  Consent().AddInitialized([&] {
    ++initialized;
    seenTimeScale = TimeScale();
  });
  // Any value other than 1 shows that the popup restores the scale it found. It also proves that
  // the wait is in real time: at 0.5 the 66 frames in OpenPopup are only 0.55 scaled seconds, too
  // few for a scaled one-second wait.
  engine().time().SetTimeScale(0.5f);
  OpenPopup();
  EXPECT_EQ(TimeScale(), 0.0f);

  engine::ui::Button& pressed = std::string(answer.button) == "Yes" ? *Popup()->yesButton() : *Popup()->noButton();
  engine::ui::Button& other = &pressed == Popup()->yesButton() ? *Popup()->noButton() : *Popup()->yesButton();
  // Cleared only after OpenPopup, which searches the log for the opening line. What is compared
  // below is then just what the answer caused.
  log.Clear();
  Press(pressed);
  EXPECT_FALSE(pressed.interactable());
  EXPECT_FALSE(other.interactable());
  Press(other);  // too late: the buttons went inert with the first press
  Frames(12);

  EXPECT_EQ(initialized, 1);
  EXPECT_EQ(seenTimeScale, answer.timeScaleSeenByListeners);
  EXPECT_EQ(TimeScale(), 0.5f);
  EXPECT_EQ(Consent().ATTStatus(), ATTResponseStatus::Incompatible);
  EXPECT_TRUE(Consent().IsInitalized());
  // The default of -1 separates a stored "no" (0) from an answer that was never written.
  EXPECT_EQ(store().GetInt(kAccepted, -1), answer.accepted);
  EXPECT_EQ(log.Lines(), (Lines{answer.line, "[TAVO] Finalized initialization for ConsentInitializer",
                                "[TAVO] All modules are initialized. Module Count: 1", "Callback called"}));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ConsentAnswerTest,
                         ::testing::Values(Answer{"No", 0, "[CONSENT] OPT-OUT", 0.0f},
                                           Answer{"Yes", 1, "[CONSENT] OPT-IN", 0.5f}),
                         [](const auto& p) { return std::string(p.param.button); });

// What a launch decides from the store, the configuration and today's date.
struct LaunchCase {
  const char* name;
  // In accepted and count, 0 means that the key is left out of the store, not that a 0 is saved.
  int accepted;
  int count;
  const char* date;  // saved before the launch; "" for none
  engine::DateTime today;
  // The same day of the month counts as the same day: a date saved on 3 March still holds the
  // popup back on 3 April, while 4 March against 5 March lets it through.
  bool scheduled;  // the popup is scheduled (else the module finishes at once)
  Lines lines;     // the consent lines of the check
};

constexpr engine::DateTime kMarch5{2026, 3, 5, 10, 0, 0};

class ConsentLaunchTest : public ConsentTest, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(ConsentLaunchTest, DecidesWhetherToScheduleThePopup) {
  const LaunchCase& c = GetParam();
  if (c.accepted != 0) store().SetInt(kAccepted, c.accepted);
  if (c.count != 0) store().SetInt(kCount, c.count);
  if (*c.date != '\0') store().SetString(kDate, c.date);
  now = c.today;
  Launch();

  Lines expected = c.lines;
  if (c.scheduled) expected.push_back("[CONSENT] waiting 1 seconds for prepopup.");
  EXPECT_EQ(ConsentLines(), expected);
  EXPECT_EQ(Popup() != nullptr, c.scheduled);
  EXPECT_EQ(Consent().Finalized(), !c.scheduled);
  // Only scheduling spends a showing: "AnotherDay" goes from 1 to 2, while "ShownTwice" stays at
  // 2.
  EXPECT_EQ(store().GetInt(kCount), c.scheduled ? c.count + 1 : c.count);
  // The saved dates in the cases are month-first, as the invariant culture writes them: 03/05/2026
  // is 5 March. An unscheduled launch leaves the earlier date as it was.
  EXPECT_EQ(store().GetString(kDate), c.scheduled ? engine::Culture::Invariant().FormatDateTime(c.today) : c.date);
  // Cases with accepted 0 never seed the key, so finding it here would mean that the launch itself
  // had written it.
  EXPECT_FALSE(store().HasKey(kAccepted) && c.accepted == 0);  // only an answer writes it
}

const Lines kChecks1{"[TAVO][CONSENT] Checking consent. isPrePopupAccepted: 0",
                     "[TAVO][CONSENT] Checking show count. count: 1, max: 2"};
const Lines kChecks2{"[TAVO][CONSENT] Checking consent. isPrePopupAccepted: 0",
                     "[TAVO][CONSENT] Checking show count. count: 2, max: 2"};
// A stored "yes" ends the check before the show count is read, hence no second line.
const Lines kAccepted1{"[TAVO][CONSENT] Checking consent. isPrePopupAccepted: 1"};
// An unreadable date does not block the popup: the module warns and then schedules it as on a new
// day.
const Lines kCorrupted{"[TAVO][CONSENT] Checking consent. isPrePopupAccepted: 0",
                       "[TAVO][CONSENT] Checking show count. count: 1, max: 2",
                       "[TAVO][CONSENT] Saved date for the pre permission popup is corrupted."};

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ConsentLaunchTest, ::testing::Values(
    LaunchCase{"SameDayAfterANo", 0, 1, "03/05/2026 08:00:00", kMarch5, false, kChecks1},
    LaunchCase{"SameDayOfALaterMonth", 0, 1, "03/03/2026 10:00:00", {2026, 4, 3, 9, 0, 0}, false, kChecks1},
    LaunchCase{"AnotherDay", 0, 1, "03/04/2026 10:00:00", kMarch5, true, kChecks1},
    LaunchCase{"ShownTwice", 0, 2, "03/01/2026 10:00:00", kMarch5, false, kChecks2},
    LaunchCase{"AfterAYes", 1, 1, "03/01/2026 10:00:00", kMarch5, false, kAccepted1},
    LaunchCase{"AfterAYesWhateverTheCount", 1, 0, "", kMarch5, false, kAccepted1},
    LaunchCase{"CorruptedDate", 0, 1, "31.02.2026 zz", kMarch5, true, kCorrupted}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

TEST_F(ConsentTest, TheCorruptedDateWarningIsAWarning) {
  store().SetString(kDate, "not a date");
  Launch();
  // The session event is in this list because the placeholder analytics manager logs its events as
  // warnings.
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning),
            (Lines{"[TAVO][CONSENT] Saved date for the pre permission popup is corrupted.",
                   "[Analytics Event]: NewSession:1:0"}));
}

TEST_F(ConsentTest, AcrossLaunchesThePopupAppearsAtMostTwiceAndNeverOnTheSameDay) {
  Launch();  // March 5th: first launch
  OpenPopup();
  Press(*Popup()->noButton());
  Frames(12);
  // Unlike a "yes", a stored "no" does not rule out the popup on a later day.
  EXPECT_EQ(store().GetInt(kAccepted, -1), 0);

  Restart();  // the same day: no popup
  EXPECT_TRUE(Consent().Finalized());
  // Exactly one day, so the time stays at about ten o'clock and only the date moves on.
  Advance(24 * 3600);
  Restart();  // March 6th: the second and last time
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(store().GetInt(kCount), 2);
  OpenPopup();
  Press(*Popup()->noButton());
  Frames(12);
  Advance(24 * 3600);
  Restart();  // March 7th: spent
  EXPECT_TRUE(Consent().Finalized());
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(store().GetInt(kCount), 2);
}

TEST_F(ConsentTest, WithoutThePopupSwitchOrAnyConfigurationItFinishesAtOnce) {
  WriteConfiguration(false);
  Launch();
  EXPECT_TRUE(Consent().Finalized());
  EXPECT_EQ(Consent().ATTStatus(), ATTResponseStatus::Incompatible);
  // No showing is spent while the switch is off, so both are still left if it is turned on later.
  EXPECT_FALSE(store().HasKey(kCount));

  // No configuration asset at all: the bootstrap logs its error and consent goes on without a popup.
  Remove("resources/TavoConfigs/AppConfiguration.json");
  Restart();
  EXPECT_TRUE(log.Contains("[TAVO][CORE] No app configuration is found in the project."));
  EXPECT_TRUE(Consent().Finalized());
  EXPECT_FALSE(store().HasKey(kCount));
}

TEST_F(ConsentTest, AModuleTemplateWithoutItsPopupLogsAnErrorAndStillFinishes) {
  // The component has no fields, so its popup template is unset. The copied configuration still
  // asks for the popup, which takes the module as far as needing the template.
  Write("resources/Initializers/ConsentInitializer.json",
        R"({"name": "ConsentInitializer", "components": [{"type": "ConsentInitializer"}]})");
  Launch();
  EXPECT_EQ(log.Lines(engine::LogLevel::Error),
            (Lines{"[TAVO][CONSENT] No pre-permission popup template is set (_prePopupTemplate)."}));
  EXPECT_TRUE(Consent().Finalized());
  // Nothing would ever resume the game without a popup to answer, so this path must not leave it
  // paused.
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_TRUE(log.Contains("[Analytics Event]: NewSession:1:0"));  // the start-up went on
}

}  // namespace
}  // namespace tavo_test
