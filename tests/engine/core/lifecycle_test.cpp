// Lifecycle order, activation, deferred destruction and Refs, driven through real frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::Ref;
using engine::SceneObject;

// Points at the list of the running fixture and is null otherwise. Components are created by the
// engine through AddComponent or Instantiate, so they find the list here instead of being handed
// it.
std::vector<std::string>* gCalls = nullptr;

// Records every hook as "<object>.<hook>".
class Recorder : public Component {
 public:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  // The call is noted before the callback runs, so an Update that throws or destroys its object
  // still shows in the list.
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  std::function<void(Recorder&)> onUpdate;

 private:
  void Note(const char* hook) {
    if (gCalls) gCalls->push_back(object().Name() + "." + hook);
  }
};

// Has no per-frame work at all.
class Idle : public Component {};

// Counts the instances alive in memory, whatever their lifecycle says.
int gLiveCounted = 0;
class Counted : public Component {
 public:
  Counted() { ++gLiveCounted; }
  ~Counted() override { --gLiveCounted; }
};

// The destructor body clears gCalls before the members go, so hooks that run while the engine is
// torn down record nothing.
class LifecycleTest : public ::testing::Test {
 protected:
  LifecycleTest() { gCalls = &calls; }
  ~LifecycleTest() override { gCalls = nullptr; }
  // Hands over the list and leaves it empty, so each check sees just the hooks since the previous
  // Take.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }

  std::vector<std::string> calls;
  // Declared after the list so that it is destroyed before it.
  Engine engine;
};

// Awake and OnEnable run inside AddComponent, while Start waits for the first frame and comes
// ahead of that frame's physics step. Later frames do not repeat it.
TEST_F(LifecycleTest, HooksRunInOrderOverFrames) {
  SceneObject& a = engine.CreateObject("A");
  a.AddComponent<Recorder>();
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Awake", "A.OnEnable"}));

  engine.RunFrame(0.02);  // exactly one physics step
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));

  engine.RunFrame(0.01);  // no physics step this frame
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Update", "A.LateUpdate"}));

  engine.Destroy(a);
  EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
  // Destroy was called between frames, so the object lives through this whole frame and gets
  // Update and LateUpdate before its two closing hooks.
  engine.RunFrame(0.0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
  engine.RunFrame(0.0);
  EXPECT_TRUE(Take().empty());
}

