// Audio sources, clips and the device, on the silent device (no SDL audio) and on SDL's dummy
// driver (a real mixer with no sound card).
#include <SDL_mixer.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The tests play the game's own clips, found from the source directory compiled into the test, so
// the working directory does not matter.
fs::path ClipFile(const std::string& name) {
  return fs::path(TORNADO_SOURCE_DIR) / "content" / "assets" / "audio" / (name + ".wav");
}

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied into a string before setenv runs, because the pointer from getenv may
  // no longer be valid afterwards.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    // The optional tells an unset variable from one set to empty: the first is removed again, the
    // second gets its empty text back.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

class AudioTest : public ::testing::Test {
 protected:
  // The clips are loaded before any device opens: the mixer's copy is made at first play.
  std::shared_ptr<const AudioClip> whoosh_ = AudioClip::Load(ClipFile("whoosh"));
  std::shared_ptr<const AudioClip> pop_ = AudioClip::Load(ClipFile("pop"));
  // SDL reads this variable when its audio starts, so it has to be set before a test calls
  // AddDevice.
  ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  // Declared last and so destroyed first: the engine goes while the clips and the driver setting
  // still exist.
  Engine engine_;

  // Left to each test, because the settings differ and one test needs an engine with no device.
  AudioDevice& AddDevice(AudioDeviceSettings settings) { return engine_.AddSystem<AudioDevice>(engine_, settings); }
  // The object's name is part of the warnings that tests below compare word for word.
  AudioSource& AddSource() { return engine_.CreateObject("Speaker").AddComponent<AudioSource>(); }
};

TEST_F(AudioTest, ContentClipsLoadWithNameAndLength) {
  struct Expected {
    const char* name;
    float length;
  };
  for (const Expected& e : {Expected{"pop", 0.12f}, Expected{"coin", 0.32f}, Expected{"whoosh", 0.5f}}) {
    SCOPED_TRACE(e.name);
    auto clip = AudioClip::Load(ClipFile(e.name));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), e.name);
    // The tolerance of 1e-3 seconds is about 22 samples at 22050 Hz.
    EXPECT_NEAR(clip->length(), e.length, 1e-3);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_LT(fs::file_size(ClipFile(e.name)), 50u * 1024u);
  }
}

TEST_F(AudioTest, MissingOrBadFilesAreErrorsNamingTheFile) {
  const fs::path dir = fs::temp_directory_path() / "tornado-audio-test";
  fs::create_directories(dir);
  std::ofstream(dir / "noise.wav") << "this is no RIFF file";
  struct Case {
    fs::path file;
    const char* reason;
  };
  for (const Case& c : {Case{dir / "missing.wav", "no such file"}, Case{dir / "noise.wav", "not a readable WAV file ("},
                        Case{dir, "not a file"}}) {
    SCOPED_TRACE(c.file.string());
    // A new capture for each case makes the count of exactly one error apply to that load alone.
    CaptureLog log;
    EXPECT_EQ(AudioClip::Load(c.file), nullptr);
    ASSERT_EQ(log.Lines(LogLevel::Error).size(), 1u);
    EXPECT_THAT(log.Lines(LogLevel::Error)[0],
                HasSubstr("[AUDIO] Cannot load the audio clip " + c.file.string() + ": " + c.reason));
  }
  fs::remove_all(dir);
}

