/*
 * Tops up the page's sound queue from the mixer: each pump reads how far ahead the queue is,
 * renders only the frames that are missing into one reused buffer, and hands them to the script
 * functions declared below.
 */
#include "frontend/web/WebAudio.h"

#include <algorithm>

#include "platform/Audio.h"

extern "C" {
// lanehound_lib.js
void lh_audio_open(int sampleRate);
double lh_audio_lead();  // seconds queued ahead of the context's clock; < 0 while it cannot sound
void lh_audio_queue(const float* interleaved, int frames);
void lh_audio_hidden(int hidden);
int lh_audio_state();
}

namespace lh {

namespace {
constexpr int kChannels = 2;
}

WebAudio::WebAudio() {
    m_buffer.assign(static_cast<std::size_t>(AudioMixer::kSampleRate * kMaxLead + 1) * kChannels, 0.0f);
}

void WebAudio::open() {
    lh_audio_open(AudioMixer::kSampleRate);
}

void WebAudio::pump(AudioMixer& mixer, float realFrameSeconds) {
    const double lead = lh_audio_lead();
    if (lead < 0) {
        mixer.advance(realFrameSeconds);
        return;
    }
    const int queued = static_cast<int>(lead * AudioMixer::kSampleRate);
    const int target = static_cast<int>(AudioMixer::kSampleRate * kTargetLead);
    // With 20 ms still queued, 40 ms are rendered to reach the 60 ms target; a lead at or past the
    // target gives zero or less and ends the pump. The buffer's size caps one top-up.
    const int frames = std::min(target - queued, static_cast<int>(m_buffer.size() / kChannels));
    if (frames <= 0) return;
    mixer.renderStereo(m_buffer.data(), frames);
    lh_audio_queue(m_buffer.data(), frames);
}

void WebAudio::setHidden(bool hidden) {
    lh_audio_hidden(hidden ? 1 : 0);
}

const char* WebAudio::state() {
    switch (lh_audio_state()) {
        case 1:
            return "suspended";
        case 2:
            return "running";
        default:
            return "none";
    }
}

}  // namespace lh
