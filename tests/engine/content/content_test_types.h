/*
 * Ties JSON field and method names to C++ members through static Describe functions, which the
 * type registry uses to build objects from content and to write out their defaults. Range and
 * Percent have no Describe and bring their own codecs instead, one for each way of adding a codec.
 * The fixture's SetUp registers the types and empties the recorders' shared journal; a test then
 * calls Open to put a Content on a folder, and until that call the content pointer is null.
 */
#pragma once
// Component and asset types the content tests load, and a fixture that registers them.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/content/bound_event.h"
#include "engine/content/content.h"
#include "engine/content/enum_names.h"
#include "engine/content/field_codec.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/text.h"
#include "tests/support/test_context.h"

namespace content_test {

using engine::Ref;

enum class Mode : int32_t { Idle = 0, Run = 1, Fly = 2 };
inline constexpr engine::EnumName<Mode> kModeNames[] = {{Mode::Idle, "Idle"}, {Mode::Run, "Run"}, {Mode::Fly, "Fly"}};
// Found through the type of its argument, whose value is not used. The span points at a table with
// static lifetime, so it stays valid for the caller.
inline std::span<const engine::EnumName<Mode>> EnumNames(Mode) { return kModeNames; }

// A value type: read inline as a JSON object.
struct Setting {
  std::string label;
  int32_t weight = 1;
  Ref<engine::Transform> anchor;
  static void Describe(engine::TypeBuilder<Setting>& t) {
    t.Field("label", &Setting::label).Field("weight", &Setting::weight).Field("anchor", &Setting::anchor);
  }
};

// The initial values are what a file gets for fields it leaves out, and tests check them by
// number, so changing one here changes expected results there.
struct TuningAsset {
  float Speed = 1.5f;
  int32_t Count = 3;
  std::vector<float> Steps;
  static void Describe(engine::TypeBuilder<TuningAsset>& t) {
    t.Field("Speed", &TuningAsset::Speed).Field("Count", &TuningAsset::Count).Field("Steps", &TuningAsset::Steps);
  }
};

struct DerivedTuning : TuningAsset {
  std::string Extra = "x";
  static void Describe(engine::TypeBuilder<DerivedTuning>& t) {
    t.Base<TuningAsset>().Field("Extra", &DerivedTuning::Extra);
  }
};

struct OtherAsset {
  int32_t value = 0;
  Ref<engine::Transform> anchor;  // refused: an asset has no hierarchy
  static void Describe(engine::TypeBuilder<OtherAsset>& t) {
    t.Field("value", &OtherAsset::value).Field("anchor", &OtherAsset::anchor);
  }
};

class Mover : public engine::Component {
 public:
  float speedZ = 2.5f;
  int32_t count = 3;
  bool flag = false;
  double precise = 0.25;
  std::string label = "mover";
  glm::vec3 offset{0.0f};
  glm::vec2 size{1.0f, 1.0f};
  glm::vec4 extents{0.0f};
  // The constructor takes w first, so this is no rotation. In content the field is written as
  // three Euler angles in degrees.
  glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Color tint = engine::Color::White();
  std::vector<int32_t> list;
  std::vector<Setting> settings;
  Mode mode = Mode::Idle;
  Ref<Mover> other;
  std::vector<Ref<Mover>> others;
  Ref<engine::Transform> target;
  Ref<engine::SceneObject> holder;
  std::shared_ptr<const engine::Template> prefab;
  std::shared_ptr<const TuningAsset> tuning;
  engine::BoundEvent<int> onHit;
  engine::BoundEvent<> onPing;

  float Hidden() const { return _hidden; }

  // Being a member, this can name the private _hidden, which gives content access to a field that
  // other code can only read through Hidden.
  static void Describe(engine::TypeBuilder<Mover>& t) {
    t.Field("speedZ", &Mover::speedZ)
        .Field("count", &Mover::count)
        .Field("flag", &Mover::flag)
        .Field("precise", &Mover::precise)
        .Field("label", &Mover::label)
        .Field("offset", &Mover::offset)
        .Field("size", &Mover::size)
        .Field("extents", &Mover::extents)
        .Field("turn", &Mover::turn)
        .Field("tint", &Mover::tint)
        .Field("list", &Mover::list)
        .Field("settings", &Mover::settings)
        .Field("mode", &Mover::mode)
        .Field("other", &Mover::other)
        .Field("others", &Mover::others)
        .Field("target", &Mover::target)
        .Field("holder", &Mover::holder)
        .Field("prefab", &Mover::prefab)
        .Field("tuning", &Mover::tuning)
        .Field("onHit", &Mover::onHit)
        .Field("onPing", &Mover::onPing)
        .Field("_hidden", &Mover::_hidden);
  }

 private:
  float _hidden = 1.0f;
};

// A binding target.
class Target : public engine::Component {
 public:
  // Not owned and may stay null; hits are recorded either way. A test points it at its own list to
  // see bound calls and code listeners in one order.
  std::vector<std::string>* journal = nullptr;
  std::vector<int> hits;
  int pings = 0;
  void onHit(int v) {
    hits.push_back(v);
    if (journal) journal->push_back("bound " + std::to_string(v));
  }
  void onPing() { ++pings; }
  void onSpeed(float) {}
  static void Describe(engine::TypeBuilder<Target>& t) {
    t.Method("onHit", &Target::onHit).Method("onPing", &Target::onPing).Method("onSpeed", &Target::onSpeed);
  }
};

// Records its lifecycle and whether its reference was resolved by then.
class Recorder : public engine::Component {
 public:
  // One list for all recorders in the process, so lines appear in the order the calls were made
  // across objects. It outlives a single test, which is why the fixture clears it in SetUp.
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }
  Ref<engine::Component> peer;
  void Awake() override { Journal().push_back(object().Name() + ".Awake peer=" + engine::ToText(bool(peer))); }
  void OnEnable() override { Journal().push_back(object().Name() + ".OnEnable"); }
  static void Describe(engine::TypeBuilder<Recorder>& t) { t.Field("peer", &Recorder::peer); }
};

