// The game's sounds, synthesised at start-up: the audio manager's twenty sources with clips at
// least as long as the segments they play, and the two music loops. Not a component.
#pragma once

namespace lh {

class AudioManager;
class GameObject;
class Scene;

// Creates one child object with an AudioSource per clip under `parent` and sets them on `manager`.
void buildAudioContent(Scene& scene, GameObject& parent, AudioManager& manager);

}  // namespace lh
