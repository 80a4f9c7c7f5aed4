#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/Engine.h"

namespace lh {

// ---- AudioClip ----

AudioClip::AudioClip(std::string name, const std::vector<float>& samples)
    : m_name(std::move(name)), m_frames(static_cast<std::int64_t>(samples.size())), m_samples(toPcm16(samples)) {
    m_ready.store(true, std::memory_order_release);
}

std::vector<std::int16_t> AudioClip::toPcm16(const std::vector<float>& samples) {
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(std::lround(samples[i] * 32768.0f), -32768l, 32767l));
    return out;
}

AudioClip::AudioClip(std::string name, std::int64_t frames, Maker make)
    : m_name(std::move(name)), m_frames(frames < 0 ? 0 : frames), m_make(std::move(make)) {}

const std::vector<std::int16_t>& AudioClip::samples() const {
    if (m_ready.load(std::memory_order_acquire)) return m_samples;
    std::call_once(m_once, [this] {
        std::vector<float> s = m_make ? m_make() : std::vector<float>{};
        // The length was promised up front: sources and schedules already count on it.
        s.resize(static_cast<std::size_t>(m_frames), 0.0f);
        m_samples = toPcm16(s);
        m_make = nullptr;
        m_ready.store(true, std::memory_order_release);
    });
    return m_samples;
}

namespace {

// One worker for the whole process; it is told to stop and joined when the process ends.
class ClipMaker {
public:
    ~ClipMaker() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        if (m_thread.joinable()) m_thread.join();
    }
    void add(std::vector<std::shared_ptr<const AudioClip>> clips) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& c : clips)
            if (c && !c->ready()) m_queue.push_back(std::move(c));
        if (m_active || m_queue.empty()) return;
        if (m_thread.joinable()) m_thread.join();  // a worker that ran out of clips earlier
        m_active = true;
        m_thread = std::thread([this] { work(); });
    }

private:
    void work() {
        for (;;) {
            std::shared_ptr<const AudioClip> next;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stop || m_queue.empty()) {
                    m_active = false;
                    return;
                }
                next = std::move(m_queue.front());
                m_queue.erase(m_queue.begin());
            }
            (void)next->samples();
        }
    }
    std::mutex m_mutex;
    std::vector<std::shared_ptr<const AudioClip>> m_queue;
    std::thread m_thread;
    bool m_stop = false;
    bool m_active = false;  // a worker is running
};

ClipMaker& clipMaker() {
    static ClipMaker maker;
    return maker;
}

}  // namespace

void AudioClip::prepareInBackground(std::vector<std::shared_ptr<const AudioClip>> clips) {
    clipMaker().add(std::move(clips));
}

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
    // Moving on without mixing reads no sample, so a deferred clip is not made for it.
    const std::int16_t* pcm = out ? s.m_clip->samples().data() : nullptr;
    const std::int64_t length = s.m_clip->frames();
    const float gain = s.m_volume * m_masterVolume * (m_muted ? 0.0f : 1.0f) * AudioClip::kSampleScale;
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
        if (out) {
            const std::int16_t* src = pcm + s.m_position;
            float* dst = out + i;
            int k = 0;
            // Eight at a time, which the compiler turns into a few vector steps.
            for (; k + 8 <= run; k += 8)
                for (int j = 0; j < 8; ++j) dst[k + j] += static_cast<float>(src[k + j]) * gain;
            for (; k < run; ++k) dst[k] += static_cast<float>(src[k]) * gain;
        }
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
    // In the same blocks rendering would use, so ends and loops fall on the same samples.
    while (whole > 0) {
        int n = static_cast<int>(std::min<std::int64_t>(whole, kScratchFrames));
        for (AudioSource* s : m_sources)
            if (s->isPlaying() && s->m_clip) mixSource(*s, nullptr, n);
        m_samplesRendered += n;
        whole -= n;
    }
}

}  // namespace lh
