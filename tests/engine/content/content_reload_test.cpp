// Changes to content files while the game runs: assets read anew into the same object,
// templates taken by the next load (with the templates that place them), faulty changes
// refused with what was loaded kept, and the watcher bringing a saved file in at the next frame.
#include <gtest/gtest.h>

#include "engine/content/content_watcher.h"
#include "engine/content/template.h"
#include "engine/core/scene_object.h"
#include "tests/engine/content/content_test_types.h"

namespace content_test {
namespace {

// Both values differ from the C++ defaults (Speed 1.5, Count 3), so a test can tell a value read
// from the file from a default.
constexpr const char* kTuning = R"({"type": "TuningAsset", "fields": {"Speed": 2, "Count": 1}})";

// The files form a chain: Part's Mover refers to the Tuning asset, and Whole only places Part. A
// change to Part must therefore reach Whole though Whole.json stays as it is.
class ContentReloadTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    root = WriteContent("live",
                        {{"assets/Tuning.json", kTuning},
                         {"templates/Part.json", R"({"name": "Part", "components": [
                                    {"type": "Mover", "fields": {"count": 1, "tuning": "assets/Tuning"}}]})"},
                         {"templates/Whole.json", R"({"name": "Whole", "children": [{"template": "templates/Part"}]})"},
                         {"scenes/Main.json", R"({"objects": [{"name": "A"}]})"}});
    Open(root);
    // Comes after Open, since content is null until then. Announcements are kept in order, so a
    // test can check both how many there were and which object they named.
    reloads = content->AssetReloaded.Add(
        [this](const std::string& path, const void* asset) { reloaded.emplace_back(path, asset); });
  }
  // Only writes the file; a test then calls ReloadFile, or runs a frame with the watcher, to have
  // it taken. The prefix is the folder name SetUp gave to WriteContent.
  void Rewrite(const std::string& path, const std::string& text) { app.Write("live/" + path, text); }
  // Part has the Mover on its root, while Whole has none there and its first child is the placed
  // Part. The template passed in must have a Mover in one of these two places.
  static int32_t CountOf(const engine::Template& t) {
    const engine::SceneObject& root = t.Root();
    const Mover* mover = root.GetComponent<Mover>();
    if (mover == nullptr) mover = root.transform().GetChild(0).object().GetComponent<Mover>();
    return mover->count;
  }

  std::filesystem::path root;
  engine::EventHandle reloads;
  std::vector<std::pair<std::string, const void*>> reloaded;
};

// The new text drops Count and adds Steps. Count goes from 1 to the default 3, so a reload must
// not leave old values standing under the new ones.
TEST_F(ContentReloadTest, AChangedAssetIsReadIntoTheSameObjectAndAnnounced) {
  auto tuning = content->LoadAsset<TuningAsset>("assets/Tuning");
  auto part = content->LoadTemplate("templates/Part");
  ASSERT_TRUE(tuning && part);
  Rewrite("assets/Tuning.json", R"({"type": "TuningAsset", "fields": {"Speed": 4, "Steps": [1, 2]}})");

  EXPECT_EQ(engine::ToString(content->ReloadFile("assets/Tuning.json")), "");
  EXPECT_EQ(tuning->Speed, 4.0f);
  EXPECT_EQ(tuning->Count, 3) << "a field the new file leaves out takes its default";
  EXPECT_EQ(content->LoadAsset<TuningAsset>("assets/Tuning").get(), tuning.get());
  // Part was loaded before the change and is not reloaded; its Mover sees the new Speed because it
  // points at the object that was filled anew.
  EXPECT_EQ(part->Root().GetComponent<Mover>()->tuning.get(), tuning.get()) << "holders keep the same object";
  ASSERT_EQ(reloaded.size(), 1u);
  EXPECT_EQ(reloaded[0].first, "assets/Tuning");
  EXPECT_EQ(reloaded[0].second, tuning.get());
}

// The cases share one folder and nothing is put back between them. Tuning.json is removed in the
// fifth case and stays gone for the template and scene cases, yet the loaded asset must still be
// handed out.
TEST_F(ContentReloadTest, AChangeThatFailsIsReportedWithItsPlaceAndChangesNothing) {
  auto tuning = content->LoadAsset<TuningAsset>("assets/Tuning");
  auto whole = content->LoadTemplate("templates/Whole");
  ASSERT_TRUE(tuning && whole);
  struct Case {
    const char* file;
    const char* text;  // null: the file is removed
    // Looked for anywhere in the reported text, so an entry may give just the telling part of a
    // message.
    const char* fault;
  };
  const Case cases[] = {
      {"assets/Tuning.json", R"({"type": "TuningAsset", "fields": {"Speed": "fast"}})",
       "assets/Tuning.json: /fields/Speed: expected a number"},
      {"assets/Tuning.json", R"({"type": "TuningAsset", "fields": {"Speed": 3,)", "assets/Tuning.json: line 1"},
      {"assets/Tuning.json", R"({"type": "OtherAsset", "fields": {}})",
       "assets/Tuning.json: /type: was a TuningAsset asset and now holds a OtherAsset asset"},
      {"assets/Tuning.json", R"({"name": "NowATemplate"})", "now holds a template"},
      {"assets/Tuning.json", nullptr, "assets/Tuning.json: the file is gone"},
      {"templates/Part.json", R"({"name": "Part", "components": [{"type": "Mover", "fields": {"count": []}}]})",
       "templates/Part.json: /components/0/fields/count: expected"},
      {"templates/Part.json", R"({"name": "Part", "children": [{"template": "templates/Part"}]})",
       "circular reference"},
      {"scenes/Main.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "scenes/Main.json: /objects/0/components/0/type: unknown type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "removed");
    if (c.text != nullptr)
      Rewrite(c.file, c.text);
    else
      app.Remove("live/" + std::string(c.file));
    const std::string faults = engine::ToString(content->ReloadFile(c.file));
    EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    // 2 comes from the first load. A default 1.5 here would mean that a refused change had been
    // partly applied.
    EXPECT_EQ(tuning->Speed, 2.0f);
    EXPECT_EQ(content->LoadAsset<TuningAsset>("assets/Tuning").get(), tuning.get());
    EXPECT_EQ(content->LoadTemplate("templates/Whole").get(), whole.get()) << "what placed the template stays";
  }
  EXPECT_TRUE(reloaded.empty());
}

