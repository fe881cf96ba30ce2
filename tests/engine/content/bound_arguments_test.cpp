// Content bindings with fixed arguments ("args"): what each kind of parameter receives, that
// copies point their references at the copy, and the faults of a wrong count or type.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/field_codec.h"
#include "engine/content/type_builder.h"
#include "engine/core/scene.h"
#include "tests/engine/content/content_test_types.h"

namespace content_test {
namespace {

using engine::SceneObject;

// A binding target whose methods take the parameters content can give (and one it cannot).
class Sink : public engine::Component {
 public:
  // Each method appends its name and the argument it received as text. Comparing the whole list
  // also catches a call too many or in the wrong order.
  std::vector<std::string> calls;
  // Kept as an address because two copies of a template have children of the same name, which the
  // text in `calls` cannot tell apart.
  engine::Transform* followed = nullptr;

  void PlayOneShot(std::string clip) { calls.push_back("PlayOneShot " + clip); }
  void SetVolume(float volume) { calls.push_back("SetVolume " + engine::ToText(volume)); }
  void Jump(int times) { calls.push_back("Jump " + std::to_string(times)); }
  void SetMuted(bool muted) { calls.push_back("SetMuted " + engine::ToText(muted)); }
  void Say(const std::string& text, int64_t count) { calls.push_back("Say " + text + " " + std::to_string(count)); }
  // Recorded as a number, so the name "Fly" given in content must arrive as the value 2.
  void SetMode(Mode mode) { calls.push_back("SetMode " + std::to_string(static_cast<int>(mode))); }
  // A reference has no null state. Content that gives null here is refused on loading, and a
  // target destroyed later makes the call throw. Aim and Pick take types that can be empty and
  // check for it.
  void Follow(engine::Transform& target) {
    followed = &target;
    calls.push_back("Follow " + target.object().Name());
  }
  void Aim(engine::Ref<engine::SceneObject> at) { calls.push_back("Aim " + (at ? at->Name() : std::string("null"))); }
  void Pick(const Sink* other) { calls.push_back("Pick " + (other ? other->object().Name() : std::string("null"))); }
  void Reset() { calls.push_back("Reset"); }
  // Registered like the others, but its parameter is of a kind that "args" cannot supply, so a
  // binding that tries is a fault.
  void Tint(const engine::Color&) {}

