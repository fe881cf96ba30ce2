// The popup's show date in the culture of the moment: written in the current culture's short
// date and long time, read back in it, so a day-first culture keeps the day of the month.
#include <gtest/gtest.h>

#include "sdk/core/consent_initializer.h"
#include "tests/sdk/core/sdk_fixture.h"

namespace tavo_test {
namespace {

using tavo::ConsentInitializer;

struct CultureCase {
  const char* locale;
  const char* written;  // on the 5th of March 2026, 10:00:00
};

class ConsentDateTest : public SdkFixture, public ::testing::WithParamInterface<CultureCase> {
 protected:
  ConsentDateTest() {
    CopyProjectContent("resources/Initializers/ConsentInitializer.json");
    CopyProjectContent("resources/PrePermissionPopup.json");
    CopyProjectContent("resources/TavoConfigs/AppConfiguration.json");
  }
  bool Scheduled() {
    return dynamic_cast<ConsentInitializer*>(tavo::TavoCore::ConsentManager())->prePermissionPopup() != nullptr;
  }
};

TEST_P(ConsentDateTest, TheShowDateIsWrittenAndReadInTheCurrentCulture) {
  engine::Culture::SetCurrent(engine::Culture::FromLocaleName(GetParam().locale));
  Launch();  // 5 March 2026
  ASSERT_TRUE(Scheduled());
  EXPECT_EQ(store().GetString(ConsentInitializer::PrePopupShowDateKey), GetParam().written);

  now = {2026, 4, 5, 9, 0, 0};  // the same day of a later month
  Restart();
  EXPECT_FALSE(Scheduled());
  EXPECT_FALSE(log.Contains("corrupted"));
  EXPECT_EQ(store().GetInt(ConsentInitializer::PrePopupShowCountKey), 1);

  now = {2026, 4, 3, 9, 0, 0};  // read month-first, the text written would say the 3rd
  Restart();
  EXPECT_TRUE(Scheduled());
  EXPECT_EQ(store().GetInt(ConsentInitializer::PrePopupShowCountKey), 2);
}

INSTANTIATE_TEST_SUITE_P(Cultures, ConsentDateTest,
                         ::testing::Values(CultureCase{"en_GB.UTF-8", "05/03/2026 10:00:00"},
                                           CultureCase{"de_DE.UTF-8", "05.03.2026 10:00:00"},
                                           CultureCase{"en_US.UTF-8", "3/5/2026 10:00:00 AM"}),
                         [](const auto& p) {
                           std::string name(p.param.locale, 5);
                           name.erase(name.find('_'), 1);
                           return name;
                         });

}  // namespace
}  // namespace tavo_test
