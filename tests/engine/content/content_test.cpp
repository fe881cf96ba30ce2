#include <gtest/gtest.h>

#include "engine/content/resources.h"
#include "engine/core/scene.h"
#include "tests/engine/content/content_test_types.h"

namespace content_test {
namespace {

using engine::SceneObject;

class ContentTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    Open(FixtureRoot());
    ASSERT_EQ(engine::ToString(content->LoadProject()), "");
    content->InstallSceneLoader();
  }

  SceneObject& Object(std::string_view path) {
    for (auto& root : engine.ActiveScene().Roots()) {
      const size_t slash = path.find('/');
      if (root->Name() != path.substr(0, slash)) continue;
      if (slash == std::string_view::npos) return *root;
      engine::Transform* t = root->transform().Find(path.substr(slash + 1));
      if (t != nullptr) return t->object();
    }
    ADD_FAILURE() << "no object " << path;
    throw std::runtime_error("missing object");
  }
};

TEST_F(ContentTest, ProjectSettingsAreRead) {
  const engine::ProjectSettings& p = content->Project();
  EXPECT_EQ(p.firstScene, "Cross");
  EXPECT_EQ(p.LayerIndex("SpatProp"), 9);
  EXPECT_EQ(p.LayerIndex("Nope"), -1);
  EXPECT_FALSE(p.LayersCollide(8, 8));
  EXPECT_FALSE(p.LayersCollide(10, 9));
  EXPECT_TRUE(p.LayersCollide(8, 9));
  EXPECT_TRUE(p.LayersCollide(0, 31));
  EXPECT_TRUE(p.HasTag("Hole"));
  EXPECT_TRUE(p.HasTag("Player"));
  EXPECT_EQ(p.gravity, glm::vec3(0, -20, 0));
  EXPECT_EQ(p.sleepDelay, 0.5f);
  EXPECT_EQ(p.solverIterations, 6);
  EXPECT_EQ(p.referenceResolution, glm::vec2(1080, 1920));
}