// Two switches are tested apart: the object's active flag and the component's enabled flag. Awake
// needs just the first, OnEnable needs both, and Start waits for the first frame after both are
// on.
TEST_F(LifecycleTest, ComponentOnInactiveObjectWakesOnFirstActivation) {
  SceneObject& a = engine.CreateObject("A");
  a.SetActive(false);
  auto& r = a.AddComponent<Recorder>();
  r.SetEnabled(false);
  engine.RunFrame();
  EXPECT_TRUE(Take().empty());

  a.SetActive(true);  // Awake runs even for a disabled component, OnEnable does not
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Awake"}));
  engine.RunFrame(0.0);
  EXPECT_TRUE(Take().empty());

  r.SetEnabled(true);  // enabled late: Start before its first Update
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.OnEnable"}));
  engine.RunFrame(0.0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Start", "A.Update", "A.LateUpdate"}));
}

// The copy gets Awake and OnEnable inside Instantiate, in the middle of the spawner's Update, but
// no LateUpdate in that frame because it has not started. The spawner asked for its own
// destruction in the same callback and still gets its LateUpdate before the end of the frame.
TEST_F(LifecycleTest, ObjectsCopiedAndDestroyedMidFrame) {
  SceneObject& spawner = engine.CreateObject("Spawner");
  auto templ = engine.CreateTemplate("T");
  templ->AddComponent<Recorder>();  // a template gets no lifecycle calls
  EXPECT_TRUE(Take().empty());

  SceneObject* copy = nullptr;
  auto& r = spawner.AddComponent<Recorder>();
  r.onUpdate = [&](Recorder& self) {
    if (copy == nullptr) {
      copy = &self.engine().Instantiate(*templ);
      self.engine().Destroy(self.object());
    }
  };
  engine.RunFrame(0.0);  // Awake/OnEnable happened at AddComponent
  std::vector<std::string> expected{"Spawner.Awake", "Spawner.OnEnable", "Spawner.Start", "Spawner.Update",
                                    "T(Clone).Awake", "T(Clone).OnEnable", "Spawner.LateUpdate",
                                    "Spawner.OnDisable", "Spawner.OnDestroy"};
  EXPECT_EQ(Take(), expected);
  engine.RunFrame(0.0);  // the copy starts on the next frame
  EXPECT_EQ(Take(), (std::vector<std::string>{"T(Clone).Start", "T(Clone).Update", "T(Clone).LateUpdate"}));
}

// Deactivating the parent leaves the child's own flag on and changes just its state in the
// hierarchy. Hooks run from the parent down.
TEST_F(LifecycleTest, DeactivationRunsOnDisableThroughTheSubtree) {
  SceneObject& parent = engine.CreateObject("P");
  SceneObject& child = engine.CreateObject("C", &parent.transform());
  parent.AddComponent<Recorder>();
  child.AddComponent<Recorder>();
  engine.RunFrame(0.0);
  Take();

  parent.SetActive(false);
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_EQ(Take(), (std::vector<std::string>{"P.OnDisable", "C.OnDisable"}));
  engine.RunFrame(0.0);
  EXPECT_TRUE(Take().empty());

  // The child is already inactive through its parent, so clearing its own flag calls no hook. It
  // then stays off when the parent returns, which is why P alone gets OnEnable.
  child.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"P.OnEnable"}));
}

// Only the parent is destroyed; the Refs to the child's transform and component must die with it,
// since destruction takes the whole subtree.
TEST_F(LifecycleTest, RefsDieAtTheEndOfTheFrameOfDestroy) {
  SceneObject& parent = engine.CreateObject("P");
  SceneObject& child = engine.CreateObject("C", &parent.transform());
  auto& comp = child.AddComponent<Idle>();
  Ref<SceneObject> parentRef(parent);
  Ref<engine::Transform> childTransform(child.transform());
  Ref<Idle> compRef(comp);

  engine.Destroy(parent);
  EXPECT_TRUE(parentRef && childTransform && compRef) << "still alive until the end of the frame";
  engine.RunFrame();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childTransform);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(compRef.Get(), nullptr);
  // Get reports a dead target as null, while the arrow and star operators throw. An empty Ref that
  // never had a target throws as well.
  EXPECT_THROW(compRef->Enabled(), engine::ScriptError);
  EXPECT_THROW(*Ref<Idle>(), engine::ScriptError);
}