TEST_F(AudioTest, OneShotsOverlapOnTheSilentDeviceForTheirLength) {
  // A silent device reports that it is not open, yet it still counts voices and ends them by the
  // engine's time, so the test needs no real waiting.
  AudioDevice& device = AddDevice({.silent = true});
  EXPECT_FALSE(device.IsOpen());
  AudioSource& source = AddSource();
  ASSERT_NE(whoosh_, nullptr);
  const double length = whoosh_->length();

  engine_.RunFrame();
  const double first = engine_.time().UnscaledTime();
  source.PlayOneShot(whoosh_);
  // Twelve frames of 1/60 s put the second start 0.2 s after the first, well inside the clip's 0.5
  // s, so the two sounds overlap.
  for (int i = 0; i < 12; ++i) engine_.RunFrame();
  const double second = engine_.time().UnscaledTime();
  source.PlayOneShot(whoosh_);
  EXPECT_EQ(source.PlayingCount(), 2);
  EXPECT_EQ(device.PlayingCount(), 2);

  // Each copy sounds for the clip's length from its own start.
  std::vector<std::pair<int, double>> changes;  // (playing count, time it began)
  int last = 2;
  // The time limit keeps a voice that never ends from hanging the test; both should be over by
  // about 0.75 s.
  while (source.isPlaying() && engine_.time().UnscaledTime() < 2.0) {
    engine_.RunFrame();
    if (source.PlayingCount() != last) {
      last = source.PlayingCount();
      changes.emplace_back(last, engine_.time().UnscaledTime());
    }
  }
  // One change from 2 to 1 and one from 1 to 0. Voices ending together would leave a single entry.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].first, 1);
  // An end is only seen on a frame, so it may show up to one frame late but never before the
  // clip's full length.
  EXPECT_GE(changes[0].second, first + length);
  EXPECT_LT(changes[0].second, first + length + 1.0 / 60.0);
  EXPECT_EQ(changes[1].first, 0);
  EXPECT_GE(changes[1].second, second + length);
  EXPECT_LT(changes[1].second, second + length + 1.0 / 60.0);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, APitchedOneShotIsRoundedAndLastsItsLengthOverItsPitch) {
  struct Round {
    float asked;
    float played;
  };
  // Pitches are rounded to hundredths, so 1.234 becomes 1.23. Those beyond the limits are clamped
  // to them, and a NaN plays at the normal pitch.
  for (const Round& r : {Round{1.0f, 1.0f}, Round{1.234f, 1.23f}, Round{10.0f, AudioClip::kMaxPitch},
                         Round{0.1f, AudioClip::kMinPitch}, Round{std::nanf(""), 1.0f}}) {
    EXPECT_NEAR(AudioClip::RoundPitch(r.asked), r.played, 1e-5) << r.asked;
  }

  // On the silent device the voice lasts the clip's length over its pitch.
  AudioDevice& device = AddDevice({.silent = true});
  AudioSource& source = AddSource();
  source.PlayOneShot(whoosh_, 1.0f, 2.0f);
  // The handle is taken while the sound plays, to ask about the same voice again after it has
  // ended.
  const auto voices = source.OneShotVoices();
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_FLOAT_EQ(device.Pitch(voices[0]), 2.0f);
  int frames = 0;
  while (source.isPlaying() && frames < 120) {
    engine_.RunFrame();
    ++frames;
  }
  // 0.5 s at pitch 2 lasts 0.25 s, which is 15 frames, give or take one.
  EXPECT_NEAR(frames, whoosh_->length() / 2.0 * 60.0, 1.0);  // at pitch 1, twice as many
  EXPECT_FLOAT_EQ(device.Pitch(voices[0]), 1.0f);  // ended
}