TEST_F(ContentTest, SceneLoadsWithValuesReferencesAndBindings) {
  ASSERT_TRUE(engine.LoadScene("Cross"));
  ASSERT_EQ(engine.ActiveScene().Roots().size(), 3u);

  SceneObject& level = Object("Level");
  EXPECT_EQ(level.Layer(), 8);
  EXPECT_EQ(level.transform().LocalPosition(), glm::vec3(0, 0, 10));
  EXPECT_EQ(Object("Manager").Tag(), "Player");
  // Codecs other modules provide: ADL FromJson, and a FieldCodec specialisation.
  Gauge& gauge = *Object("Manager").GetComponent<Gauge>();
  EXPECT_EQ(gauge.range.lo, 2.0f);
  EXPECT_EQ(gauge.range.hi, 4.0f);
  EXPECT_EQ(gauge.level.value, 0.25f);

  Mover& m = *Object("Level/Block 1").GetComponent<Mover>();
  EXPECT_EQ(m.speedZ, 6.0f);
  EXPECT_EQ(m.count, -4);
  EXPECT_TRUE(m.flag);
  EXPECT_EQ(m.precise, 0.125);
  EXPECT_EQ(m.label, "first");
  EXPECT_EQ(m.offset, glm::vec3(1, 2, 3));
  EXPECT_EQ(m.size, glm::vec2(4, 5));
  EXPECT_EQ(m.extents, glm::vec4(1, 2, 3, 4));
  EXPECT_NEAR(engine::EulerFromQuat(m.turn).y, 90.0f, 1e-3f);
  EXPECT_EQ(m.tint, (engine::Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
  EXPECT_EQ(m.list, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(m.mode, Mode::Run);
  EXPECT_EQ(m.Hidden(), 4.0f);
  ASSERT_EQ(m.settings.size(), 1u);
  EXPECT_EQ(m.settings[0].label, "a");
  EXPECT_EQ(m.settings[0].weight, 2);
  EXPECT_EQ(m.settings[0].anchor.Get(), &Object("Manager").transform());

  // Cross references within the file, forward ones included, and inactive targets.
  Mover& m2 = *Object("Level/Block 2").GetComponent<Mover>();
  EXPECT_EQ(m.other.Get(), &m2);
  ASSERT_EQ(m.others.size(), 2u);
  EXPECT_EQ(m.others[0].Get(), &m2);
  EXPECT_EQ(m.others[1].Get(), &m);
  EXPECT_EQ(m.target.Get(), &Object("Manager").transform());
  EXPECT_EQ(m.holder.Get(), &level);
  // A template and an asset by content path, shared with the cache.
  ASSERT_TRUE(m.prefab);
  EXPECT_EQ(m.prefab->Path(), "templates/Props/Car");
  EXPECT_EQ(m.prefab, content->LoadTemplate("templates/Props/Car"));
  ASSERT_TRUE(m.tuning);
  EXPECT_EQ(m.tuning->Speed, 3.5f);
  EXPECT_EQ(m.tuning->Count, 3);  // left out: the C++ default
  EXPECT_EQ(m.tuning, content->LoadAsset<TuningAsset>("assets/Tuning"));

  // Values the content leaves out keep the C++ defaults; flags and activity as written.
  EXPECT_EQ(m2.speedZ, 2.5f);
  EXPECT_EQ(m2.label, "mover");
  EXPECT_EQ(m2.mode, Mode::Fly);
  EXPECT_EQ(m2.tint, (engine::Color{0, 1, 0, 1}));
  EXPECT_FALSE(m2.Enabled());
  EXPECT_FALSE(Object("Level/Block 2").ActiveSelf());

  // Bound methods run first, then listeners added by code.
  Target& target = *Object("Manager").GetComponent<Target>();
  std::vector<std::string> journal;
  target.journal = &journal;
  m.onHit.Add([&](int v) { journal.push_back("listener " + std::to_string(v)); });
  m.onHit.Raise(7);
  EXPECT_EQ(journal, (std::vector<std::string>{"bound 7", "listener 7"}));
  m.onPing.Raise();  // two bindings, one with the component named, one without
  EXPECT_EQ(target.pings, 2);

  // A copy of a template with its name, placement and a field overridden.
  SceneObject& car = Object("Car 1");
  EXPECT_EQ(car.transform().LocalPosition(), glm::vec3(2, 0, 40));
  EXPECT_EQ(car.Layer(), 9);
  EXPECT_EQ(Object("Car 1/Body").GetComponent<Mover>()->speedZ, 9.0f);
  EXPECT_EQ(m.prefab->Root().transform().Find("Body")->object().GetComponent<Mover>()->speedZ, 2.5f);
  EXPECT_EQ(car.GetComponent<Mover>()->other.Get(), Object("Car 1/Body").GetComponent<Mover>());
}

TEST_F(ContentTest, LifecycleRunsOnceEveryReferenceIsResolved) {
  ASSERT_TRUE(engine.LoadScene("Cross"));
  // Block 1's recorder points forward to the inactive Block 2; the car's body to its root.
  EXPECT_EQ(Recorder::Journal(), (std::vector<std::string>{"Block 1.Awake peer=True", "Block 1.OnEnable",
                                                           "Body.Awake peer=True", "Body.OnEnable"}));
}

TEST_F(ContentTest, AsyncLoadReplacesTheScene) {
  ASSERT_TRUE(engine.LoadScene("Cross"));
  Ref<SceneObject> before(&Object("Manager"));
  auto op = engine.LoadSceneAsync("Cross");
  engine.RunFrame();
  EXPECT_TRUE(op->IsDone());
  EXPECT_FALSE(op->Failed());
  EXPECT_FALSE(before);
  EXPECT_NE(engine.Find("Manager"), nullptr);
}

// Copying remaps references inside the copied hierarchy; references outside it stay.
TEST_F(ContentTest, CopiesRemapReferencesInsideAndKeepThoseOutside) {
  ASSERT_TRUE(engine.LoadScene("Cross"));
  SceneObject& level = Object("Level");
  SceneObject& copy = engine.Instantiate(level);
  EXPECT_EQ(copy.Name(), "Level(Clone)");

  Mover& original = *level.transform().Find("Block 1")->object().GetComponent<Mover>();
  Mover& m = *copy.transform().Find("Block 1")->object().GetComponent<Mover>();
  Mover& copyOfBlock2 = *copy.transform().Find("Block 2")->object().GetComponent<Mover>();
  EXPECT_EQ(m.other.Get(), &copyOfBlock2);
  EXPECT_EQ(m.others[0].Get(), &copyOfBlock2);
  EXPECT_EQ(m.others[1].Get(), &m);
  EXPECT_EQ(m.holder.Get(), &copy);
  EXPECT_EQ(m.target.Get(), original.target.Get());  // Manager lies outside the copy
  EXPECT_EQ(m.settings[0].anchor.Get(), &Object("Manager").transform());
  EXPECT_EQ(m.prefab, original.prefab);
  EXPECT_EQ(m.tuning, original.tuning);
  EXPECT_EQ(m.Hidden(), 4.0f);

  // The binding to the Manager (outside) is kept, and code listeners are not copied.
  int listened = 0;
  original.onHit.Add([&](int) { ++listened; });
  m.onHit.Raise(3);
  EXPECT_EQ(Object("Manager").GetComponent<Target>()->hits, (std::vector<int>{3}));
  EXPECT_EQ(listened, 0);
}

TEST_F(ContentTest, TemplateCopiesPointIntoThemselves) {
  auto car = content->LoadTemplate("templates/Props/Car");
  ASSERT_TRUE(car);
  EXPECT_EQ(car->Name(), "Car");
  SceneObject& a = car->Instantiate();
  SceneObject& b = car->Instantiate();
  for (SceneObject* copy : {&a, &b}) {
    SceneObject& body = copy->transform().Find("Body")->object();
    Mover& m = *copy->GetComponent<Mover>();
    EXPECT_EQ(m.other.Get(), body.GetComponent<Mover>());
    EXPECT_EQ(m.target.Get(), &body.transform());
    EXPECT_EQ(m.holder.Get(), copy);
    EXPECT_EQ(body.GetComponent<Recorder>()->peer.Get(), m.GetComponent<Mover>());
    m.onHit.Raise(5);
    EXPECT_EQ(body.GetComponent<Target>()->hits, (std::vector<int>{5}));
  }
  // The template itself is untouched.
  EXPECT_TRUE(car->Root().transform().Find("Body")->object().GetComponent<Target>()->hits.empty());
  // Children of a copy get their lifecycle too.
  EXPECT_EQ(Recorder::Journal(),
            (std::vector<std::string>{"Body.Awake peer=True", "Body.OnEnable", "Body.Awake peer=True", "Body.OnEnable"}));

  // A binding whose target is gone is skipped.
  engine.Destroy(b.transform().Find("Body")->object());
  engine.RunFrame();
  EXPECT_NO_THROW(b.GetComponent<Mover>()->onHit.Raise(6));
}

TEST_F(ContentTest, ResourcesLoadByPath) {
  engine::CaptureLog log;
  auto dialog = engine::Resources::Load<engine::Template>("LevelStartDialog");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->Name(), "LevelStartDialog");
  EXPECT_EQ(dialog->Path(), "resources/LevelStartDialog");
  EXPECT_EQ(dialog, content->Load<engine::Template>("LevelStartDialog"));

  auto tuning = content->Load<TuningAsset>("Tuning/Main");
  ASSERT_TRUE(tuning);
  EXPECT_EQ(tuning->Count, 7);
  // A derived asset is found through its base type, and as itself.
  auto derived = content->Load<TuningAsset>("Tuning/Derived");
  ASSERT_TRUE(derived);
  EXPECT_EQ(derived->Count, 8);
  EXPECT_EQ(content->Load<DerivedTuning>("Tuning/Derived")->Extra, "more");

  // Absent or of another type: null, and nothing logged.
  EXPECT_FALSE(content->Load<engine::Template>("Nope"));
  EXPECT_FALSE(content->Load<TuningAsset>("TavoConfigs/AppConfiguration"));
  EXPECT_FALSE(content->Load<OtherAsset>("Tuning/Main"));
  EXPECT_FALSE(content->Load<TuningAsset>("LevelStartDialog"));
  EXPECT_FALSE(content->Load<engine::Template>("Tuning/Main"));
  EXPECT_FALSE(content->Load<engine::Template>("../scenes/Cross"));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ContentTest, AllTemplatesOfAFolderComeInFileNameOrder) {
  auto all = content->LoadAllTemplates("Initializers");
  std::vector<std::string> names;
  for (auto& t : all) names.push_back(t->Name());
  // Byte order of the file names; the asset Config.json is skipped.
  EXPECT_EQ(names, (std::vector<std::string>{"A2", "B", "_x", "a"}));

  // Content asks for the abstract base; the registry keeps the C++ name for log lines.
  auto* module = all[0]->Root().GetComponent<BaseModule>();
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->order, 1);
  EXPECT_EQ(module->Type().qualifiedName, "content_test::ModuleA");
  EXPECT_EQ(registry.Find("BaseModule")->qualifiedName, "content_test::BaseModule");

  EXPECT_EQ(content->LoadAll<TuningAsset>("Initializers").size(), 1u);
  EXPECT_TRUE(content->LoadAllTemplates("Nope").empty());
}

TEST_F(ContentTest, RegistryKnowsDefaultsFieldsAndBases) {
  const engine::TypeInfo* mover = registry.Find("Mover");
  ASSERT_NE(mover, nullptr);
  const nlohmann::json defaults = mover->Defaults();
  EXPECT_EQ(defaults["speedZ"], 2.5);
  EXPECT_EQ(defaults["label"], "mover");
  EXPECT_EQ(defaults["mode"], "Idle");  // by its name in the table
  EXPECT_EQ(defaults["offset"], nlohmann::json::parse("[0, 0, 0]"));
  EXPECT_EQ(defaults["_hidden"], 1.0);
  EXPECT_EQ(defaults["other"], nullptr);
  EXPECT_EQ(registry.Find("Gauge")->Defaults().dump(), R"({"level":"50%","range":[0.0,1.0]})");
  EXPECT_EQ(mover->FindField("turn")->expected, "an array of 3 Euler angles in degrees");

  const engine::TypeInfo* module = registry.Find("ModuleA");
  EXPECT_NE(module->FindField("order"), nullptr);
  EXPECT_TRUE(module->IsA(typeid(BaseModule)));
  EXPECT_FALSE(registry.Find("BaseModule")->makeComponent);  // abstract
  EXPECT_TRUE(registry.Find("DerivedTuning")->IsA(typeid(TuningAsset)));
  EXPECT_EQ(registry.Find("DerivedTuning")->Defaults()["Speed"], 1.5);

  EXPECT_THROW(registry.AddComponent<Mover>("Other"), std::logic_error);
  EXPECT_THROW(registry.AddAsset<OtherAsset>("Mover"), std::logic_error);
}

}  // namespace
}  // namespace content_test