  static void Describe(engine::TypeBuilder<Sink>& t) {
    // These names are what a binding's "method" key is looked up by.
    t.Method("PlayOneShot", &Sink::PlayOneShot)
        .Method("SetVolume", &Sink::SetVolume)
        .Method("Jump", &Sink::Jump)
        .Method("SetMuted", &Sink::SetMuted)
        .Method("Say", &Sink::Say)
        .Method("SetMode", &Sink::SetMode)
        .Method("Follow", &Sink::Follow)
        .Method("Aim", &Sink::Aim)
        .Method("Pick", &Sink::Pick)
        .Method("Reset", &Sink::Reset)
        .Method("Tint", &Sink::Tint);
  }
};

// Raises a click (no arguments) and a score (an int of its own).
class Source : public engine::Component {
 public:
  engine::BoundEvent<> onClick;
  // Its int goes to bindings without "args". A binding with fixed arguments does not see it.
  engine::BoundEvent<int> onScore;
  static void Describe(engine::TypeBuilder<Source>& t) {
    t.Field("onClick", &Source::onClick).Field("onScore", &Source::onScore);
  }
};

// A scene "Main": "A" with a Source whose event `field` holds `binding`, and "B" with a Sink.
std::string SceneWith(const std::string& field, const std::string& binding) {
  // The binding text lands inside the brackets of a list, so a caller can pass two bindings joined
  // by a comma. "A" comes first, which fixes the path in the faults at /objects/0/components/0.
  return R"({"objects": [{"name": "A", "components": [{"type": "Source", "fields": {")" + field + R"(": [)" +
         binding + R"(]}}]}, {"name": "B", "components": [{"type": "Sink"}]}]})";
}
std::string Binding(const std::string& method, const std::string& rest) {
  // `rest` is pasted in after the method name, so it is either empty or starts with its own comma,
  // as in `, "args": [3]`.
  return R"({"object": "B", "component": "Sink", "method": ")" + method + "\"" + rest + "}";
}

class BoundArgumentsTest : public ContentFixture {
 protected:
  void SetUp() override {
    // The base goes first, and the two types are registered before any content is opened, since
    // the scenes name them.
    ContentFixture::SetUp();
    registry.AddComponent<Sink>();
    registry.AddComponent<Source>();
  }
  // Loads the scene and returns the faults ("" when it loaded).
  std::string Load(const std::string& name, const std::string& scene) {
    // The scene loader is installed after the content is open and before LoadScene, so that "Main"
    // is looked up in the content just written. Callers that loop number the name to give each
    // case its own content.
    Open(WriteContent(name, {{"project.json", "{}"}, {"scenes/Main.json", scene}}));
    content->InstallSceneLoader();
    engine::CaptureLog log;
    engine.LoadScene("Main");
    return Lines(content->LastFaults());
  }
  static std::string Lines(const std::vector<engine::ContentFault>& faults) {
    std::string text = engine::ToString(faults);
    // Without the final line break a single fault compares equal to a plain string, and two faults
    // are joined by one line break.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  // Looked up anew on each call, so the result belongs to the scene loaded last. Both need a load
  // that succeeded, because a failed one leaves no object to find.
  Source& source() { return *engine.Find("A")->GetComponent<Source>(); }
  Sink& sink() { return *engine.Find("B")->GetComponent<Sink>(); }
};

// Both events are raised in each case although one has a binding, so the same steps serve both
// fields. For onScore with "args" [4] the event passes 7 and the sink must record "Jump 4".
TEST_F(BoundArgumentsTest, EachKindOfParameterGetsItsFixedArgument) {
  const struct {
    const char* field;
    const char* method;
    const char* args;
    const char* call;
  } cases[] = {
      {"onClick", "PlayOneShot", R"(["pop"])", "PlayOneShot pop"},
      {"onClick", "SetVolume", "[0.5]", "SetVolume 0.5"},
      {"onClick", "Jump", "[3]", "Jump 3"},
      {"onClick", "SetMuted", "[true]", "SetMuted True"},
      {"onClick", "Say", R"(["hi", 2])", "Say hi 2"},
      {"onClick", "SetMode", R"(["Fly"])", "SetMode 2"},
      {"onClick", "Follow", R"(["B"])", "Follow B"},
      {"onClick", "Aim", R"(["A"])", "Aim A"},
      {"onClick", "Aim", "[null]", "Aim null"},
      {"onClick", "Pick", R"([{"object": "B", "component": "Sink"}])", "Pick B"},
      {"onClick", "Reset", "[]", "Reset"},
      {"onScore", "PlayOneShot", R"(["ding"])", "PlayOneShot ding"},  // fixed arguments win over the event's
      {"onScore", "Jump", "[4]", "Jump 4"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.args);
    const std::string binding = Binding(c.method, std::string(", \"args\": ") + c.args);
    // An assertion and not an expectation, because source() and sink() would dereference null
    // after a failed load. The load also brings a new Sink, so `calls` starts empty.
    ASSERT_EQ(Load("Good" + std::to_string(n++), SceneWith(c.field, binding)), "");
    source().onClick.Raise();
    source().onScore.Raise(7);
    EXPECT_EQ(sink().calls, (std::vector<std::string>{c.call}));
  }
}

// Two bindings on one event are called in the order they are listed. Jump takes the event's 7, and
// Reset, which has no parameter, drops it.
TEST_F(BoundArgumentsTest, BindingsWithoutArgumentsStillTakeTheEventsOrNone) {
  ASSERT_EQ(Load("EventArgs", SceneWith("onScore", Binding("Jump", "") + ", " + Binding("Reset", ""))), "");
  source().onScore.Raise(7);
  EXPECT_EQ(sink().calls, (std::vector<std::string>{"Jump 7", "Reset"}));
}

TEST_F(BoundArgumentsTest, FixedArgumentsAreWrittenBack) {
  ASSERT_EQ(Load("Write", SceneWith("onClick", Binding("Say", R"(, "args": ["hi", 2])") + ", " +
                                                   Binding("Follow", R"(, "args": ["B"])"))),
            "");
  // The comparison is between parsed JSON values, so spacing and key order do not matter. The
  // Transform argument must be written as the path "B" again.
  EXPECT_EQ(engine::FieldCodec<engine::BoundEvent<>>::Write(source().onClick),
            nlohmann::json::parse(R"([{"object": "B", "component": "Sink", "method": "Say", "args": ["hi", 2]},
                                      {"object": "B", "component": "Sink", "method": "Follow", "args": ["B"]}])"));
}

// The path "Button/Anchor" is resolved once for the template and must then be redirected in each
// copy. If the copies shared it, raising the second button's event would follow an Anchor that is
// not its own.
TEST_F(BoundArgumentsTest, ACopyOfATemplatePointsItsArgumentsAtItsOwnObjects) {
  Open(WriteContent("Copy", {{"project.json", "{}"},
                             {"templates/Button.json", R"({"name": "Button", "components": [
                                {"type": "Sink"},
                                {"type": "Source", "fields": {"onClick": [
                                  {"object": "Button", "component": "Sink", "method": "Follow",
                                   "args": ["Button/Anchor"]}]}}],
                              "children": [{"name": "Anchor"}]})"}}));
  auto button = content->LoadTemplate("templates/Button");
  ASSERT_TRUE(button) << engine::ToString(content->LastFaults());
  SceneObject& first = button->Instantiate();
  SceneObject& second = button->Instantiate();
  second.GetComponent<Source>()->onClick.Raise();
  EXPECT_TRUE(first.GetComponent<Sink>()->calls.empty());
  EXPECT_EQ(second.GetComponent<Sink>()->followed, second.transform().Find("Anchor"));

  // The argument's object is gone: a reference parameter makes the call a script error.
  engine.Destroy(second.transform().Find("Anchor")->object());
  // Destruction takes effect at the end of a frame. The button and its Sink live on, so the
  // missing argument alone is what makes the call fail.
  engine.RunFrame();
  EXPECT_THROW(second.GetComponent<Source>()->onClick.Raise(), engine::ScriptError);
}

// The count is checked before the types, and a wrong count is reported at "args" itself. Wrong
// types are reported at the index of the argument, and one binding can give several of them, as
// Say with [1, "x"] does.
TEST_F(BoundArgumentsTest, AWrongCountOrTypeIsAFaultAtItsPath) {
  const std::string at = "scenes/Main.json: /objects/0/components/0/fields/onClick/0";
  const struct {
    const char* method;
    const char* rest;
    // A string of its own, since the expected texts are built from `at`.
    std::string fault;
  } cases[] = {
      {"PlayOneShot", R"(, "args": [])",
       at + "/args: the method \"PlayOneShot\" of Sink takes 1 argument (a string), got 0"},
      {"Say", R"(, "args": ["hi"])",
       at + "/args: the method \"Say\" of Sink takes 2 arguments (a string, an integer from -9223372036854775808 to "
            "9223372036854775807), got 1"},
      {"Reset", R"(, "args": [1])", at + "/args: the method \"Reset\" of Sink takes 0 arguments (), got 1"},
      {"PlayOneShot", R"(, "args": [3])", at + "/args/0: expected a string, got a number"},
      {"Jump", R"(, "args": [1.5])", at + "/args/0: expected an integer, got 1.5"},
      {"SetMuted", R"(, "args": ["yes"])", at + "/args/0: expected true or false, got a string"},
      {"SetMode", R"(, "args": ["Walk"])", at + "/args/0: expected one of Idle, Run, Fly or a number, got \"Walk\""},
      {"Say", R"(, "args": [1, "x"])",
       at + "/args/0: expected a string, got a number\n" + at + "/args/1: expected an integer, got a string"},
      {"Follow", R"(, "args": [null])", at + "/args/0: expected an object path, got null"},
      {"Follow", R"(, "args": ["Nope"])", at + "/args/0: no object at \"Nope\""},
      {"Pick", R"(, "args": ["A"])", at + "/args/0: the object \"A\" has no Sink component"},
      {"PlayOneShot", R"(, "args": "pop")", at + "/args: expected an array of arguments, got a string"},
      {"Tint", R"(, "args": [[1, 0, 0]])",
       at + "/args: the method \"Tint\" of Sink takes (const engine::Color&), which content cannot give as \"args\""},
      {"PlayOneShot", R"(, "argz": ["pop"])", at + "/argz: unexpected key \"argz\" in a reference"},
  };
  int n = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(Load("Bad" + std::to_string(n++), SceneWith("onClick", Binding(c.method, c.rest))), c.fault)
        << c.method << c.rest;
    // A bad binding fails the whole scene, so even "B", which has nothing wrong with it, must not
    // appear.
    EXPECT_TRUE(engine.ActiveScene().Roots().empty());
  }
}

TEST_F(BoundArgumentsTest, CheckingTheContentFindsTheFaults) {
  Open(WriteContent("Check", {{"project.json", "{}"},
                              {"scenes/Main.json", SceneWith("onClick", Binding("Jump", R"(, "args": ["x"])"))}}));
  // Neither the scene loader nor LoadScene is used here. The check alone must give the path and
  // wording a load would give.
  EXPECT_EQ(Lines(content->CheckAll()),
            "scenes/Main.json: /objects/0/components/0/fields/onClick/0/args/0: expected an integer, got a string");
}

}  // namespace
}  // namespace content_test