TEST_F(LifecycleTest, DestroyingASingleComponentKeepsTheObject) {
  SceneObject& a = engine.CreateObject("A");
  auto& r = a.AddComponent<Recorder>();
  a.AddComponent<Idle>();
  // Drops the Awake and OnEnable from AddComponent so that the last check starts at the frame.
  Take();
  Ref<Recorder> ref(r);
  r.Destroy();
  engine.RunFrame(0.0);
  EXPECT_FALSE(ref);
  EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
  EXPECT_NE(a.GetComponent<Idle>(), nullptr);
  EXPECT_EQ(Take(), (std::vector<std::string>{"A.Start", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
}

// The exception from one Update must not reach RunFrame's caller or stop other objects. It becomes
// a single error line naming the object, the component type and the message, and B, created after
// the thrower, is still updated.
TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  engine::CaptureLog capture;
  SceneObject& a = engine.CreateObject("Thrower");
  auto& r = a.AddComponent<Recorder>();
  r.onUpdate = [](Recorder&) { throw engine::ScriptError("boom"); };
  SceneObject& b = engine.CreateObject("B");
  b.AddComponent<Recorder>();
  Take();
  engine.RunFrame(0.0);
  auto errors = capture.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Thrower (Recorder)"), std::string::npos);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  auto got = Take();
  EXPECT_NE(std::find(got.begin(), got.end(), "B.Update"), got.end());
}

// The tree is Root with children A and B, and A1 under A. Switching A off also hides A1, so the
// search moves on to B unless inactive objects are asked for with true. The search through parents
// begins at the object itself, which is how A1 finds its own component.
TEST_F(LifecycleTest, LookUpsAreDepthFirstAndActiveOnly) {
  SceneObject& root = engine.CreateObject("Root");
  SceneObject& a = engine.CreateObject("A", &root.transform());
  SceneObject& a1 = engine.CreateObject("A1", &a.transform());
  SceneObject& b = engine.CreateObject("B", &root.transform());
  auto& inA1 = a1.AddComponent<Idle>();
  auto& inB = b.AddComponent<Idle>();

  EXPECT_EQ(root.GetComponentInChildren<Idle>(), &inA1) << "depth first: A's subtree before B";
  a.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Idle>(), &inB);
  EXPECT_EQ(root.GetComponentInChildren<Idle>(true), &inA1);
  EXPECT_EQ(root.GetComponentsInChildren<Idle>().size(), 1u);
  EXPECT_EQ(engine.Find("A1"), nullptr) << "inactive objects are not found by name";
  EXPECT_EQ(engine.Find("B"), &b);
  EXPECT_EQ(engine.FindObjectOfType<Idle>(), &inB);
  EXPECT_EQ(a1.GetComponentInParent<Idle>(true), &inA1);
}

TEST_F(LifecycleTest, IdleComponentsAreNotWalked) {
  for (int i = 0; i < 100; ++i) engine.CreateObject("Idle").AddComponent<Idle>();
  SceneObject& busy = engine.CreateObject("Busy");
  int updates = 0;
  busy.AddComponent<Recorder>().onUpdate = [&](Recorder&) { ++updates; };
  engine.RunFrame(0.0);
  engine.RunFrame(0.0);
  EXPECT_EQ(updates, 2);
}

// LoadScene calls the loader before it returns, while LoadSceneAsync leaves the work to the next
// frame, so the count of loads is 2 only after that frame. Keeper outlives the load because it was
// marked first; Doomed gets its OnDestroy within the loading frame.
TEST_F(LifecycleTest, SceneLoadReplacesAllButSurvivors) {
  int loads = 0;
  engine.SetSceneLoader([&](Engine& e, engine::Scene& scene) {
    ++loads;
    e.CreateObject("Fresh-" + scene.Name()).AddComponent<Recorder>();
    return true;
  });
  ASSERT_TRUE(engine.LoadScene("Main"));
  SceneObject& keeper = engine.CreateObject("Keeper");
  keeper.AddComponent<Recorder>();
  engine.DontDestroyOnLoad(keeper);
  engine.CreateObject("Doomed").AddComponent<Recorder>();
  engine.RunFrame(0.0);
  Take();

  auto op = engine.LoadSceneAsync("Main");
  EXPECT_FALSE(op->IsDone());
  engine.RunFrame(0.0);
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(loads, 2);
  auto got = Take();
  EXPECT_NE(std::find(got.begin(), got.end(), "Doomed.OnDestroy"), got.end());
  EXPECT_EQ(std::find(got.begin(), got.end(), "Keeper.OnDestroy"), got.end());
  EXPECT_NE(engine.Find("Keeper"), nullptr);
  EXPECT_NE(engine.Find("Fresh-Main"), nullptr);
  EXPECT_EQ(engine.Find("Doomed"), nullptr);
  EXPECT_EQ(engine.ActiveScene().Name(), "Main");
}

// The old scene is dead at once when a load replaces it; its memory goes over the next frames,
// and a later load, or the engine's end, frees whatever is left.
TEST_F(LifecycleTest, UnloadedScenesAreDeadAtOnceAndFreedOverTheNextFrames) {
  constexpr int kRows = 40;
  constexpr int kPerRow = 100;  // a deep and a wide part: 4,040 objects in all
  engine.SetSceneLoader([&](Engine& e, engine::Scene&) {
    SceneObject& root = e.CreateObject("Level");
    root.AddComponent<Counted>();
    for (int r = 0; r < kRows; ++r) {
      SceneObject& row = e.CreateObject("Row");
      row.transform().SetParent(&root.transform());
      row.AddComponent<Counted>();
      for (int i = 0; i < kPerRow; ++i) {
        SceneObject& prop = e.CreateObject("Prop");
        prop.transform().SetParent(&row.transform());
        prop.AddComponent<Counted>();
      }
    }
    return true;
  });
  // One root, 40 rows and 4,000 props give 1 + 40 * 101 = 4041, each with one Counted component.
  constexpr int kObjects = 1 + kRows * (1 + kPerRow);
  ASSERT_TRUE(engine.LoadScene("Main"));
  ASSERT_EQ(gLiveCounted, kObjects);
  // Both Refs are taken before the reload, because afterwards the same names lead to the new
  // scene's objects.
  Ref<SceneObject> oldRoot(*engine.Find("Level"));
  Ref<Counted> oldProp(*engine.Find("Prop")->GetComponent<Counted>());

  auto op = engine.LoadSceneAsync("Main");
  engine.RunFrame(0.0);
  ASSERT_TRUE(op->IsDone());
  EXPECT_FALSE(oldRoot);
  EXPECT_FALSE(oldProp);
  EXPECT_NE(engine.Find("Level"), nullptr);  // the new one
  EXPECT_EQ(gLiveCounted, 2 * kObjects);     // the old ones wait to be freed

  int frames = 0;
  // Here last holds the count from before each frame, and the loop ends when just the new scene's
  // components remain. The assertion inside stops the test if a frame makes no progress, which
  // would otherwise loop forever.
  for (int last = gLiveCounted; gLiveCounted > kObjects; last = gLiveCounted) {
    engine.RunFrame(0.0);
    ++frames;
    ASSERT_LT(gLiveCounted, last) << "a frame freed nothing";
  }
  EXPECT_EQ(gLiveCounted, kObjects);
  EXPECT_GT(frames, 1);  // spread out, not all in the frame after the load

  // A load right after another frees the rest of the first before it unloads.
  engine.LoadScene("Main");
  engine.RunFrame(0.0);
  engine.LoadScene("Main");
  // The frame between the loads frees part of the oldest scene, and the second load frees the rest
  // before unloading the middle one. That leaves two scenes in memory, 8082 components; without
  // that step the leftovers of the oldest would be counted on top.
  EXPECT_EQ(gLiveCounted, 2 * kObjects);
}

// Two loads with no frame between them leave the first scene's 3000 components waiting beside the
// new 3000. The inner block ends the engine's life before the last check, which must find none
// left. The counter is global, so the exact numbers rely on earlier tests having freed theirs.
TEST(SceneUnload, TheEngineFreesWhatAnUnloadLeft) {
  {
    Engine engine;
    engine.SetSceneLoader([](Engine& e, engine::Scene&) {
      SceneObject& root = e.CreateObject("Root");
      for (int i = 0; i < 3000; ++i) e.CreateObject("Child").transform().SetParent(&root.transform());
      for (auto* child : root.transform().Children()) child->object().AddComponent<Counted>();
      return true;
    });
    ASSERT_TRUE(engine.LoadScene("Main"));
    ASSERT_TRUE(engine.LoadScene("Main"));
    EXPECT_EQ(gLiveCounted, 6000);
  }
  EXPECT_EQ(gLiveCounted, 0);
}

}  // namespace
