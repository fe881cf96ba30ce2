/*
 * Checks how enum values travel between content JSON and C++ through a table of names. The fixture
 * tests write a small project whose Mover has a chosen "mode", load its scene, then read the
 * component and write it back through the registry. The registration test uses a registry of its
 * own, where two faulty tables and names already taken must make the Add calls throw.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/content/enum_names.h"
#include "engine/tween/ease.h"
#include "tests/engine/content/content_test_types.h"

namespace content_test {

// Tables that break the one-name-one-value rule (registration refuses them).
enum class Twice { A, B };
// Two values share the name "A", so reading "A" could not tell Twice::A from Twice::B.
inline constexpr engine::EnumName<Twice> kSameName[] = {{Twice::A, "A"}, {Twice::B, "A"}};
// The unnamed parameter only selects the overload for this enum; its value is not used.
inline std::span<const engine::EnumName<Twice>> EnumNames(Twice) { return kSameName; }
enum class Alias { A, B };
// The reverse case: one value has two names, so writing Alias::A would have no single answer.
inline constexpr engine::EnumName<Alias> kSameValue[] = {{Alias::A, "A"}, {Alias::A, "Also"}};
inline std::span<const engine::EnumName<Alias>> EnumNames(Alias) { return kSameValue; }

namespace {

class EnumNamesTest : public ContentFixture {
 protected:
  // Loads one Mover whose "mode" is `mode`; the faults, "" when it loaded.
  std::string LoadMode(const std::string& name, const std::string& mode) {
    // The mode is pasted in as raw JSON, so a name must bring its own quotes: "Fly" with quotes is
    // a string, 1 without them a number.
    Open(WriteContent(name, {{"project.json", "{}"},
                             {"scenes/Main.json", R"({"objects": [{"name": "M", "components": [
                                                    {"type": "Mover", "fields": {"mode": )" +
                                                      mode + "}}]}]}"}}));
    content->InstallSceneLoader();
    engine::CaptureLog log;
    engine.LoadScene("Main");
    return engine::ToString(content->LastFaults());
  }
  // Valid only after a load that created "M"; both the find and the component are dereferenced
  // unchecked.
  Mover& mover() { return *engine.Find("M")->GetComponent<Mover>(); }
  nlohmann::json Written() { return engine::WriteFields(*registry.Find("Mover"), &mover())["mode"]; }
};

TEST_F(EnumNamesTest, ContentReadsAndWritesTheNamesOfTheTableAndNumbersOutsideIt) {
  const struct {
    const char* name;
    const char* json;
    Mode read;
    nlohmann::json written;
  } cases[] = {
      {"ByName", R"("Fly")", Mode::Fly, "Fly"},
      {"ByNumber", "1", Mode::Run, "Run"},
      // A value the table lacks (flags or'ed together, say) is written as its number, which
      // reads back to the same value.
      {"Unnamed", "7", static_cast<Mode>(7), 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fault here ends the test, since mover() below needs the loaded object.
    ASSERT_EQ(LoadMode(c.name, c.json), "");
    EXPECT_EQ(mover().mode, c.read);
    EXPECT_EQ(Written(), c.written);
  }
}

TEST_F(EnumNamesTest, AnUnknownNameIsAFaultListingTheTable) {
  // Lower-case "fly" differs from "Fly" only in case, so this also pins that names match exactly.
  EXPECT_NE(LoadMode("Unknown", R"("fly")").find(R"(expected one of Idle, Run, Fly or a number, got "fly")"),
            std::string::npos);
  EXPECT_EQ(engine::EnumNameList<Mode>(), "Idle, Run, Fly");
  EXPECT_EQ(engine::FindEnumValue<Mode>("Run"), Mode::Run);
  EXPECT_EQ(engine::FindEnumName(static_cast<Mode>(7)), std::nullopt);
}

TEST(EnumRegistrationTest, ATableWithANameOrAValueTwiceOrANameTakenIsRefused) {
  engine::TypeRegistry registry;
  EXPECT_THROW(registry.AddEnum<Twice>("Twice"), std::logic_error);
  EXPECT_THROW(registry.AddEnum<Alias>("Alias"), std::logic_error);
  registry.AddEnum<Mode>("Mode");
  EXPECT_THROW(registry.AddEnum<Mode>("Mode"), std::logic_error);
  EXPECT_THROW(registry.AddEnum<engine::Ease>("Mode"), std::logic_error);  // another enum, the same name
  EXPECT_THROW(registry.AddComponent<Mover>("Mode"), std::logic_error);
  // Registration order, which the content reference follows.
  ASSERT_EQ(registry.Enums().size(), 1u);
  EXPECT_EQ(registry.Enums()[0]->name, "Mode");
  EXPECT_EQ(registry.Enums()[0]->qualifiedName, "content_test::Mode");
}

}  // namespace
}  // namespace content_test
