/*
 * Writes small content folders with deliberate mistakes, loads or checks them, and compares the
 * reported faults word for word. A table of cases drives one parameterised test through LoadScene,
 * where a fault must stop the scene and leave nothing in it. The remaining tests cover what a
 * single scene cannot show: references that fail after the objects are built, CheckAll over a
 * whole folder, project settings, deep or circular templates and oversized names. Loading needs
 * the content opened and the scene loader installed first, while CheckAll works on opened content
 * alone.
 */
#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "tests/engine/content/content_test_types.h"

namespace content_test {
namespace {

// A scene "Main" with one object holding the given components and, after it, an object "B"
// with a Target.
std::string SceneWith(const std::string& components, const std::string& extraObjectKeys = "") {
  // `extraObjectKeys` is pasted in right after the name, so it has to start with a comma. The
  // tested object stays first in the list, and the expected paths therefore begin with /objects/0.
  return R"({"objects": [{"name": "A")" + extraObjectKeys + R"(, "components": [)" + components +
         R"(]}, {"name": "B", "components": [{"type": "Target"}]}]})";
}
// The fields of the one Mover, so faults in them lie under /objects/0/components/0/fields.
std::string MoverWith(const std::string& fields) { return SceneWith(R"({"type": "Mover", "fields": {)" + fields + "}}"); }

// One row of the table: the files to write, the scene to load and the exact faults expected.
struct FaultCase {
  // Used both as the content name and as the last part of the test's name. It must be unique, and
  // googletest accepts letters, digits and underscores in it.
  const char* name;
  std::map<std::string, std::string> files;  // besides an empty project.json
  std::vector<std::string> faults;           // what loading the scene "Main" reports, in order
  // Comes last with a default, so a row can leave it out. The missing-scene case is the one that
  // names another scene.
  const char* scene = "Main";
};

// A mistake in the JSON itself is given by line and column: in BadJson column 18 is the '}' after
// the trailing comma, and in DuplicateKey column 17 is the quote that opens the second "objects".
// Other mistakes are given by their path in the document. When the scene uses a file that is bad,
// that file's own fault comes first and the scene's "failed to load" line second, so the cause is
// read before its effect.
const FaultCase kFaultCases[] = {
    {"BadJson",
     {{"scenes/Main.json", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n"}},
     {"scenes/Main.json: line 3, column 18: invalid JSON: expected a string key, got '}'"}},
    {"DuplicateKey",
     {{"scenes/Main.json", R"({"objects": [], "objects": []})"}},
     {"scenes/Main.json: line 1, column 17: invalid JSON: duplicate key \"objects\""}},
    {"UnknownType",
     {{"scenes/Main.json", SceneWith(R"({"type": "Nope"})")}},
     {"scenes/Main.json: /objects/0/components/0/type: unknown type \"Nope\""}},
    {"AssetTypeAsComponent",
     {{"scenes/Main.json", SceneWith(R"({"type": "TuningAsset"})")}},
     {"scenes/Main.json: /objects/0/components/0/type: TuningAsset is not a component type"}},
    {"AbstractComponent",
     {{"scenes/Main.json", SceneWith(R"({"type": "BaseModule"})")}},
     {"scenes/Main.json: /objects/0/components/0/type: BaseModule is abstract and cannot be made"}},
    {"UnknownField",
     {{"scenes/Main.json", MoverWith(R"("sped": 3)")}},
     {"scenes/Main.json: /objects/0/components/0/fields/sped: no field \"sped\" in Mover"}},
    {"UnknownObjectKey",
     {{"scenes/Main.json", SceneWith("", R"(, "posiiton": [0, 0, 0])")}},
     {"scenes/Main.json: /objects/0/posiiton: unknown key \"posiiton\" (expected name, active, tag, layer, "
      "position, rotation, scale, components, children, template or overrides)"}},
    {"WrongValueType",
     {{"scenes/Main.json", MoverWith(R"("speedZ": "fast")")}},
     {"scenes/Main.json: /objects/0/components/0/fields/speedZ: expected a number, got a string"}},
    {"IntegerOutOfRange",
     {{"scenes/Main.json", MoverWith(R"("count": 3000000000)")}},
     {"scenes/Main.json: /objects/0/components/0/fields/count: expected an integer from -2147483648 to "
      "2147483647, got 3000000000"}},
    {"FractionForInteger",
     {{"scenes/Main.json", MoverWith(R"("list": [1, 2.5])")}},
     {"scenes/Main.json: /objects/0/components/0/fields/list/1: expected an integer, got 2.5"}},
    {"UnknownEnumName",
     {{"scenes/Main.json", MoverWith(R"("mode": "Walk")")}},
     {"scenes/Main.json: /objects/0/components/0/fields/mode: expected one of Idle, Run, Fly or a number, got "
      "\"Walk\""}},
    {"BadColour",
     {{"scenes/Main.json", MoverWith(R"("tint": "#12")")}},
     {"scenes/Main.json: /objects/0/components/0/fields/tint: expected [r, g, b, a] or \"#rrggbb(aa)\", got "
      "\"#12\""}},
    {"ShortVector",
     {{"scenes/Main.json", MoverWith(R"("offset": [1, 2])")}},
     {"scenes/Main.json: /objects/0/components/0/fields/offset: expected an array of 3 numbers, got an array of "
      "2"}},
    {"BadValueInsideAStruct",
     {{"scenes/Main.json", MoverWith(R"("settings": [{"label": "a"}, {"weight": "x"}])")}},
     {"scenes/Main.json: /objects/0/components/0/fields/settings/1/weight: expected an integer, got a string"}},
    {"FaultFromAnAdlCodec",
     {{"scenes/Main.json", SceneWith(R"({"type": "Gauge", "fields": {"range": [3, 1]}})")}},
     {"scenes/Main.json: /objects/0/components/0/fields/range: expected lo <= hi"}},
    {"FaultFromASpecialisedCodec",
     {{"scenes/Main.json", SceneWith(R"({"type": "Gauge", "fields": {"level": 50}})")}},
     {"scenes/Main.json: /objects/0/components/0/fields/level: expected a percentage such as \"50%\", got 50"}},
    {"UnresolvedObject",
     {{"scenes/Main.json", MoverWith(R"("other": {"object": "Level/Nope", "component": "Mover"})")}},
     {"scenes/Main.json: /objects/0/components/0/fields/other: no object at \"Level/Nope\""}},
    {"ObjectWithoutTheComponent",
     {{"scenes/Main.json", MoverWith(R"("other": "B")")}},
     {"scenes/Main.json: /objects/0/components/0/fields/other: the object \"B\" has no Mover component"}},
    {"ComponentOfTheWrongType",
     {{"scenes/Main.json", MoverWith(R"("other": {"object": "B", "component": "Target"})")}},
     {"scenes/Main.json: /objects/0/components/0/fields/other: expected a Mover component, Target is not one"}},
    {"UnknownBindingMethod",
     {{"scenes/Main.json", MoverWith(R"("onHit": [{"object": "B", "component": "Target", "method": "onNope"}])")}},
     {"scenes/Main.json: /objects/0/components/0/fields/onHit/0: no method \"onNope\" in Target"}},
    {"BindingOfAnotherSignature",
     {{"scenes/Main.json", MoverWith(R"("onHit": [{"object": "B", "method": "onSpeed"}])")}},
     {"scenes/Main.json: /objects/0/components/0/fields/onHit/0: the method \"onSpeed\" of Target takes (float), "
      "the event passes (int)"}},
    {"UnknownTag",
     {{"scenes/Main.json", SceneWith("", R"(, "tag": "Enemy")")}},
     {"scenes/Main.json: /objects/0/tag: unknown tag \"Enemy\" (project.json names no such tag)"}},
    {"UnknownLayer",
     {{"scenes/Main.json", SceneWith("", R"(, "layer": "Props")")}},
     {"scenes/Main.json: /objects/0/layer: unknown layer \"Props\" (project.json names no such layer)"}},
    {"MissingTemplateFile",
     {{"scenes/Main.json", R"({"objects": [{"template": "templates/Nope"}]})"}},
     {"scenes/Main.json: /objects/0/template: no file templates/Nope.json"}},
    {"MissingAssetFile",
     {{"scenes/Main.json", MoverWith(R"("tuning": "assets/Nope")")}},
     {"scenes/Main.json: /objects/0/components/0/fields/tuning: no file assets/Nope.json"}},
    {"AssetOfAnotherType",
     {{"scenes/Main.json", MoverWith(R"("tuning": "assets/Other")")},
      {"assets/Other.json", R"({"type": "OtherAsset", "fields": {"value": 2}})"}},
     {"scenes/Main.json: /objects/0/components/0/fields/tuning: expected a TuningAsset asset, assets/Other is a "
      "OtherAsset"}},
    {"TemplateWhereAnAssetIsExpected",
     {{"scenes/Main.json", MoverWith(R"("tuning": "templates/Box")")}, {"templates/Box.json", "{}"}},
     {"scenes/Main.json: /objects/0/components/0/fields/tuning: expected an asset, templates/Box is a template"}},
    {"PathOutsideTheContent",
     {{"scenes/Main.json", MoverWith(R"("prefab": "../secret")")}},
     {"scenes/Main.json: /objects/0/components/0/fields/prefab: expected a content path inside the content "
      "folder, got \"../secret\""}},
    {"FaultInAnAssetTheSceneUses",
     {{"scenes/Main.json", MoverWith(R"("tuning": "assets/Tuning")")},
      {"assets/Tuning.json", R"({"type": "TuningAsset", "fields": {"Speed": true}})"}},
     {"assets/Tuning.json: /fields/Speed: expected a number, got true",
      "scenes/Main.json: /objects/0/components/0/fields/tuning: assets/Tuning failed to load"}},
    {"FaultInATemplateTheSceneUses",
     {{"scenes/Main.json", R"({"objects": [{"template": "templates/Bad"}]})"},
      {"templates/Bad.json", R"({"components": [{"type": "Mover", "fields": {"x": 1}}]})"}},
     {"templates/Bad.json: /components/0/fields/x: no field \"x\" in Mover",
      "scenes/Main.json: /objects/0/template: templates/Bad failed to load"}},
    {"TemplateThatContainsItself",
     {{"scenes/Main.json", R"({"objects": [{"template": "templates/Loop"}]})"},
      {"templates/Loop.json", R"({"children": [{"template": "templates/Loop"}]})"}},
     {"templates/Loop.json: /children/0/template: circular reference: templates/Loop contains itself (templates/Loop -> templates/Loop)",
      "scenes/Main.json: /objects/0/template: templates/Loop failed to load"}},
    {"BadListValueInAnAsset",
     {{"scenes/Main.json", MoverWith(R"("tuning": "assets/Setting")")},
      {"assets/Setting.json", R"({"type": "TuningAsset", "fields": {"Steps": [1, "x"]}})"}},
     {"assets/Setting.json: /fields/Steps/1: expected a number, got a string",
      "scenes/Main.json: /objects/0/components/0/fields/tuning: assets/Setting failed to load"}},
    {"ObjectReferenceInAnAsset",
     {{"scenes/Main.json", MoverWith(R"("tuning": "assets/Other")")},
      {"assets/Other.json", R"({"type": "OtherAsset", "fields": {"anchor": "A"}})"}},
     {"assets/Other.json: /fields/anchor: references to objects are only allowed in scenes and templates",
      "scenes/Main.json: /objects/0/components/0/fields/tuning: assets/Other failed to load"}},
    {"MissingScene", {}, {"scenes/Nope.json: no such file"}, "Nope"},
};

// googletest finds this by argument-dependent lookup and prints the case's name. Without it a
// failure would show the struct as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds GetParam() to the existing fixture without bringing in a second test
// base class.
class ContentFaultTest : public ContentFixture, public testing::WithParamInterface<FaultCase> {};

TEST_P(ContentFaultTest, ReportsTheFileThePathAndWhatWasExpected) {
  const FaultCase& c = GetParam();
  // Copied because the parameter is shared and const, and project.json has to be added.
  auto files = c.files;
  // The empty project names no tags and no layers. The unknown-tag and unknown-layer cases depend
  // on that.
  files["project.json"] = "{}";
  Open(WriteContent(c.name, files));
  content->InstallSceneLoader();

  // In place before the load, so the error lines can be counted afterwards.
  engine::CaptureLog log;
  EXPECT_FALSE(engine.LoadScene(c.scene));
  std::vector<std::string> faults;
  for (const auto& f : content->LastFaults()) faults.push_back(f.ToString());
  // Compares the whole list, so a missing fault, an extra one or a changed order fails the test.
  EXPECT_EQ(faults, c.faults);
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), c.faults.size());  // each logged once
  // "B" is valid in the cases that have it, yet it must be absent too: a scene loads completely or
  // not at all.
  EXPECT_TRUE(engine.ActiveScene().Roots().empty());
}

// Gives each case its own name in the test list, such as one ending in /BadJson, so it can be
// filtered and run alone. The default would be a bare index.
INSTANTIATE_TEST_SUITE_P(Faults, ContentFaultTest, testing::ValuesIn(kFaultCases),
                         [](const testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

using ContentLoadTest = ContentFixture;

// The fault is found only when the references resolve, after every object was built.
TEST_F(ContentLoadTest, AFailedSceneLoadLeavesNothingBehind) {
  // The bad reference sits in the last object, D, so A, B and C have been built by the time it is
  // found. The recorders on A and on the child C would betray any call made on objects that are
  // then thrown away.
  Open(WriteContent("LeavesNothing",
                    {{"project.json", "{}"},
                     {"scenes/Main.json", R"({"objects": [
                        {"name": "A", "components": [{"type": "Recorder"}, {"type": "Mover"}]},
                        {"name": "B", "children": [{"name": "C", "components": [{"type": "Recorder"}]}]},
                        {"name": "D", "components": [{"type": "Mover", "fields": {"other": "Gone"}}]}]})"}}));
  content->InstallSceneLoader();
  engine::CaptureLog log;
  EXPECT_FALSE(engine.LoadScene("Main"));
  EXPECT_TRUE(engine.ActiveScene().Roots().empty());
  EXPECT_TRUE(engine.FindObjectsOfType<Mover>(true).empty());
  // An empty journal means that the recorders noted nothing during the failed load, neither while
  // being built nor while being removed.
  EXPECT_TRUE(Recorder::Journal().empty());
  EXPECT_EQ(log.Lines(engine::LogLevel::Error),
            (std::vector<std::string>{
                "[CONTENT] scenes/Main.json: /objects/2/components/0/fields/other: no object at \"Gone\""}));
  engine.RunFrame();  // nothing half-built surfaces later either
  EXPECT_TRUE(engine.ActiveScene().Roots().empty());
  // Running a frame neither clears nor repeats the faults of the last load.
  EXPECT_EQ(content->LastFaults().size(), 1u);
}

// The faults come back with the project file first and then file by file in path order: assets,
// resources, scenes, templates. Within a file they follow the order of the document. The
// unreadable Broken.json must not keep Main.json after it from being checked, and one bad field
// must not hide the next.
TEST_F(ContentLoadTest, CheckAllReportsEveryFaultAtOnce) {
  // Good.json, Car.json and Tuning.json depend on one another and are correct, so they must add
  // nothing to the list. The same goes for notes.txt, which is not JSON. The collision pair names
  // "Default", which exists, and "Prop", which does not, so the fault points at index 1 of the
  // pair.
  Open(WriteContent(
      "CheckAll",
      {{"project.json", R"({"layers": ["Default"], "ignoredCollisions": [["Default", "Prop"]]})"},
       {"scenes/Main.json", R"({"objects": [{"name": "A", "components": [
          {"type": "Mover", "fields": {"speedZ": "x", "count": 1.5}}, {"type": "Nope"}]}]})"},
       {"scenes/Good.json", R"({"objects": [{"template": "templates/Car"}]})"},
       {"scenes/Broken.json", "{"},
       {"templates/Car.json", R"({"components": [{"type": "Mover", "fields": {"tuning": "assets/Tuning"}}]})"},
       {"templates/Bad.json", R"({"children": [{"template": "templates/Missing"}]})"},
       {"assets/Tuning.json", R"({"type": "TuningAsset", "fields": {"Speed": 2}})"},
       {"assets/Wrong.json", R"({"type": "Mover"})"},
       {"resources/Dialog.json", R"({"name": "Dialog", "active": "yes"})"},
       {"notes.txt", "not content"}}));
  std::vector<std::string> faults;
  // Collected as text because the file, the path and the message are all part of what is compared.
  for (const auto& f : content->CheckAll()) faults.push_back(f.ToString());
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "project.json: /ignoredCollisions/0/1: no layer is named \"Prop\"",
                        "assets/Wrong.json: /type: Mover is not an asset type",
                        "resources/Dialog.json: /active: expected true or false, got a string",
                        "scenes/Broken.json: line 1, column 2: invalid JSON: expected a string key, got the end of "
                        "the file",
                        "scenes/Main.json: /objects/0/components/0/fields/speedZ: expected a number, got a string",
                        "scenes/Main.json: /objects/0/components/0/fields/count: expected an integer, got 1.5",
                        "scenes/Main.json: /objects/0/components/1/type: unknown type \"Nope\"",
                        "templates/Bad.json: /children/0/template: no file templates/Missing.json",
                    }));
  // Checking put nothing into any scene.
  EXPECT_TRUE(engine.ActiveScene().Roots().empty());
}

// The start scene is checked by name and by file, so a project that could not start is noticed
// without running it.
TEST_F(ContentLoadTest, CheckAllRefusesAFirstSceneThatCannotBeLoaded) {
  struct Case {
    const char* name;
    const char* project;
    const char* fault;  // null: clean
  };
  // The name "../project" would lead from the scenes folder to project.json, a file that does
  // exist, so the name itself has to be refused. In the last case scenes/Folder.json exists but is
  // a directory, which shows that something being at the path is not enough.
  const Case cases[] = {
      {"FirstSceneThere", R"({"firstScene": "Main"})", nullptr},
      {"FirstSceneMissing", R"({"firstScene": "Nope"})",
       "project.json: /firstScene: no scene \"Nope\" (expected the file scenes/Nope.json)"},
      {"FirstSceneOutsideScenes", R"({"firstScene": "../project"})",
       "project.json: /firstScene: invalid scene name \"../project\""},
      {"FirstSceneIsAFolder", R"({"firstScene": "Folder"})",
       "project.json: /firstScene: no scene \"Folder\" (expected the file scenes/Folder.json)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same scene files are written for all the cases, so the project text is the one thing
    // that differs. Writing inside.json is what turns Folder.json into a directory.
    const std::string root = WriteContent(c.name, {{"project.json", c.project},
                                                   {"scenes/Main.json", R"({"objects": []})"},
                                                   {"scenes/Folder.json/inside.json", R"({"objects": []})"}});
    Open(root);
    std::vector<std::string> faults;
    for (const auto& f : content->CheckAll()) {
      // Keeps the project's own faults, so the comparison does not depend on what the check says
      // about the other files.
      if (f.file == "project.json") faults.push_back(f.ToString());
    }
    // A null expectation becomes an empty list, which demands that no fault was reported for the
    // project.
    EXPECT_EQ(faults, c.fault ? std::vector<std::string>{c.fault} : std::vector<std::string>{});
  }
}

// Values of the wrong type and values out of range give different messages. The 0 in two of the
// cases lies just outside the permitted range. 6.5 is between 1 and 100 but is reported for not
// being an integer, so the type is looked at before the range.
TEST_F(ContentLoadTest, CheckAllRefusesPhysicsSettingsOutOfRange) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"sleepDelay": 0})", "project.json: /sleepDelay: the sleep delay must be a positive number of seconds, got 0"},
      {R"({"sleepDelay": "long"})", "project.json: /sleepDelay: expected a number, got a string"},
      {R"({"solverIterations": 0})", "project.json: /solverIterations: the solver iterations must be from 1 to 100, got 0"},
      {R"({"solverIterations": 6.5})", "project.json: /solverIterations: expected an integer, got 6.5"},
  };
  int n = 0;
  for (const auto& [project, fault] : cases) {
    SCOPED_TRACE(project);
    Open(WriteContent("PhysicsSettings" + std::to_string(n++),
                      {{"project.json", project}, {"scenes/Main.json", R"({"objects": []})"}}));
    std::vector<std::string> faults;
    for (const auto& f : content->CheckAll()) faults.push_back(f.ToString());
    // A list of exactly one, so a rejected setting must not cause further faults.
    EXPECT_EQ(faults, std::vector<std::string>{fault});
  }
}