TEST_F(AudioTest, APitchedOneShotPlaysFromAResampledCopyOfTheSamples) {
  // On a mixer the copy holds the samples at the new rate: half as many an octave up.
  AudioDevice& mixer = AddDevice({});
  ASSERT_TRUE(mixer.IsOpen());
  Mix_Chunk* plain = pop_->MixerChunk();
  ASSERT_NE(plain, nullptr);
  // At pitch 1 no copy is made; the clip's plain chunk itself is returned.
  EXPECT_EQ(pop_->PitchedChunk(1.0f), plain);
  Mix_Chunk* octave = pop_->PitchedChunk(2.0f);
  ASSERT_NE(octave, nullptr);
  // alen counts bytes, so an octave up needs about half of them; the slack is 2% of the plain
  // length.
  EXPECT_NEAR(static_cast<double>(octave->alen), plain->alen / 2.0, plain->alen * 0.02);
  EXPECT_EQ(pop_->PitchedChunk(2.004f), octave);  // the same rounded pitch shares one copy
  AddSource().PlayOneShot(pop_, 1.0f, 1.5f);
  EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(AudioTest, DummyDriverMixesOverlappingOneShotsAtTheSourceVolume) {
  AudioDevice& device = AddDevice({});
  ASSERT_TRUE(device.IsOpen());
  EXPECT_EQ(device.DriverName(), "dummy");
  AudioSource& source = AddSource();
  source.SetVolume(0.8f);

  source.PlayOneShot(pop_, 0.5f);
  source.PlayOneShot(pop_);
  EXPECT_EQ(source.PlayingCount(), 2);
  // A free channel each; the mixer plays both.
  EXPECT_EQ(Mix_Playing(-1), 2);
  // 0.8 x 0.5 x 128 is 51.2, heard as 51, and the second sound's 0.8 x 128 is 102.4, heard as 102.
  // Passing -1 as the volume only reads it.
  EXPECT_EQ(Mix_Volume(0, -1), 51);  // 0.8 x 0.5 of 128
  EXPECT_EQ(Mix_Volume(1, -1), 102);

  // The volume reaches sounds already playing.
  source.SetVolume(0.25f);
  // The first sound keeps its own scale of 0.5 under the new source volume: 0.25 x 0.5 x 128 = 16,
  // against 32 for the second.
  EXPECT_EQ(Mix_Volume(0, -1), 16);
  EXPECT_EQ(Mix_Volume(1, -1), 32);

  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, UnopenableDriverFallsBackToDummySilently) {
  // Hides the fixture's "dummy" for this test and puts it back on leaving the scope.
  ScopedEnv broken("SDL_AUDIODRIVER", "no-such-driver");
  CaptureLog log;
  AudioDevice& device = AddDevice({});
  EXPECT_TRUE(device.IsOpen());
  EXPECT_EQ(device.DriverName(), "dummy");
  // Falling back must not look like a problem in the log, so neither a warning nor an error may
  // appear.
  EXPECT_TRUE(log.Lines(LogLevel::Warning).empty());
  EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

TEST_F(AudioTest, AllVoicesBusyTakesTheOldest) {
  for (bool silent : {true, false}) {
    SCOPED_TRACE(silent ? "silent" : "dummy driver");
    // Each pass needs a device with other settings, so it builds its own engine, which is gone
    // before the next pass starts.
    Engine engine;
    AudioDevice& device = engine.AddSystem<AudioDevice>(engine, AudioDeviceSettings{.silent = silent, .voices = 2});
    const auto a = device.Play(whoosh_, 1.0f, false);
    const auto b = device.Play(whoosh_, 1.0f, false);
    // With two voices, both taken by a and b, the third sound has to cut one off: a, which started
    // first.
    const auto c = device.Play(whoosh_, 1.0f, false);
    EXPECT_FALSE(device.IsPlaying(a));
    EXPECT_TRUE(device.IsPlaying(b));
    EXPECT_TRUE(device.IsPlaying(c));
    EXPECT_EQ(device.PlayingCount(), 2);
    // Without a clip nothing starts, and the handle returned is 0.
    EXPECT_EQ(device.Play(nullptr, 1.0f, false), 0u);
  }
}

TEST_F(AudioTest, PlayLoopsUntilStopAndDisablingStopsEverything) {
  AddDevice({.silent = true});
  AudioSource& source = AddSource();
  source.SetClip(pop_);
  source.loop = true;
  source.Play();
  source.Play();  // restarts: still one sound
  source.PlayOneShot(whoosh_);
  EXPECT_EQ(source.PlayingCount(), 2);
  // Sixty frames are one second, past 0.12 s and 0.5 s alike, so the one sound left is the looping
  // clip.
  for (int i = 0; i < 60; ++i) engine_.RunFrame();  // past both lengths
  EXPECT_EQ(source.PlayingCount(), 1);
  source.Stop();
  EXPECT_FALSE(source.isPlaying());

  source.Play();
  // Disabling stops the looping clip without a call to Stop, and the source then refuses new
  // one-shots with a warning.
  source.SetEnabled(false);
  EXPECT_FALSE(source.isPlaying());
  CaptureLog log;
  source.PlayOneShot(pop_);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_THAT(log.Lines(LogLevel::Warning),
              ::testing::ElementsAre("[AUDIO] Speaker (AudioSource): PlayOneShot on a disabled audio source plays nothing"));

  // playOnAwake plays the clip when the source becomes active and enabled again.
  source.playOnAwake = true;
  source.SetEnabled(true);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, VolumeIsClampedAndCopiesTakeSettingsNotSounds) {
  AddDevice({.silent = true});
  AudioSource& source = AddSource();
  source.SetVolume(2.0f);
  EXPECT_EQ(source.volume(), 1.0f);
  source.SetVolume(-1.0f);
  EXPECT_EQ(source.volume(), 0.0f);
  source.SetVolume(0.8f);
  source.SetClip(whoosh_);
  source.loop = true;
  source.Play();

  // Copied while the original is playing, to show that the volume, clip and loop flag carry over
  // but the running sound does not.
  SceneObject& copy = engine_.Instantiate(source.object());
  auto* copied = copy.GetComponent<AudioSource>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->volume(), 0.8f);
  EXPECT_EQ(copied->clip(), whoosh_);
  EXPECT_TRUE(copied->loop);
  EXPECT_FALSE(copied->isPlaying());
  copied->Stop();  // must not reach the original's sound
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, NoDeviceWarnsOnceAndPlaysNothing) {
  AudioSource& source = AddSource();
  CaptureLog log;
  source.PlayOneShot(pop_);
  source.PlayOneShot(pop_);
  EXPECT_FALSE(source.isPlaying());
  // Two attempts but one line: the exact match fails if the warning is repeated.
  EXPECT_THAT(log.Lines(LogLevel::Warning),
              ::testing::ElementsAre("[AUDIO] Speaker (AudioSource): the engine has no audio device; nothing plays"));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Muting reaches the voices already playing and those started while muted, on both kinds of
// device, and unmuting gives each its own volume back (volume changes made meanwhile count).
TEST_F(AudioTest, MutingSilencesEveryVoiceAndUnmutingRestoresEachOwnVolume) {
  for (const bool silent : {true, false}) {
    SCOPED_TRACE(silent ? "silent device" : "dummy driver");
    Engine engine;
    AudioDevice& device = engine.AddSystem<AudioDevice>(engine, AudioDeviceSettings{.silent = silent});
    const auto first = device.Play(whoosh_, 0.8f, false);
    device.SetMuted(true);
    const auto second = device.Play(pop_, 0.5f, false);
    device.SetVolume(first, 0.6f);
    // Muted voices go on playing; only what is heard drops to zero.
    EXPECT_TRUE(device.IsPlaying(first) && device.IsPlaying(second));
    EXPECT_EQ(device.HeardVolume(first), 0.0f);
    EXPECT_EQ(device.HeardVolume(second), 0.0f);
    if (!silent) {
      // Channel volumes are not negative, so a sum of 0 means that both are 0.
      EXPECT_EQ(Mix_Volume(0, -1) + Mix_Volume(1, -1), 0);
    }

    device.SetMuted(false);
    // The 0.6 set while muted wins over the 0.8 the voice started with.
    EXPECT_FLOAT_EQ(device.HeardVolume(first), 0.6f);
    EXPECT_FLOAT_EQ(device.HeardVolume(second), 0.5f);
    if (!silent) {
      // 0.6 x 128 is 76.8, so the conversion rounds to the nearest step; cutting the fraction off
      // would give 76.
      EXPECT_EQ(Mix_Volume(0, -1), 77);  // 0.6 of 128
      EXPECT_EQ(Mix_Volume(1, -1), 64);
    }
  }
}

}  // namespace
}  // namespace engine
