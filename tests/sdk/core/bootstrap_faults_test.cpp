// Where the bootstrap keeps going past a fault of one module, and where session time keeps to
// the true elapsed time: each a deliberate choice of ours.
#include <gtest/gtest.h>

#include <time.h>

#include <memory>
#include <stdexcept>

#include "tests/sdk/core/sdk_fixture.h"
#include "tests/support/scoped_environment.h"

namespace tavo_test {
namespace {

using Lines = std::vector<std::string>;

// A module whose start throws, as a content fault inside InitStep would.
class ThrowingModule : public tavo::BaseInitializer {
 public:
  static void Describe(engine::TypeBuilder<ThrowingModule>& t) { t.Base<tavo::BaseInitializer>(); }
  TavoModuleKey ModuleKey() const override { return TavoModuleKey::FacebookWrapper; }
  std::vector<TavoModuleKey> ModuleDependencies() const override { return {}; }

 protected:
  void InitStep() override { throw std::runtime_error("the service library is missing"); }
};

// A module whose copy fails at run time (it holds a licence that cannot be shared), so its
// template cannot be instantiated. (A component that cannot be copied at all is refused when
// it is built.)
class UncopyableModule : public tavo::BaseInitializer {
 public:
  UncopyableModule() = default;
  UncopyableModule(const UncopyableModule& other) : tavo::BaseInitializer(other) {
    throw std::runtime_error("UncopyableModule cannot be copied: its licence is this copy's own");
  }
  static void Describe(engine::TypeBuilder<UncopyableModule>& t) { t.Base<tavo::BaseInitializer>(); }
  TavoModuleKey ModuleKey() const override { return TavoModuleKey::AppsFlyerWrapper; }
  std::vector<TavoModuleKey> ModuleDependencies() const override { return {}; }

 protected:
  void InitStep() override { FinalizeInit(); }
};

class BootstrapFaultsTest : public SdkFixture {
 protected:
  BootstrapFaultsTest() {
    registry().AddComponent<ThrowingModule>();
    registry().AddComponent<UncopyableModule>();
    WriteConfiguration(false);
  }
};

TEST_F(BootstrapFaultsTest, AModuleWhoseStartThrowsIsLoggedAndTheStartUpGoesOn) {
  Write("resources/Initializers/A.json", R"({"name": "A", "components": [{"type": "ThrowingModule"}]})");
  WriteModule("B", "Custom");
  Write("resources/Initializers/C.json",
        R"({"name": "C", "components": [{"type": "TestModule", "fields": {"key": "AnalyticsManager", "dependencies": ["FacebookWrapper"]}}]})");
  Launch();

  EXPECT_EQ(log.Lines(engine::LogLevel::Error),
            (Lines{"Exception in A(Clone) (ThrowingModule): the service library is missing"}));
  const auto* thrower = tavo::TavoCore::Instance()->transform().Find("A(Clone)")->object().GetComponent<ThrowingModule>();
  EXPECT_EQ(thrower->Status(), tavo::BaseInitializer::InitStatus::Pending);
  EXPECT_TRUE(Module("B").Finalized());              // the pass went on after the throw
  EXPECT_EQ(Module("C").initSteps, 0);                // its dependency never finished
  EXPECT_EQ(tavo::TavoCore::SessionCount(), 1);       // the session was counted
  EXPECT_TRUE(log.Contains("[Analytics Event]: NewSession:1:0"));
  EXPECT_FALSE(log.Contains("[TAVO] All modules are initialized."));
}

TEST_F(BootstrapFaultsTest, AModuleTemplateThatCannotBeCopiedIsLoggedAndTheOthersRun) {
  Write("resources/Initializers/A.json", R"({"name": "A", "components": [{"type": "UncopyableModule"}]})");
  WriteModule("B", "Custom");
  Launch();

  const Lines errors = log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].starts_with("[CORE] Cannot copy initializer A: ")) << errors[0];
  EXPECT_NE(errors[0].find("UncopyableModule cannot be copied"), std::string::npos) << errors[0];
  EXPECT_EQ(tavo::TavoCore::Instance()->transform().Find("A(Clone)"), nullptr);
  EXPECT_TRUE(Module("B").Finalized());
  // The module that was never made is not waited for.
  EXPECT_TRUE(log.Contains("[TAVO] All modules are initialized. Module Count: 1"));
}

// Session time across a daylight-saving change counts the seconds that really passed, not the
// difference of the two wall-clock readings (which is an hour off either way).
struct DstCase {
  const char* name;
  engine::DateTime start;
  engine::DateTime pause;
  float seconds;
};

class SessionDstTest : public SdkFixture, public ::testing::WithParamInterface<DstCase> {
 protected:
  // Puts the process's time zone back after the environment is restored.
  struct ZoneReset {
    ~ZoneReset() { tzset(); }
  } zoneReset_;
  tests::ScopedEnvironment environment_{"TZ"};
};

TEST_P(SessionDstTest, SessionTimeIsTheTrueElapsedTime) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  now = GetParam().start;
  Launch();
  now = GetParam().pause;
  engine().NotifyPause(true);
  EXPECT_FLOAT_EQ(tavo::TavoCore::TotalSessionTime(), GetParam().seconds);
}

INSTANTIATE_TEST_SUITE_P(Berlin2026, SessionDstTest,
                         ::testing::Values(
                             // 02:00 CET becomes 03:00 CEST: two wall-clock hours, one real one.
                             DstCase{"Spring", {2026, 3, 29, 1, 30, 0}, {2026, 3, 29, 3, 30, 0}, 3600.0f},
                             // 03:00 CEST becomes 02:00 CET: two wall-clock hours, three real ones.
                             DstCase{"Autumn", {2026, 10, 25, 1, 30, 0}, {2026, 10, 25, 3, 30, 0}, 10800.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tavo_test
