#pragma once
// The audio module's content types: the AudioSource component and the AudioClip asset type.

namespace engine {

class TypeRegistry;

// Registers "AudioSource" (fields volume, clip, loop, playOnAwake; methods Play, Stop) and the
// asset "AudioClip" (field file: a WAV file's path from the content root; see audio_clip.h).
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace engine