TEST_F(ContentReloadTest, AChangedTemplateReachesTheNextLoadThroughTheTemplatesThatPlaceIt) {
  auto whole = content->LoadTemplate("templates/Whole");
  ASSERT_TRUE(whole);
  Rewrite("templates/Part.json", R"({"name": "Part", "components": [{"type": "Mover", "fields": {"count": 5}}]})");
  EXPECT_EQ(engine::ToString(content->ReloadFile("templates/Part.json")), "");

  auto newWhole = content->LoadTemplate("templates/Whole");
  ASSERT_TRUE(newWhole);
  // The old template is still held by whole, so its address cannot have been reused and unequal
  // pointers do mean a new object.
  EXPECT_NE(newWhole.get(), whole.get());
  EXPECT_EQ(CountOf(*newWhole), 5);
  EXPECT_EQ(CountOf(*content->LoadTemplate("templates/Part")), 5);
  EXPECT_EQ(CountOf(*whole), 1) << "a holder of the old template keeps it whole";
}

// Whole.json is never rewritten; it fails only because of Part. Reloading Part must also lift any
// failure kept for Whole, or the last load would still give null.
TEST_F(ContentReloadTest, ATemplateMendedAfterFailingLetsWhatPlacesItLoad) {
  Rewrite("templates/Part.json", R"({"name": "Part", "components": [{"type": "Nope"}]})");
  EXPECT_FALSE(content->LoadTemplate("templates/Whole"));
  Rewrite("templates/Part.json", R"({"name": "Part", "components": [{"type": "Mover", "fields": {"count": 4}}]})");
  EXPECT_EQ(engine::ToString(content->ReloadFile("templates/Part.json")), "");
  auto whole = content->LoadTemplate("templates/Whole");
  ASSERT_TRUE(whole);
  EXPECT_EQ(CountOf(*whole), 4);
}

TEST_F(ContentReloadTest, TheWatcherTakesASavedFileAtTheNextFrameAndLogsAFaultyOne) {
  auto tuning = content->LoadAsset<TuningAsset>("assets/Tuning");
  ASSERT_TRUE(tuning);
  auto& watcher = engine.AddSystem<engine::ContentWatcher>(*content);
  std::string error;
  ASSERT_TRUE(watcher.Start(error)) << error;

  Rewrite("assets/Tuning.json", R"({"type": "TuningAsset", "fields": {"Speed": 7}})");
  EXPECT_EQ(tuning->Speed, 2.0f) << "nothing changes between frames";
  app.Frames(1);
  EXPECT_EQ(tuning->Speed, 7.0f);
  EXPECT_EQ(reloaded.size(), 1u);

  // A broken save is an error naming the file and the place; what was loaded stays.
  Rewrite("assets/Tuning.json", R"({"type": "TuningAsset", "fields": {"Speed": -}})");
  app.Frames(1);
  EXPECT_EQ(tuning->Speed, 7.0f);
  const auto errors = app.log.Lines(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("[CONTENT] assets/Tuning.json: line 1"), std::string::npos) << errors[0];

  // A folder made while the game runs is watched, and the files already in it are taken.
  app.Write("live/assets/more/Other.json", R"({"type": "OtherAsset"})");
  app.Frames(1);
  EXPECT_TRUE(app.log.Contains("[CONTENT] Took the change to assets/more/Other.json"));
  // Without this the next check would find the line from the first write and pass even if the
  // second had been missed.
  app.log.Clear();
  app.Write("live/assets/more/Other.json", R"({"type": "OtherAsset", "fields": {"value": 2}})");
  app.Frames(1);
  EXPECT_TRUE(app.log.Contains("[CONTENT] Took the change to assets/more/Other.json"));
  // Still the one announcement from Speed 7: neither the broken save nor Other.json, which this
  // case does not load, adds another.
  EXPECT_EQ(reloaded.size(), 1u);
}

}  // namespace
}  // namespace content_test
