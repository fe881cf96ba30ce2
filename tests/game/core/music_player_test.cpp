// The sound player on a headless scene: clips by name, overlapping one-shots, the volume switch
// and the faults of its list of clips.

#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/error.h"
#include "game/core/music_player.h"
#include "tests/support/test_context.h"

namespace game {
namespace {

// A scene with one sound player whose clips are `clips` (asset paths, JSON array text).
void WriteSoundScene(tests::TestContext& app, const std::string& clips) {
  app.CopyShippedContent("assets/audio");
  app.Write("scenes/Sound.json", R"({"objects": [{"name": "Sound", "components": [
    {"type": "AudioSource", "fields": {"volume": 0.5}},
    {"type": "MusicPlayer", "fields": {"audioClips": )" + clips + "}}]}]}");
  ASSERT_TRUE(app.LoadScene("Sound"));
  app.Frames(1);
}

TEST(MusicPlayer, PlaysClipsByNameOverlappingWhatAlreadyPlays) {
  tests::TestContext app;
  WriteSoundScene(app, R"(["assets/audio/swallow", "assets/audio/grow"])");
  auto& player = app.Get<MusicPlayer>("Sound");
  EXPECT_EQ(player.clipDictionary().at("swallow"), 0);
  EXPECT_EQ(player.clipDictionary().at("grow"), 1);

  // The second name plays the second clip: grow (0.45 s) outlasts swallow (0.2 s).
  player.PlayOneShot("grow");
  player.PlayOneShot("grow");
  const auto& source = app.Get<engine::AudioSource>("Sound");
  EXPECT_EQ(source.PlayingCount(), 2);
  app.Frames(18);  // 0.3 s
  EXPECT_EQ(source.PlayingCount(), 2);
  player.PlayOneShot("swallow");
  app.Frames(18);
  EXPECT_EQ(source.PlayingCount(), 0);
  EXPECT_TRUE(app.log.Lines(engine::LogLevel::Error).empty());
}

TEST(MusicPlayer, VolumeSwitchGivesTheSetVolumeOrSilence) {
  tests::TestContext app;
  WriteSoundScene(app, R"(["assets/audio/swallow"])");
  auto& player = app.Get<MusicPlayer>("Sound");
  auto& source = app.Get<engine::AudioSource>("Sound");
  EXPECT_FLOAT_EQ(source.volume(), 0.5f);  // the scene's, until the first switch
  player.SetVolume(false);
  EXPECT_EQ(source.volume(), 0.0f);
  player.SetVolume(true);
  EXPECT_FLOAT_EQ(source.volume(), 0.8f);  // the set volume, not the earlier 0.5
}

TEST(MusicPlayer, ADuplicateNameStopsTheMapThereAndUnknownNamesAreErrors) {
  tests::TestContext app;
  WriteSoundScene(app, R"(["assets/audio/swallow", "assets/audio/grow", "assets/audio/swallow", "assets/audio/star"])");
  EXPECT_TRUE(app.log.Contains("the clip name \"swallow\" is at 0 and again at 2 of audioClips"));
  auto& player = app.Get<MusicPlayer>("Sound");
  EXPECT_EQ(player.clipDictionary().size(), 2u);  // star, after the duplicate, is not in it

  // Bound in content, the call goes through the engine's guard, which logs it.
  EXPECT_THROW(player.PlayOneShot("star"), engine::ScriptError);
  EXPECT_EQ(app.Get<engine::AudioSource>("Sound").PlayingCount(), 0);
}

}  // namespace
}  // namespace game