// An abstract base that content asks for by name, and a module derived from it.
class BaseModule : public engine::Component {
 public:
  int32_t order = 0;
  // Pure virtual, so the registry can know the type by name but has no way to make one; content
  // has to name a derived module.
  virtual int Key() const = 0;
  static void Describe(engine::TypeBuilder<BaseModule>& t) { t.Field("order", &BaseModule::order); }
};

class ModuleA : public BaseModule {
 public:
  int Key() const override { return 1; }
  static void Describe(engine::TypeBuilder<ModuleA>& t) { t.Base<BaseModule>(); }
};

// A codec given as ADL functions next to the type, as modules without engine_content add theirs.
struct Range {
  float lo = 0.0f;
  float hi = 1.0f;
};
// The output is written only after both checks, so a refused value leaves it as it was. [2, 4]
// gives lo 2 and hi 4, [3, 3] is accepted, and [4, 2] is refused.
inline bool FromJson(const nlohmann::json& j, Range& out, std::string& error) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
    error = "expected [lo, hi]";
    return false;
  }
  if (j[0].get<float>() > j[1].get<float>()) {
    error = "expected lo <= hi";
    return false;
  }
  out = Range{j[0].get<float>(), j[1].get<float>()};
  return true;
}
inline nlohmann::json ToJson(const Range& r) { return nlohmann::json::array({r.lo, r.hi}); }

// A codec given as a FieldCodec specialisation.
struct Percent {
  float value = 0.5f;
};

}  // namespace content_test

// Stands outside content_test because a template of engine cannot be specialised from inside an
// unrelated namespace, and above Gauge because it must be declared before its first use.
template <>
struct engine::FieldCodec<content_test::Percent> {
  static std::string Expected() { return "a percentage such as \"50%\""; }
  static bool Read(FieldReader& r, const JsonValue& j, content_test::Percent& out) {
    const std::string_view s = j.IsString() ? j.AsString() : std::string_view();
    float v = 0.0f;
    // Anything but a string arrives here empty, and the length test comes first because back()
    // needs a character. The count from sscanf tells only that a number was read, so the percent
    // sign is checked apart. "25%" reads 25 and is stored as 0.25.
    if (s.size() < 2 || s.back() != '%' || std::sscanf(std::string(s).c_str(), "%f%%", &v) != 1) {
      r.Fail("expected " + Expected() + ", got " + j.Dump());
      return false;
    }
    out.value = v / 100.0f;
    return true;
  }
  static nlohmann::json Write(const content_test::Percent& p) { return fmt::format("{}%", p.value * 100.0f); }
};

namespace content_test {

class Gauge : public engine::Component {
 public:
  Range range;
  Percent level;
  static void Describe(engine::TypeBuilder<Gauge>& t) { t.Field("range", &Gauge::range).Field("level", &Gauge::level); }
};

// Call once per registry: adding a type under a name already taken throws std::logic_error.
inline void RegisterTestTypes(engine::TypeRegistry& registry) {
  registry.AddComponent<Gauge>();
  registry.AddEnum<Mode>("Mode");
  registry.AddComponent<Mover>();
  registry.AddComponent<Target>();
  registry.AddComponent<Recorder>();
  registry.AddComponent<BaseModule>();
  registry.AddComponent<ModuleA>();
  registry.AddAsset<TuningAsset>();
  registry.AddAsset<DerivedTuning>();
  registry.AddAsset<OtherAsset>();
}

inline std::filesystem::path FixtureRoot() {
  return std::filesystem::path(TORNADO_SOURCE_DIR) / "tests/engine/content/fixtures/basic";
}

// An engine with the test types registered (and no other) and a Content on a folder: the shipped
// fixtures (FixtureRoot) or one a case writes (WriteContent), on the shared test context.
class ContentFixture : public testing::Test {
 protected:
  ContentFixture() : engine(app.Start({.content = false})) {}
  // Call after ContentFixture::SetUp, so that the types are registered before files naming them
  // are read. The engine was started without a Content, and this adds the one under test.
  void Open(const std::filesystem::path& root) {
    content = &engine.AddSystem<engine::Content>(engine, registry, root);
  }
  void SetUp() override {
    RegisterTestTypes(registry);
    Recorder::Journal().clear();
  }
  // A fresh content folder in the context's scratch folder, filled with the given files.
  std::filesystem::path WriteContent(const std::string& name, const std::map<std::string, std::string>& files) {
    for (const auto& [path, text] : files) app.Write(name + "/" + path, text);
    return app.ContentDir() / name;
  }

  // Must stay declared above registry and engine: members are initialised in this order, and both
  // references are obtained from app.
  tests::TestContext app{false};
  engine::TypeRegistry& registry = app.registry();
  engine::Engine& engine;
  engine::Content* content = nullptr;
};

}  // namespace content_test