TEST_F(ContentLoadTest, TemplatesPlacedInTemplatesAreBoundedAndCyclesNamed) {
  // A chain of 2,000 templates, each placing the next, overflowed the stack; and a cycle.
  std::map<std::string, std::string> files = {
      {"project.json", "{}"},
      {"scenes/Main.json", R"({"objects": [{"template": "templates/T0"}]})"},
      {"templates/A.json", R"({"children": [{"template": "templates/B"}]})"},
      {"templates/B.json", R"({"children": [{"template": "templates/C"}]})"},
      {"templates/C.json", R"({"children": [{"template": "templates/A"}]})"},
  };
  // T0 places T1, T1 places T2 and so on up to T1999, which places T2000. The chain does end, so
  // looking for cycles would never stop it and the depth limit has to.
  for (int i = 0; i < 2000; ++i) {
    files["templates/T" + std::to_string(i) + ".json"] =
        R"({"children": [{"template": "templates/T)" + std::to_string(i + 1) + R"("}]})";
  }
  files["templates/T2000.json"] = R"({"name": "Last"})";
  Open(WriteContent("NestedTemplates", files));
  content->InstallSceneLoader();
  engine::CaptureLog log;
  // Loading must fail in the ordinary way, with a result of false and a logged error, and not by
  // exhausting the stack.
  EXPECT_FALSE(engine.LoadScene("Main"));
  // The message starts its chain at T0, the template the scene placed. If the text is missing, the
  // first error is printed, cut to 400 characters to keep the test output readable.
  EXPECT_TRUE(log.Contains("templates and assets nested deeper than 64 levels: templates/T0 -> templates/T1"))
      << log.Lines(engine::LogLevel::Error).front().substr(0, 400);
  bool cycleNamed = false;
  // The scene never reaches A, B or C, so the load above could not find their cycle. CheckAll also
  // looks at templates that no scene uses.
  for (const auto& f : content->CheckAll()) {
    // A chain of 64 names would make a very long line, so the message has to shorten it.
    EXPECT_LT(f.message.size(), 400u);
    // The path is spelled out until it returns to where it began, A to B to C and back to A, which
    // shows each link that could be cut. The result is collected with |= because other faults come
    // before and after this one.
    cycleNamed |= f.message.find("circular reference: templates/A contains itself (templates/A -> templates/B -> "
                                 "templates/C -> templates/A)") != std::string::npos;
  }
  EXPECT_TRUE(cycleNamed);
}

