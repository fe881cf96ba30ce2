/*
 * Builds the reference of registered types in its two forms, JSON and Markdown, from the same
 * fixture registry. The JSON test looks up entries by name and compares fields, defaults, events
 * and methods; the Markdown test searches the text for sample rows and compares it with the output
 * of a second registry. Both depend on registration order, so the fixture and Register must add
 * the same types in the same order.
 */
#include "engine/content/type_reference.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/engine/content/content_test_types.h"

namespace content_test {
namespace {

using Json = nlohmann::json;

// What the fixture types lack: a float that is no short double, methods content can and cannot
// fix arguments for, an event with several arguments.
class Player : public engine::Component {
 public:
  // Widened to double, 0.1f is 0.10000000149011612; the reference is expected to print the short
  // form.
  float rate = 0.1f;
  // Two argument types, to show that an event lists them in order.
  engine::BoundEvent<std::string, float> onSay;
  void Say(const std::string&) {}
  // An enum parameter, which content can give as a name or a number.
  void Shift(Mode) {}
  void Press(std::vector<int>) {}  // content cannot give a list
  // With no parameter there is nothing to fix, so its "fixedArgs" is false, as it is for Press,
  // but for another reason.
  void Stop() {}
  static void Describe(engine::TypeBuilder<Player>& t) {
    t.Field("rate", &Player::rate)
        .Field("onSay", &Player::onSay)
        .Method("Say", &Player::Say)
        .Method("Shift", &Player::Shift)
        .Method("Press", &Player::Press)
        .Method("Stop", &Player::Stop);
  }
};

// Repeats the fixture's set of types for a separate registry. A type added in SetUp must be added
// here at the same place, or the two Markdown texts differ.
void Register(engine::TypeRegistry& registry) {
  RegisterTestTypes(registry);
  registry.AddComponent<Player>();
}

// Keeps the order of the list, which lets the tests compare order and content at once.
std::vector<std::string> Names(const Json& list) {
  std::vector<std::string> names;
  for (const Json& item : list) names.push_back(item["name"].get<std::string>());
  return names;
}

// Returns the first entry with that name. A miss records a failure without ending the test, and
// hands back a static null value so that the returned reference stays valid.
const Json& Named(const Json& list, const std::string& name) {
  for (const Json& item : list) {
    if (item["name"] == name) return item;
  }
  ADD_FAILURE() << "nothing named " << name;
  static const Json none;
  return none;
}

class TypeReferenceTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    // Added after the base fixture's types, so Player is expected last among the components.
    registry.AddComponent<Player>();
  }
};

