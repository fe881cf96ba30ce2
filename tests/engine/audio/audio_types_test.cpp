// Audio clips and sources as content makes them: a clip asset beside its WAV file, a scene
// object with an AudioSource naming it.
#include "engine/audio/audio_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "engine/content/type_registry.h"
#include "engine/core/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The repository's real content. Tests that only read open it directly, while those that need
// extra files work on a temporary root holding a copy of its audio folder.
const fs::path kContent = fs::path(TORNADO_SOURCE_DIR) / "content";

class AudioTypesTest : public ::testing::Test {
 protected:
  // The types are registered before a test can open Content, which is given this registry to work
  // with.
  AudioTypesTest() { RegisterAudioTypes(registry_); }
  void TearDown() override {
    // root_ is set only by MakeRoot, so a test that opened kContent deletes nothing here.
    if (!root_.empty()) fs::remove_all(root_);
  }

  Content& Open(const fs::path& root) { return engine_.AddSystem<Content>(engine_, registry_, root); }

  // A content root holding the game's audio assets and `files` (path → text).
  fs::path MakeRoot(std::initializer_list<std::pair<const char*, const char*>> files) {
    std::string pattern = (fs::temp_directory_path() / "tornado-audio-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so it needs the string's own buffer,
    // and `pattern` holds the real path afterwards.
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The parent has to exist first, since the copy below creates only the last folder of its
    // target.
    fs::create_directories(root_ / "assets");
    fs::copy(kContent / "assets" / "audio", root_ / "assets" / "audio");
    for (const auto& [path, text] : files) {
      // An ofstream does not create folders, so "scenes" must be made before scenes/Main.json is
      // written.
      fs::create_directories((root_ / path).parent_path());
      std::ofstream(root_ / path) << text;
    }
    return root_;
  }

  // Declared before the engine and so destroyed after it, because the Content inside the engine
  // was handed this registry.
  TypeRegistry registry_;
  Engine engine_;
  fs::path root_;
};

TEST_F(AudioTypesTest, GameClipsLoadFromContentByPath) {
  Content& content = Open(kContent);
  for (const char* name : {"pop", "coin", "whoosh"}) {
    SCOPED_TRACE(name);
    auto clip = content.LoadAsset<AudioClip>(std::string("assets/audio/") + name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), name);
    // The shortest of the three is pop at 0.12 s, just above this bound.
    EXPECT_GT(clip->length(), 0.1f);
  }
}

TEST_F(AudioTypesTest, SceneSourceReadsItsFieldsAndClip) {
  Content& content = Open(MakeRoot({{"scenes/Main.json", R"({"objects": [{"name": "Sound", "components": [
      {"type": "AudioSource", "fields": {"volume": 1.5, "clip": "assets/audio/coin", "loop": true}}]}]})"}}));
  // Installed before LoadScene, so that "Main" is looked up in the content as scenes/Main.json.
  content.InstallSceneLoader();
  ASSERT_TRUE(engine_.LoadScene("Main"));
  auto* source = engine_.FindObjectOfType<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->volume(), 1.0f);  // clamped
  ASSERT_NE(source->clip(), nullptr);
  EXPECT_EQ(source->clip()->name(), "coin");
  EXPECT_TRUE(source->loop);
  // The scene does not mention this field, so it keeps its default.
  EXPECT_FALSE(source->playOnAwake);
}

TEST_F(AudioTypesTest, BadClipFilesAreContentFaults) {
  // Each file fails in its own way: a WAV that does not exist, a number in place of a path, a path
  // that climbs out of the root, and a file that exists but holds JSON, since text.json names
  // itself.
  Content& content = Open(MakeRoot({
      {"assets/audio/missing.json", R"({"type": "AudioClip", "fields": {"file": "assets/audio/nope.wav"}})"},
      {"assets/audio/number.json", R"({"type": "AudioClip", "fields": {"file": 3}})"},
      {"assets/audio/outside.json", R"({"type": "AudioClip", "fields": {"file": "../pop.wav"}})"},
      {"assets/audio/text.json", R"({"type": "AudioClip", "fields": {"file": "assets/audio/text.json"}})"},
  }));
  struct Case {
    const char* path;
    const char* fault;
  };
  for (const Case& c : {
           Case{"assets/audio/missing",
                "assets/audio/missing.json: /fields/file: cannot load the audio clip assets/audio/nope.wav: no such file"},
           Case{"assets/audio/number",
                "assets/audio/number.json: /fields/file: expected the WAV file's path from the content root"},
           Case{"assets/audio/outside", "must stay inside the content root, got \"../pop.wav\""},
           Case{"assets/audio/text", "cannot load the audio clip assets/audio/text.json: not a readable WAV file"},
       }) {
    SCOPED_TRACE(c.path);
    CaptureLog log;
    EXPECT_EQ(content.LoadAsset<AudioClip>(c.path), nullptr);
    // The faults and the log are joined before the search, so the text may turn up in either.
    EXPECT_THAT(ToString(content.LastFaults()) + ::testing::PrintToString(log.Lines()), HasSubstr(c.fault));
  }
}

}  // namespace
}  // namespace engine
