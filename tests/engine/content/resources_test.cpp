// The checked resource look-ups: what they return, and the error a missing resource becomes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/content/resources.h"
#include "engine/core/error.h"
#include "tests/engine/content/content_test_types.h"

namespace content_test {
namespace {

// Gives "" when the call returns normally. Only ScriptError is caught: an exception of another
// type leaves this function and fails the test.
std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const engine::ScriptError& e) {
    return e.what();
  }
  return "";
}

class RequireResourceTest : public ContentFixture {
 protected:
  void SetUp() override {
    // The base fixture is set up first, because Open and content belong to it.
    ContentFixture::SetUp();
    Open(FixtureRoot());
  }
};

TEST_F(RequireResourceTest, ReturnsWhatLoadReturns) {
  EXPECT_EQ(engine::Resources::RequireTemplate("LevelStartDialog"),
            content->Load<engine::Template>("LevelStartDialog"));
  EXPECT_EQ(engine::Resources::Require<engine::Template>("LevelStartDialog")->Name(), "LevelStartDialog");
  EXPECT_EQ(engine::Resources::Require<TuningAsset>("Tuning/Main")->Count, 7);
  // The path is asked for as TuningAsset, though the asset has a derived type.
  EXPECT_EQ(engine::Resources::Require<TuningAsset>("Tuning/Derived")->Count, 8) << "found through its base type";
}

TEST_F(RequireResourceTest, AMissingOneNamesThePathAndTheType) {
  // A path that exists under another type counts as missing too: "Tuning/Main" is a TuningAsset,
  // so asking for it as a template or as an OtherAsset fails, and the message names the type asked
  // for.
  const struct {
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {[] { engine::Resources::RequireTemplate("Nope"); }, "Missing template 'Nope'"},
      {[] { engine::Resources::Require<engine::Template>("Tuning/Main"); }, "Missing template 'Tuning/Main'"},
      {[] { engine::Resources::Require<TuningAsset>("TavoConfigs/AppConfiguration"); },
       "Missing TuningAsset asset 'TavoConfigs/AppConfiguration'"},
      {[] { engine::Resources::Require<OtherAsset>("Tuning/Main"); }, "Missing OtherAsset asset 'Tuning/Main'"},
      {[] { engine::Resources::Require<TuningAsset>("LevelStartDialog"); },
       "Missing TuningAsset asset 'LevelStartDialog'"},
  };
  // The whole message is compared, so any change of wording shows up here.
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.call), c.message);
}

}  // namespace
}  // namespace content_test
