/*
 * Synthesises the game's sounds in code and wires them to the audio manager, so no sound files are
 * read here. Each clip function layers tones, sweeps and noise on a Synth, normalises the mix and
 * builds a named, shared, immutable clip. One helper then wraps a clip in an AudioSource on its
 * own child object, and buildAudioContent stores the resulting pointers in the manager's fields. A
 * clip's timing must agree with the segment noted beside its function, because a sound placed
 * outside that segment is not heard.
 */
#include "content/AudioContent.h"

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Synth.h"
#include "services/AudioManager.h"

namespace lh {

namespace {

using W = Synth::Wave;
using Env = Synth::Envelope;

// Each clip runs a little past the end of the segment the manager plays from it, so a segment
// never runs off the clip.
std::shared_ptr<const AudioClip> footstep() {  // played 0.1-0.4
    // The step starts at 0.1 because playback does: moved to 0, its attack would be cut off. The
    // 0.5 s clip leaves 0.1 s spare after the segment ends at 0.4.
    return Synth(0.5f, 11).noise(0.1f, 0.06f, 0.6f, Env{0.002f, 0.04f, 0.2f, 0.05f}, 0.7f)
        .tone(W::Sine, 90, 0.1f, 0.05f, 0.5f, Env{0.002f, 0.03f, 0.3f, 0.04f})
        .normalize(0.7f).build("run");
}
std::shared_ptr<const AudioClip> jumpClip() {  // 0.1-1.0
    return Synth(1.1f, 12).sweep(W::Square, 220, 660, 0.1f, 0.25f, 0.3f, Env{0.005f, 0.1f, 0.5f, 0.1f})
        .noise(0.1f, 0.2f, 0.15f, Env{0.01f, 0.1f, 0.2f, 0.1f}, 0.5f)
        .normalize(0.6f).build("jump");
}
std::shared_ptr<const AudioClip> laserClip() {  // 0.2-1.0
    // Both sweeps start together at 0.2, where the segment begins. The second passes no envelope
    // and so takes the synth's default.
    return Synth(1.1f, 13).sweep(W::Saw, 1800, 300, 0.2f, 0.35f, 0.4f, Env{0.002f, 0.1f, 0.6f, 0.15f})
        .sweep(W::Sine, 2400, 600, 0.2f, 0.3f, 0.3f)
        .normalize(0.6f).build("laser");
}
std::shared_ptr<const AudioClip> woodClip() {  // 0.2-1.0
    return Synth(1.1f, 14).noise(0.2f, 0.4f, 0.8f, Env{0.001f, 0.15f, 0.3f, 0.2f}, 0.4f)
        .tone(W::Triangle, 140, 0.2f, 0.2f, 0.5f, Env{0.001f, 0.1f, 0.2f, 0.1f})
        .normalize(0.8f).build("woodDestroy");
}
std::shared_ptr<const AudioClip> laserDestroyClip() {  // 0-1.0
    return Synth(1.1f, 15).sweep(W::Saw, 900, 80, 0.0f, 0.7f, 0.4f, Env{0.002f, 0.2f, 0.5f, 0.2f})
        .noise(0.0f, 0.6f, 0.3f, Env{0.005f, 0.3f, 0.3f, 0.2f}, 0.3f)
        .normalize(0.7f).build("laserDestroy");
}
std::shared_ptr<const AudioClip> dragClip() {  // 0.2-0.8
    return Synth(0.9f, 16).noise(0.2f, 0.5f, 0.5f, Env{0.05f, 0.1f, 0.7f, 0.1f}, 0.85f)
        .normalize(0.5f).build("drag");
}
std::shared_ptr<const AudioClip> kickClip() {  // 0-0.3
    return Synth(0.4f, 17).sweep(W::Sine, 160, 45, 0.0f, 0.2f, 0.9f, Env{0.001f, 0.1f, 0.4f, 0.08f})
        .noise(0.0f, 0.04f, 0.4f, Env{0.001f, 0.02f, 0.2f, 0.02f})
        .normalize(0.9f).build("kick");
}
std::shared_ptr<const AudioClip> coinClip() {  // 0-0.3
    // The second note starts at 0.06, just as the first ends, so the two play as one quick rise
    // from 988 to 1319 Hz and finish at 0.24, inside the 0.3 s segment.
    return Synth(0.4f, 18).tone(W::Square, 988, 0.0f, 0.06f, 0.3f).tone(W::Square, 1319, 0.06f, 0.18f, 0.3f,
                                                                         Env{0.002f, 0.1f, 0.4f, 0.05f})
        .normalize(0.5f).build("coin");
}
std::shared_ptr<const AudioClip> diamondClip() {  // 0.2-1.5
    Synth s(1.6f, 19);
    const float notes[] = {1047, 1319, 1568, 2093};
    // Starts are 0.12 s apart while each note lasts 0.5 s, so they overlap into a chord: 0.2,
    // 0.32, 0.44 and 0.56. The last ends at 1.06, well before the segment does at 1.5.
    for (int i = 0; i < 4; ++i) s.tone(W::Sine, notes[i], 0.2f + i * 0.12f, 0.5f, 0.3f, Env{0.005f, 0.2f, 0.4f, 0.4f});
    return s.normalize(0.6f).build("diamond");
}
std::shared_ptr<const AudioClip> shieldClip() {  // 0-0.9
    return Synth(1.0f, 20).sweep(W::Triangle, 200, 900, 0.0f, 0.6f, 0.5f, Env{0.05f, 0.2f, 0.6f, 0.2f})
        .sweep(W::Sine, 400, 1800, 0.0f, 0.6f, 0.2f, Env{0.05f, 0.2f, 0.6f, 0.2f})
        .normalize(0.6f).build("deflectorShield");
}
std::shared_ptr<const AudioClip> jellyClip() {  // 0-5 (the shield's hum)
    Synth s(5.2f, 21);
    // Ten half-second tones laid end to end cover 0 to 5 s, alternating 110 Hz (even i) and 113 Hz
    // (odd i) for a slow wobble. Changing the count or the step without the other leaves a gap or
    // runs past the segment.
    for (int i = 0; i < 10; ++i) s.tone(W::Sine, 110 + (i % 2) * 3, i * 0.5f, 0.5f, 0.25f, Env{0.05f, 0, 1, 0.05f});
    return s.tone(W::Triangle, 220, 0.0f, 4.8f, 0.08f, Env{0.2f, 0, 1, 0.2f}).normalize(0.4f).build("jellyBeam");
}
std::shared_ptr<const AudioClip> clickClip() {  // 0-0.9
    return Synth(1.0f, 22).tone(W::Square, 1200, 0.0f, 0.02f, 0.4f, Env{0.001f, 0.01f, 0.3f, 0.02f})
        .tone(W::Sine, 600, 0.02f, 0.08f, 0.3f, Env{0.001f, 0.05f, 0.2f, 0.1f})
        .normalize(0.5f).build("click");
}
std::shared_ptr<const AudioClip> loseClip() {  // 0-5
    Synth s(5.2f, 23);
    const float notes[] = {392, 370, 349, 330};
    // Four falling notes start at 0, 0.45, 0.9 and 1.35; the last ends at 1.75, just before the
    // long downward sweep takes over at 1.8 and runs to 4.0.
    for (int i = 0; i < 4; ++i) s.tone(W::Saw, notes[i], i * 0.45f, 0.4f, 0.25f, Env{0.01f, 0.1f, 0.6f, 0.2f});
    s.sweep(W::Saw, 311, 155, 1.8f, 2.2f, 0.25f, Env{0.01f, 0.5f, 0.5f, 0.8f});
    return s.normalize(0.6f).build("lose");
}
std::shared_ptr<const AudioClip> menuLoop() {
    // Eight bars of a bouncy arpeggio over a bass line at 120 beats a minute; loops seamlessly.
    Synth s(8.0f, 24);
    const float roots[] = {262, 220, 175, 196};
    // Each pass fills 2 s, so the four roots fill the 8 s clip exactly. A different count or
    // spacing needs a new clip length, or the loop gains a silence or loses notes.
    for (int bar = 0; bar < 4; ++bar) {
        const float r = roots[bar];
        const float t0 = bar * 2.0f;
        s.tone(W::Triangle, r / 2, t0, 1.9f, 0.35f, Env{0.01f, 0.3f, 0.6f, 0.05f});
        // Root, major third, fifth and octave: a root of 262 gives 262, 327.5, 393 and 524 Hz. The
        // inner loop runs through them twice per pass, and the last note ends at 7.95, before the
        // loop point.
        const float arp[] = {r, r * 1.25f, r * 1.5f, r * 2};
        for (int i = 0; i < 8; ++i)
            s.tone(W::Square, arp[i % 4], t0 + i * 0.25f, 0.2f, 0.12f, Env{0.005f, 0.08f, 0.4f, 0.04f});
    }
    return s.normalize(0.7f).build("menu");
}
std::shared_ptr<const AudioClip> runLoop() {
    // A faster drive: four-on-the-floor kick, off-beat hats and a saw bass, 8 s.
    Synth s(8.0f, 25);
    // Twenty beats of 0.4 s make exactly 8 s, the clip's length, so the kick keeps its spacing
    // across the loop point. The hat falls 0.2 s after each kick, halfway to the next.
    for (int beat = 0; beat < 20; ++beat) {
        const float t = beat * 0.4f;
        s.sweep(W::Sine, 150, 50, t, 0.12f, 0.6f, Env{0.001f, 0.08f, 0.3f, 0.03f});
        s.noise(t + 0.2f, 0.04f, 0.15f, Env{0.001f, 0.02f, 0.3f, 0.02f});
        const float bass[] = {110, 110, 131, 98};
        // The bass changes every four beats: 110 for beats 0 to 7, 131 for 8 to 11, 98 for 12 to
        // 15. Beats 16 to 19 give index 4 % 4 = 0, back to 110, the note the loop restarts on.
        s.tone(W::Saw, bass[(beat / 4) % 4], t, 0.35f, 0.2f, Env{0.005f, 0.1f, 0.5f, 0.04f});
    }
    return s.normalize(0.7f).build("gameBackground");
}
std::shared_ptr<const AudioClip> landingClip() {  // 0-5
    return Synth(5.2f, 26).sweep(W::Sine, 90, 35, 0.0f, 0.6f, 0.8f, Env{0.001f, 0.3f, 0.4f, 0.5f})
        .noise(0.0f, 1.2f, 0.5f, Env{0.001f, 0.6f, 0.3f, 1.5f}, 0.9f)
        .normalize(0.8f).build("landing");
}
// Name and seed are parameters, so another explosion can share this recipe with different noise.
std::shared_ptr<const AudioClip> boomClip(const char* name, std::uint32_t seed) {  // 0-3
    return Synth(3.2f, seed).noise(0.0f, 1.0f, 0.9f, Env{0.001f, 0.5f, 0.4f, 1.4f}, 0.8f)
        .sweep(W::Sine, 120, 30, 0.0f, 0.8f, 0.7f, Env{0.001f, 0.4f, 0.3f, 0.5f})
        .normalize(0.9f).build(name);
}
std::shared_ptr<const AudioClip> carRoadClip() {  // 0-3
    return Synth(3.2f, 28).sweep(W::Saw, 70, 140, 0.0f, 2.8f, 0.3f, Env{0.3f, 0, 1, 0.2f})
        .noise(0.0f, 2.8f, 0.2f, Env{0.3f, 0, 1, 0.2f}, 0.9f)
        .normalize(0.6f).build("carRoad");
}
std::shared_ptr<const AudioClip> bombShootClip() {  // 0-3
    return Synth(3.2f, 29).noise(0.0f, 0.15f, 0.7f, Env{0.001f, 0.08f, 0.3f, 0.1f}, 0.5f)
        .sweep(W::Sine, 700, 200, 0.1f, 1.8f, 0.2f, Env{0.01f, 0.5f, 0.5f, 0.5f})
        .normalize(0.7f).build("bombShoot");
}
std::shared_ptr<const AudioClip> openBoxClip() {  // 0-2.2
    Synth s(2.4f, 30);
    s.noise(0.0f, 0.3f, 0.4f, Env{0.01f, 0.1f, 0.5f, 0.1f}, 0.6f);
    const float notes[] = {523, 659, 784, 1047, 1319};
    // Five rising notes start every 0.15 s from 0.3, when the opening noise ends; the last runs
    // from 0.9 to 1.5, inside the 2.2 s segment.
    for (int i = 0; i < 5; ++i) s.tone(W::Triangle, notes[i], 0.3f + i * 0.15f, 0.6f, 0.3f, Env{0.005f, 0.2f, 0.5f, 0.4f});
    return s.normalize(0.7f).build("openBox");
}

// Volume defaults to full and looping to off, which suits one-shot effects. The returned pointer
// does not own the source, which belongs to the object created here.
AudioSource* source(Scene& scene, GameObject& parent, const char* name, std::shared_ptr<const AudioClip> clip,
                    float volume = 1, bool loop = false) {
    GameObject* obj = scene.createObject(name, &parent);
    auto* src = obj->addComponent<AudioSource>();
    src->setClip(std::move(clip));
    src->setVolume(volume);
    src->setLoop(loop);
    return src;
}

}  // namespace

// Replaces every source pointer it sets on the manager. A second call would add another set of
// child objects and leave the first set under the parent.
void buildAudioContent(Scene& scene, GameObject& parent, AudioManager& m) {
    // This volume applies on top of the level the clip was normalised to, so loudness can be
    // balanced here without touching the synthesis.
    m.runSound = source(scene, parent, "m_run", footstep(), 0.6f);
    // The music sources start silent; their fades bring them up.
    m.gameBackgroundMusic = source(scene, parent, "m_gameBackground", runLoop(), 0, true);
    m.jumpSound = source(scene, parent, "m_jump", jumpClip(), 0.8f);
    m.laserSound = source(scene, parent, "m_laser", laserClip(), 0.8f);
    m.woodDestroySound = source(scene, parent, "m_woodDestroy", woodClip());
    m.laserDestroySound = source(scene, parent, "m_laserDestroy", laserDestroyClip());
    m.dragSound = source(scene, parent, "m_drag", dragClip(), 0.6f);
    m.kickSound = source(scene, parent, "m_kick", kickClip());
    m.coinSound = source(scene, parent, "m_coin", coinClip(), 0.7f);
    m.diamondSound = source(scene, parent, "m_diamond", diamondClip(), 0.8f);
    m.deflectorShieldSound = source(scene, parent, "m_deflectorShield", shieldClip());
    m.jellyBeamSound = source(scene, parent, "m_jellyBeam", jellyClip(), 0.6f);
    m.clickSound = source(scene, parent, "m_click", clickClip(), 0.8f);
    m.loseSound = source(scene, parent, "m_lose", loseClip());
    m.menuMusic = source(scene, parent, "m_menu", menuLoop(), 0, true);
    m.landingSound = source(scene, parent, "m_landing", landingClip());
    m.boomSound = source(scene, parent, "m_boom", boomClip("boom", 27));
    m.carRoadSound = source(scene, parent, "m_carRoad", carRoadClip(), 0.6f);
    m.bombShootSound = source(scene, parent, "m_bombShoot", bombShootClip());
    m.openBoxSound = source(scene, parent, "m_openBox", openBoxClip());
}

}  // namespace lh
