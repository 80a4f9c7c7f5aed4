#include "platform/Audio.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"

namespace lh {

// ---- AudioSource ----

AudioSource::~AudioSource() {
    if (m_mixer) m_mixer->remove(this);
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    stop();
    m_clip = std::move(clip);
}

void AudioSource::play() {
    if (!m_clip) return;
    if (!m_cued || m_position >= m_clip->frames()) m_position = 0;
    m_cued = false;
    m_state = State::Playing;
    m_endSample = -1;
}

void AudioSource::pause() {
    if (m_state == State::Playing) m_state = State::Paused;
}

void AudioSource::unPause() {
    if (m_state == State::Paused) m_state = State::Playing;
}

void AudioSource::stop() {
    m_state = State::Stopped;
    m_position = 0;
    m_cued = false;
    m_endSample = -1;
}

float AudioSource::time() const {
    return static_cast<float>(m_position) / AudioClip::kSampleRate;
}

void AudioSource::setTime(float seconds) {
    std::int64_t frames = m_clip ? m_clip->frames() : 0;
    std::int64_t p = std::llround(static_cast<double>(seconds) * AudioClip::kSampleRate);
    m_position = std::clamp<std::int64_t>(p, 0, frames);
    m_cued = true;
}

void AudioSource::setScheduledEndTime(double dspTime) {
    std::int64_t s = std::llround(dspTime * AudioClip::kSampleRate);
    m_endSample = s < 0 ? 0 : s;
}

void AudioSource::onEnable() {
    if (!m_mixer) {
        m_mixer = &engine().audio();
        m_mixer->add(this);
    }
}

void AudioSource::onDisable() {
    // A disabled source falls silent, like any sound whose object leaves the scene.
    stop();
    if (m_mixer) {
        m_mixer->remove(this);
        m_mixer = nullptr;
    }
}

// ---- AudioMixer ----

namespace {
constexpr int kScratchFrames = 1024;
}

AudioMixer::AudioMixer(Engine&) {
    // Registration on enable stays within this capacity in a normal scene, so enabling pooled
    // objects does not allocate.
    m_sources.reserve(256);
    m_scratch.resize(kScratchFrames);
}

AudioMixer::~AudioMixer() {
    for (AudioSource* s : m_sources) s->m_mixer = nullptr;
}

void AudioMixer::add(AudioSource* s) {
    m_sources.push_back(s);
}

void AudioMixer::remove(AudioSource* s) {
    auto it = std::find(m_sources.begin(), m_sources.end(), s);
    if (it != m_sources.end()) m_sources.erase(it);
}

int AudioMixer::playingCount() const {
    int n = 0;
    for (const AudioSource* s : m_sources) n += s->isPlaying();
    return n;
}

void AudioMixer::mixSource(AudioSource& s, float* out, int frames) {
    const std::vector<float>& pcm = s.m_clip->samples();
    const std::int64_t length = static_cast<std::int64_t>(pcm.size());
    const float gain = s.m_volume * m_masterVolume * (m_muted ? 0.0f : 1.0f);
    int i = 0;
    // Samples of this block before the scheduled end; the end lands on an exact sample.
    int limit = frames;
    bool endsHere = false;
    if (s.m_endSample >= 0) {
        std::int64_t left = s.m_endSample - m_samplesRendered;
        if (left <= limit) {
            limit = left < 0 ? 0 : static_cast<int>(left);
            endsHere = true;  // also when the end falls exactly on the block's end
        }
    }
    while (i < limit) {
        if (s.m_position >= length) {
            if (!s.m_loop || length == 0) {
                s.stop();
                return;
            }
            s.m_position = 0;
        }
        int run = static_cast<int>(std::min<std::int64_t>(limit - i, length - s.m_position));
        const float* src = pcm.data() + s.m_position;
        for (int k = 0; k < run; ++k) out[i + k] += src[k] * gain;
        i += run;
        s.m_position += run;
    }
    if (endsHere) {
        s.stop();
    } else if (s.m_position >= length && !s.m_loop) {
        s.stop();  // ended exactly at the block's end
    }
}

void AudioMixer::render(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + frames, 0.0f);
    for (AudioSource* s : m_sources)
        if (s->isPlaying() && s->m_clip) mixSource(*s, out, frames);
    for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    m_samplesRendered += frames;
}

void AudioMixer::renderStereo(float* out, int frames) {
    if (frames <= 0) return;
    render(out, frames);
    // Spread the mono block out in place, from the back so nothing is overwritten unread.
    for (int i = frames - 1; i >= 0; --i) {
        out[2 * i + 1] = out[i];
        out[2 * i] = out[i];
    }
}

void AudioMixer::advance(double seconds) {
    if (seconds <= 0) return;
    m_pendingFrames += seconds * kSampleRate;
    std::int64_t whole = static_cast<std::int64_t>(std::floor(m_pendingFrames + 1e-6));
    m_pendingFrames -= static_cast<double>(whole);
    if (m_pendingFrames < 0) m_pendingFrames = 0;
    while (whole > 0) {
        int n = static_cast<int>(std::min<std::int64_t>(whole, kScratchFrames));
        render(m_scratch.data(), n);
        whole -= n;
    }
}

}  // namespace lh
