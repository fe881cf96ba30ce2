// The bootstrap: gathering, trigger passes in dependency order, the finish handler, and a
// second TavoCore.
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "sdk/core/tavo_app_configuration.h"
#include "tests/sdk/core/sdk_fixture.h"

namespace tavo_test {
namespace {

using Status = tavo::BaseInitializer::InitStatus;
using Lines = std::vector<std::string>;

class TavoCoreTest : public SdkFixture {
 protected:
  // Custom (depending on ConsentInitializer), ConsentInitializer, AppsFlyerWrapper, in this
  // file-name order.
  void WriteThreeModules(bool consentFinishesAtOnce) {
    // The number prefixes put the dependent ahead of its dependency in the gathering order, so the
    // first pass has to skip Custom and come back to it.
    WriteModule("1_Custom", "Custom", R"(["ConsentInitializer"])");
    WriteModule("2_Consent", "ConsentInitializer", "[]", consentFinishesAtOnce);
    WriteModule("3_AppsFlyer", "AppsFlyerWrapper");
  }
  // The space after the bracket matters: it leaves out "[TAVO][CORE]" lines, such as the one about
  // a missing configuration.
  Lines TavoLines() const { return LinesStartingWith("[TAVO] "); }
};

// ConsentInitializer finishes inside its own InitStep, and that finish sets off another pass while
// the first is still under way. Custom, skipped a moment earlier, now has no open dependency and
// starts before AppsFlyerWrapper, although AppsFlyerWrapper was next in file order.
TEST_F(TavoCoreTest, ModulesFinishingInsideStartInitRunInDependencyOrder) {
  WriteThreeModules(true);
  Launch();

  // The whole start-up, in order: configuration, gathering, managers, the passes, the session.
  EXPECT_EQ(log.Lines(),
            (Lines{
                "[TAVO][CORE] No app configuration is found in the project. Please create one under the path "
                "\"Resources/TavoConfigs\" with the default name.",
                "[CORE] Found initializer: 1_Custom (tavo_test::TestModule)",
                "[CORE] Found initializer: 2_Consent (tavo_test::TestModule)",
                "[CORE] Found initializer: 3_AppsFlyer (tavo_test::TestModule)",
                "Dummy UI Manager initialized.",
                "Dummy Analytics Manager Initialized.",
                "Dummy Ad Manager Initialization.",
                "[TAVO] Skipping module initialization Custom. It has 1 more dependencies to be initialized.",
                "[TAVO] Starting initialization for ConsentInitializer",
                "[TAVO] Finalized initialization for ConsentInitializer",
                "[TAVO] Starting initialization for Custom",
                "[TAVO] Finalized initialization for Custom",
                "[TAVO] Starting initialization for AppsFlyerWrapper",
                "[TAVO] Finalized initialization for AppsFlyerWrapper",
                "[TAVO] All modules are initialized. Module Count: 3",
                "[Analytics Event]: NewSession:1:0",
            }));
  // The text comparison above says nothing about levels, so the missing configuration is checked
  // as an error here.
  EXPECT_EQ(log.Records()[0].level, engine::LogLevel::Error);
  EXPECT_EQ(tavo::TavoCore::Instance()->Configuration(), nullptr);

  // The modules are children of the bootstrap's object, which survives scene loads.
  tavo::TavoCore& core = *tavo::TavoCore::Instance();
  // Three children for three modules: the dummy managers named in the log add none.
  EXPECT_EQ(core.transform().ChildCount(), 3);
  EXPECT_EQ(core.object().scene(), &engine().SurvivorScene());
  for (const char* name : {"1_Custom", "2_Consent", "3_AppsFlyer"}) EXPECT_EQ(Module(name).initSteps, 1) << name;
}

// ConsentInitializer starts but stays pending, which holds Custom without holding
// AppsFlyerWrapper. The finish of AppsFlyerWrapper runs a further pass, hence the second skip line
// for Custom; the pending module is neither started again nor logged in it.
TEST_F(TavoCoreTest, AModuleFinishingLaterReleasesItsDependents) {
  WriteThreeModules(false);
  Launch();
  EXPECT_EQ(TavoLines(),
            (Lines{
                "[TAVO] Skipping module initialization Custom. It has 1 more dependencies to be initialized.",
                "[TAVO] Starting initialization for ConsentInitializer",
                "[TAVO] Starting initialization for AppsFlyerWrapper",
                "[TAVO] Finalized initialization for AppsFlyerWrapper",
                "[TAVO] Skipping module initialization Custom. It has 1 more dependencies to be initialized.",
            }));
  EXPECT_EQ(Module("2_Consent").Status(), Status::Pending);
  EXPECT_EQ(Module("1_Custom").Status(), Status::NotStarted);

  // Cleared so that the next two comparisons see only what happens after the start-up.
  log.Clear();
  Frames(3);  // nothing happens on its own
  EXPECT_EQ(TavoLines(), Lines{});

  // No frame runs between this call and the check: the finish, the start of Custom and the
  // completion line all happen inside Finish().
  Module("2_Consent").Finish();  // the player answered the popup
  EXPECT_EQ(TavoLines(), (Lines{
                             "[TAVO] Finalized initialization for ConsentInitializer",
                             "[TAVO] Starting initialization for Custom",
                             "[TAVO] Finalized initialization for Custom",
                             "[TAVO] All modules are initialized. Module Count: 3",
                         }));
}

TEST_F(TavoCoreTest, ASecondTavoCoreInALaterSceneRemovesItself) {
  WriteModule("A", "Custom");
  Write("scenes/Main.json", R"({"objects": [{"name": "TavoCore", "components": [{"type": "TavoCore"}]}]})");
  // StartEngine instead of Launch, because here the scene file has to create the TavoCore, not the
  // fixture.
  StartEngine();
  engine::Content::Of(engine()).InstallSceneLoader();
  ASSERT_TRUE(engine().LoadScene("Main"));
  tavo::TavoCore* first = tavo::TavoCore::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(tavo::TavoCore::SessionCount(), 1);

  log.Clear();
  // The asynchronous load needs frames to complete, unlike LoadScene above, after which the
  // instance is there at once.
  engine().LoadSceneAsync("Main");  // the game scene is loaded again after a run
  Frames(3);

  EXPECT_EQ(tavo::TavoCore::Instance(), first);
  // An unchanged Instance() alone would not show that the later component is gone; the search over
  // all objects does.
  EXPECT_EQ(engine().FindObjectsOfType<tavo::TavoCore>().size(), 1u);
  // The later copy's object stays, without its TavoCore.
  ASSERT_EQ(engine().ActiveScene().Roots().size(), 1u);
  // The first TavoCore's object lives in the survivor scene, so the only root of the active scene
  // is the newly loaded one.
  engine::SceneObject& later = *engine().ActiveScene().Roots()[0];
  EXPECT_EQ(later.Name(), "TavoCore");
  EXPECT_EQ(later.GetComponent<tavo::TavoCore>(), nullptr);
  EXPECT_EQ(later.transform().ChildCount(), 0);  // no second gathering
  EXPECT_EQ(tavo::TavoCore::SessionCount(), 1);  // no second session
  EXPECT_EQ(log.Lines(), Lines{});
}

// C waits for two keys, which makes a double count visible. If the second finish of A were
// counted, C would go from 2 to 0 and start while FirebaseWrapper was still pending.
TEST_F(TavoCoreTest, AModuleFinishedTwiceIsHandledOnce) {
  WriteModule("A", "Custom", "[]", false);
  WriteModule("B", "FirebaseWrapper", "[]", false);
  WriteModule("C", "FacebookWrapper", R"(["Custom", "FirebaseWrapper"])");
  tavo::TavoCore& core = Launch();
  std::vector<TavoModuleKey> reported;
  // Adding the listener after Launch misses nothing, because A and B stay pending and C waits for
  // both.
  core.ModuleInitialized.Add([&](TavoModuleKey key) { reported.push_back(key); });

  Module("A").Finish();
  Module("A").Finish();
  EXPECT_EQ(log.Count("[TAVO] Finalized initialization for Custom"), 1u);
  // Two dependencies less the one finish that counts leaves 1.
  EXPECT_EQ(LinesStartingWith("[TAVO] Skipping module initialization FacebookWrapper").back(),
            "[TAVO] Skipping module initialization FacebookWrapper. It has 1 more dependencies to be initialized.");
  EXPECT_EQ(Module("C").Status(), Status::NotStarted);

  Module("B").Finish();
  EXPECT_EQ(Module("C").Status(), Status::Finished);
  EXPECT_EQ(log.Count("[TAVO] All modules are initialized. Module Count: 3"), 1u);
  // C appears although the test never finishes it by hand: it finishes inside its own start, which
  // the finish of B sets off.
  EXPECT_EQ(reported, (std::vector<TavoModuleKey>{TavoModuleKey::Custom, TavoModuleKey::FirebaseWrapper,
                                                  TavoModuleKey::FacebookWrapper}));
}

// Each entry in the list counts, but a finished key takes off just one. With Custom listed twice
// the count goes from 2 to 1 and stays there, since Custom is not handled a second time. A
// dependency list in content must therefore name a key once.
TEST_F(TavoCoreTest, ADoubledDependencyNeverStarts) {
  WriteModule("A", "Custom", "[]", false);
  WriteModule("B", "FirebaseWrapper", R"(["Custom", "Custom"])");
  Launch();
  Module("A").Finish();

  EXPECT_EQ(Module("B").Status(), Status::NotStarted);
  EXPECT_EQ(Module("B").initSteps, 0);
  EXPECT_EQ(TavoLines().back(),
            "[TAVO] Skipping module initialization FirebaseWrapper. It has 1 more dependencies to be initialized.");
  EXPECT_FALSE(log.Contains("All modules are initialized"));
}

TEST_F(TavoCoreTest, AListenerSeesTheKeyFinishedBeforeDependentsStart) {
  WriteModule("A", "ConsentInitializer", "[]", false);
  // B does not finish at once, so it stops at Pending where the test can see it, and the listener
  // is called for A alone.
  WriteModule("B", "Custom", R"(["ConsentInitializer"])", false);
  tavo::TavoCore& core = Launch();
  EXPECT_FALSE(core.IsModuleFinalized(TavoModuleKey::ConsentInitializer));

  int calls = 0;
  // The order under test is: the key is marked finalized, the listeners are called, then the
  // dependents start. A listener may thus rely on IsModuleFinalized for its key, but must not
  // expect dependents to be running yet.
  core.ModuleInitialized.Add([&](TavoModuleKey key) {
    ++calls;
    EXPECT_EQ(key, TavoModuleKey::ConsentInitializer);
    EXPECT_TRUE(core.IsModuleFinalized(TavoModuleKey::ConsentInitializer));
    EXPECT_EQ(Module("B").Status(), Status::NotStarted);
  });
  Module("A").Finish();
  EXPECT_EQ(calls, 1);
  // B started within the same Finish() call, right after the listener returned.
  EXPECT_EQ(Module("B").Status(), Status::Pending);
  EXPECT_FALSE(core.IsModuleFinalized(TavoModuleKey::Custom));
}

// D comes last in file order, so its start shows that a pass goes on past modules it has to skip.
// A missing key and a cycle look alike to the bootstrap: the count stays above zero and the module
// remains NotStarted, with no error of its own.
TEST_F(TavoCoreTest, DependenciesOnMissingModulesOrCyclesOnlyHoldThoseModules) {
  WriteModule("A", "Custom", R"(["IAPManager"])");                // nobody serves IAPManager
  WriteModule("B", "FirebaseWrapper", R"(["FacebookWrapper"])");  // B and C wait on each other
  WriteModule("C", "FacebookWrapper", R"(["FirebaseWrapper"])");
  WriteModule("D", "AppsFlyerWrapper");
  Launch();

  EXPECT_EQ(Module("D").Status(), Status::Finished);
  for (const char* name : {"A", "B", "C"}) EXPECT_EQ(Module(name).Status(), Status::NotStarted) << name;
  // The pass after D's finish logs every skip line again; the completion line never comes.
  EXPECT_EQ(log.Count("[TAVO] Skipping module initialization Custom. It has 1 more dependencies"), 2u);
  EXPECT_FALSE(log.Contains("All modules are initialized"));
}

// The first template in file order keeps the key. The later one is found and logged, but no copy
// of it is made.
TEST_F(TavoCoreTest, ASecondTemplateWithATakenKeyIsNotCopied) {
  WriteModule("A", "Custom");
  WriteModule("B", "Custom");
  Launch();
  EXPECT_EQ(LinesStartingWith("[CORE] "),
            (Lines{"[CORE] Found initializer: A (tavo_test::TestModule)",
                   "[CORE] Found initializer: B (tavo_test::TestModule)",
                   "[CORE] Skipping initializer B: the module key Custom is already taken by A(Clone)."}));
  EXPECT_EQ(tavo::TavoCore::Instance()->transform().ChildCount(), 1);
  // The count is of modules made, not templates found, so the skipped template does not hold back
  // completion.
  EXPECT_TRUE(log.Contains("[TAVO] All modules are initialized. Module Count: 1"));
}

TEST_F(TavoCoreTest, NoModuleTemplatesStartNothing) {
  WriteConfiguration(true);
  Launch();
  // With no modules even the completion line is absent; there is no "Module Count: 0" to wait for.
  EXPECT_EQ(TavoLines(), Lines{});
  EXPECT_EQ(LinesStartingWith("[CORE] "), Lines{});
  // Asserted, not expected, because the next line dereferences the pointer; without a
  // configuration file it is null.
  ASSERT_NE(tavo::TavoCore::Instance()->Configuration(), nullptr);
  EXPECT_TRUE(tavo::TavoCore::Instance()->Configuration()->ShowPrePermissionPopup());
  EXPECT_FALSE(log.Contains("No app configuration"));
}

}  // namespace
}  // namespace tavo_test
