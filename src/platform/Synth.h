// Builds sound clips by code, so the game ships no sound file: tones of basic waves, frequency
// sweeps and noise, each shaped by an ADSR envelope and summed into one buffer. Deterministic:
// noise comes from the synth's own seeded generator, not the game's. The steps are recorded
// and carried out when the samples are first needed: a built clip is made when it is first
// mixed (or ahead, on the clip worker), never at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace lh {

// Attack, decay and release in seconds; sustain is a level 0..1. The release starts at the end
// of the note's duration and extends past it.
struct SynthEnvelope {
    float attack = 0.005f;
    float decay = 0;
    float sustain = 1;
    float release = 0.01f;
    float level(float t, float duration) const;  // t seconds into the note
};

class Synth {
public:
    enum class Wave { Sine, Square, Saw, Triangle };

    using Envelope = SynthEnvelope;

    explicit Synth(float lengthSeconds, std::uint32_t seed = 1);

    // Adds a note at `start` seconds lasting `duration` (plus its release).
    Synth& tone(Wave wave, float hz, float start, float duration, float amplitude, Envelope env = {});
    // A note whose frequency glides exponentially from `fromHz` to `toHz` over the duration.
    Synth& sweep(Wave wave, float fromHz, float toHz, float start, float duration, float amplitude,
                 Envelope env = {});
    // White noise; `smoothing` 0..1 low-passes it (0 none) for rumbles and whooshes.
    Synth& noise(float start, float duration, float amplitude, Envelope env = {}, float smoothing = 0);
    // Scales so that the loudest sample has magnitude `peak` (a silent buffer stays silent).
    Synth& normalize(float peak = 0.9f);
    Synth& gain(float g);

    // The samples, made now if they were not yet.
    const std::vector<float>& samples() const;
    std::size_t frames() const { return m_frames; }
    // A clip of this synth's length whose samples are made when first asked for.
    std::shared_ptr<const AudioClip> build(std::string name) const;

    static float wave(Wave w, float phase);  // phase in cycles, any real value

private:
    void make();
    void applyTone(Wave wave, float hz, float start, float duration, float amplitude, const Envelope& env);
    void applySweep(Wave wave, float fromHz, float toHz, float start, float duration, float amplitude,
                    const Envelope& env);
    void applyNoise(float start, float duration, float amplitude, const Envelope& env, float smoothing);
    void applyGain(float g);
    void applyNormalize(float peak);
    template <class F>
    void addNote(float start, float duration, float amplitude, const Envelope& env, F&& sample);
    float nextNoise();

    std::size_t m_frames = 0;
    std::uint32_t m_seed = 1;
    std::vector<std::function<void(Synth&)>> m_steps;
    std::vector<float> m_samples;
    std::uint32_t m_state = 1;
    bool m_made = false;
};

}  // namespace lh