TEST_F(TypeReferenceTest, EachTypeComesWithItsBaseFieldsDefaultsEventsAndMethodsInRegistrationOrder) {
  const Json reference = engine::TypeReferenceJson(registry);
  // Abstract BaseModule is listed like the others.
  EXPECT_EQ(Names(reference["components"]),
            (std::vector<std::string>{"Gauge", "Mover", "Target", "Recorder", "BaseModule", "ModuleA", "Player"}));
  EXPECT_EQ(Names(reference["assets"]), (std::vector<std::string>{"TuningAsset", "DerivedTuning", "OtherAsset"}));
  EXPECT_EQ(Names(reference["values"]), (std::vector<std::string>{"Setting"}));  // found through Mover's "settings"
  ASSERT_EQ(Names(reference["enums"]), (std::vector<std::string>{"Mode"}));
  EXPECT_EQ(reference["enums"][0]["values"], Json::parse(R"([{"name": "Idle", "value": 0}, {"name": "Run", "value": 1},
                                                             {"name": "Fly", "value": 2}])"));

  const Json& base = Named(reference["components"], "BaseModule");
  EXPECT_TRUE(base["abstract"].get<bool>());
  EXPECT_EQ(base["derived"], Json::parse(R"(["ModuleA"])"));
  // The key must be absent altogether; a null default would fail this check.
  EXPECT_FALSE(Named(base["fields"], "order").contains("default"));  // no instance to take it from
  const Json& derived = Named(reference["components"], "ModuleA");
  EXPECT_EQ(derived["base"], "BaseModule");
  EXPECT_EQ(Named(derived["fields"], "order")["default"], 0);  // inherited fields are listed too

  const Json& mover = Named(reference["components"], "Mover");
  EXPECT_EQ(mover["cppName"], "content_test::Mover");
  EXPECT_TRUE(mover["base"].is_null());
  // Compares the complete object, so an extra key in the entry fails too. The cases around it
  // check single keys and leave the rest open.
  EXPECT_EQ(Named(mover["fields"], "speedZ"), Json::parse(R"({"name": "speedZ", "form": "a number", "default": 2.5})"));
  EXPECT_EQ(Named(mover["fields"], "mode")["enum"], "Mode");
  EXPECT_EQ(Named(mover["fields"], "mode")["default"], "Idle");
  EXPECT_EQ(Named(mover["fields"], "settings")["valueType"], "Setting");
  EXPECT_FALSE(Named(mover["fields"], "tuning").contains("default"));  // an asset is not written back
  // Events are listed apart from the fields, with what they raise.
  const std::vector<std::string> fields = Names(mover["fields"]);
  // onHit is described next to the fields in the class, so it could easily be listed twice.
  EXPECT_EQ(std::count(fields.begin(), fields.end(), "onHit"), 0);
  EXPECT_EQ(mover["events"], Json::parse(R"([{"name": "onHit", "arguments": ["int"]},
                                              {"name": "onPing", "arguments": []}])"));

  const Json& player = Named(reference["components"], "Player");
  // The printed text is compared, because the text is what a reader sees and what shows the
  // rounding.
  EXPECT_EQ(Named(player["fields"], "rate")["default"].dump(), "0.1");  // not 0.10000000149011612
  EXPECT_EQ(player["events"][0]["arguments"], Json::parse(R"(["std::string", "float"])"));
  // Press still appears, with its C++ type but without a "form", since no JSON can be given for a
  // list parameter.
  EXPECT_EQ(player["methods"], Json::parse(R"([
      {"name": "Say", "parameters": [{"type": "std::string", "form": "a string"}], "fixedArgs": true},
      {"name": "Shift", "parameters": [{"type": "Mode", "form": "a name or a number"}], "fixedArgs": true},
      {"name": "Press", "parameters": [{"type": "std::vector<int>"}], "fixedArgs": false},
      {"name": "Stop", "parameters": [], "fixedArgs": false}])"));
}

TEST_F(TypeReferenceTest, TheMarkdownShowsTheSameDocumentAndEveryRegistryGivesTheSameText) {
  const std::string text = engine::TypeReferenceMarkdown(registry);
  // A registry built from scratch must give identical text, so nothing in the output may hang on
  // addresses or on one registry's state.
  engine::TypeRegistry again;
  Register(again);
  EXPECT_EQ(engine::TypeReferenceMarkdown(again), text);

  // Samples rather than the full text: each is searched on its own, so their order here does not
  // matter. Line breaks inside a sample pin the blank line after a heading and the header row
  // right above its first field.
  for (const char* expected : {
           "- Components: [Gauge](#gauge), [Mover](#mover),",
           "### ModuleA\n\n`content_test::ModuleA`, derived from [BaseModule](#basemodule).",
           // An abstract type has no defaults column.
           "| field | JSON form |\n|---|---|\n| `order` |",
           "| `mode` | one of [Mode](#mode), or a number | `\"Idle\"` |",
           "| `tuning` | an asset path | — |",
           "| `onSay` | `std::string`, `float` |",
           "| `Say` | `std::string` (a string) | yes |",
           "| `Press` | `std::vector<int>` | no |",
           "| `Stop` | none | no |",
           "`content_test::Mode`: `Idle` = 0, `Run` = 1, `Fly` = 2.",
       }) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(text.back(), '\n');
  // Together with the line above: the text ends in one line break, not in a blank line.
  EXPECT_NE(text.substr(text.size() - 2), "\n\n");
}

}  // namespace
}  // namespace content_test
