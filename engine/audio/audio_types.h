#pragma once
// The audio module's content types: the AudioSource component and the AudioClip asset type.

namespace engine {

class TypeRegistry;

// Registers "AudioSource" and the asset "AudioClip" (a WAV file's path from the content root;
// see audio_clip.h). Their fields and methods: docs/content-reference.md.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace engine