// Names from content are quoted in faults and logs, so a damaged file must not be able to flood
// the log or put raw control characters into it.
TEST_F(ContentLoadTest, LongOrControlLadenNamesAreQuotedShortInFaults) {
  // 1 << 20 is 1048576 characters, the size that the shortened message is expected to state.
  const std::string huge(1 << 20, 'k');
  // The long name is used as an object key. The type name holds an escaped null character, which
  // becomes a real one when the JSON is parsed.
  Open(WriteContent("LongNames", {{"project.json", "{}"},
                                  {"scenes/Main.json", R"({"objects": [{"name": "A", ")" + huge +
                                                           R"(": 1, "components": [{"type": "No\u0000pe"}]}]})"}}));
  content->InstallSceneLoader();
  engine::CaptureLog log;
  EXPECT_FALSE(engine.LoadScene("Main"));
  std::vector<std::string> faults;
  for (const auto& f : content->LastFaults()) faults.push_back(f.ToString());
  // An assertion, because the lines below index both faults.
  ASSERT_EQ(faults.size(), 2u);
  // Checked in parts, so the test does not fix how many characters are kept before the cut. The
  // beginning and the full size must both be there.
  EXPECT_NE(faults[0].find("unknown key \"kkkk"), std::string::npos);
  EXPECT_NE(faults[0].find("... (1048576 bytes)"), std::string::npos);
  // The null character is shown as the six visible characters of its escape and does not end the
  // text early: the "pe" after it is still there.
  EXPECT_EQ(faults[1], "scenes/Main.json: /objects/0/components/0/type: unknown type \"No\\u0000pe\"");
  // Applies to log lines of all levels, not just errors, so the long name cannot slip through in
  // another message.
  for (const auto& line : log.Lines()) EXPECT_LT(line.size(), 400u);
}

}  // namespace
}  // namespace content_test
