/*
 * Renders sound by replaying a recorded list of steps into one float buffer. The public builder
 * calls only append a closure to the step list and mark the buffer stale. make() then clears the
 * buffer, rewinds the noise generator and runs the steps in recorded order. That order matters:
 * notes add to what is there, while gain and normalize rescale only what earlier steps have
 * summed.
 */
#include "platform/Synth.h"

#include <algorithm>
#include <cmath>

namespace lh {

namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);
}  // namespace

// The release fades from the level reached when the note ended, not from sustain. With attack 0.1,
// duration 0.05 and release 0.1, the note ends at 0.5, and t = 0.1 gives 0.5 * 0.5 = 0.25.
float SynthEnvelope::level(float t, float duration) const {
    if (t < 0) return 0;
    float held;  // level reached by the end of attack/decay at time min(t, duration)
    float u = std::min(t, duration);
    if (attack > 0 && u < attack) {
        held = u / attack;
    } else if (decay > 0 && u < attack + decay) {
        held = 1 - (1 - sustain) * (u - attack) / decay;
    } else {
        held = sustain;
    }
    if (t <= duration) return held;
    if (release <= 0) return 0;
    float r = 1 - (t - duration) / release;
    return r > 0 ? held * r : 0;
}

// Seed 0 is replaced because xorshift maps 0 to 0, which would turn the noise into a constant -1.
Synth::Synth(float lengthSeconds, std::uint32_t seed) : m_seed(seed ? seed : 1), m_state(m_seed) {
    m_frames = lengthSeconds > 0 ? static_cast<std::size_t>(std::lround(lengthSeconds * kRate)) : 0;
}

void Synth::make() {
    m_samples.assign(m_frames, 0.0f);
    // Rewinding makes a rebuild after further steps repeat the same noise.
    m_state = m_seed;
    for (const auto& step : m_steps) step(*this);
    m_made = true;
}

const std::vector<float>& Synth::samples() const {
    // Making the samples does not change what the synth describes.
    if (!m_made) const_cast<Synth*>(this)->make();
    return m_samples;
}

float Synth::wave(Wave w, float phase) {
    // Using floor keeps p in 0..1 for negative phases too: -0.25 becomes 0.75.
    float p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return std::sin(kTwoPi * p);
        case Wave::Square:
            return p < 0.5f ? 1.0f : -1.0f;
        case Wave::Saw:
            return 2 * p - 1;
        case Wave::Triangle:
            return p < 0.5f ? 4 * p - 1 : 3 - 4 * p;
    }
    return 0;
}

template <class F>
void Synth::addNote(float start, float duration, float amplitude, const Envelope& env, F&& sample) {
    if (duration < 0) duration = 0;
    const float total = duration + std::max(env.release, 0.0f);
    // Frames outside the buffer are cut off, but t still counts from the note's own start: with
    // start = -0.1 the first frame heard has t = 0.1.
    long first = std::max(0L, std::lround(start * kRate));
    long last = std::min(static_cast<long>(m_samples.size()), std::lround((start + total) * kRate));
    for (long i = first; i < last; ++i) {
        float t = static_cast<float>(i) / kRate - start;
        m_samples[static_cast<std::size_t>(i)] += amplitude * env.level(t, duration) * sample(t);
    }
}

Synth& Synth::tone(Wave w, float hz, float start, float duration, float amplitude, Envelope env) {
    // The closure holds copies of the arguments and receives its synth as a parameter, so it still
    // works on the copy that build() takes.
    m_steps.emplace_back([=](Synth& s) { s.applyTone(w, hz, start, duration, amplitude, env); });
    m_made = false;
    return *this;
}

Synth& Synth::sweep(Wave w, float fromHz, float toHz, float start, float duration, float amplitude,
                    Envelope env) {
    m_steps.emplace_back([=](Synth& s) { s.applySweep(w, fromHz, toHz, start, duration, amplitude, env); });
    m_made = false;
    return *this;
}

Synth& Synth::noise(float start, float duration, float amplitude, Envelope env, float smoothing) {
    m_steps.emplace_back([=](Synth& s) { s.applyNoise(start, duration, amplitude, env, smoothing); });
    m_made = false;
    return *this;
}

Synth& Synth::gain(float g) {
    m_steps.emplace_back([=](Synth& s) { s.applyGain(g); });
    m_made = false;
    return *this;
}

Synth& Synth::normalize(float peak) {
    m_steps.emplace_back([=](Synth& s) { s.applyNormalize(peak); });
    m_made = false;
    return *this;
}

void Synth::applyTone(Wave w, float hz, float start, float duration, float amplitude, const Envelope& env) {
    addNote(start, duration, amplitude, env, [&](float t) { return wave(w, hz * t); });
}

void Synth::applySweep(Wave w, float fromHz, float toHz, float start, float duration, float amplitude,
                       const Envelope& env) {
    // The 1 Hz floor keeps the ratio positive and its logarithm finite.
    fromHz = std::max(fromHz, 1.0f);
    toHz = std::max(toHz, 1.0f);
    const float d = std::max(duration, 1e-4f);
    // Going from 100 to 200 Hz in one second gives k = 0.693 and about 144.3 cycles by the end.
    // Equal frequencies give k = 0, where the phase below avoids dividing by k.
    const float k = std::log(toHz / fromHz) / d;  // exponential glide: f(t) = from * e^(k t)
    addNote(start, duration, amplitude, env, [&](float t) {
        float tt = std::min(t, d);
        // Phase is the integral of the frequency; past the end the pitch holds at toHz.
        float phase = std::abs(k) < 1e-6f ? fromHz * tt : fromHz * (std::exp(k * tt) - 1) / k;
        phase += toHz * (t - tt);
        return wave(w, phase);
    });
}

float Synth::nextNoise() {
    // xorshift32: cheap, deterministic, good enough to be heard as noise.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // Dividing by 2^31 maps the 32-bit state to 0..2, then shifts it to -1..1.
    return static_cast<float>(m_state) / 2147483648.0f - 1.0f;
}

void Synth::applyNoise(float start, float duration, float amplitude, const Envelope& env, float smoothing) {
    // At 1 new noise would have no weight and the output would stay at 0.
    smoothing = std::clamp(smoothing, 0.0f, 0.999f);
    float held = 0;
    addNote(start, duration, amplitude, env, [&](float) {
        // Each result feeds the next, so this relies on addNote calling once per frame in order.
        held = held * smoothing + nextNoise() * (1 - smoothing);
        return held;
    });
}

void Synth::applyGain(float g) {
    for (float& s : m_samples) s *= g;
}

void Synth::applyNormalize(float peak) {
    float m = 0;
    for (float s : m_samples) m = std::max(m, std::abs(s));
    // A loudest sample of 0.45 with peak 0.9 doubles everything; the check avoids dividing by
    // zero.
    if (m > 0) applyGain(peak / m);
}

std::shared_ptr<const AudioClip> Synth::build(std::string name) const {
    if (m_made) return std::make_shared<const AudioClip>(std::move(name), m_samples);
    // The clip works from its own copy, so steps added to this synth later do not reach it.
    Synth recipe = *this;
    return std::make_shared<const AudioClip>(std::move(name), static_cast<std::int64_t>(m_frames),
                                             [recipe]() mutable {
                                                 recipe.make();
                                                 return std::move(recipe.m_samples);
                                             });
}

}  // namespace lh
