// Hands the mixer's output to the sound card: an SDL audio device at 48 kHz, stereo float,
// fed from the main thread once a frame (SDL_QueueAudio), kept a little ahead of the device so
// that latency stays under 50 ms. With no device it plays silent and lets the audio clock run
// with real time. No lifecycle calls: the frame loop calls pump() after each tick.
#pragma once

#include <cstdint>
#include <vector>

namespace lh {

class AudioMixer;
class Log;

class AudioOutput {
public:
    // Audio queued ahead of the device, in seconds: enough to ride out a slow frame, well under
    // the 50 ms a player starts to notice between a tap and its sound.
    static constexpr float kTargetLead = 0.030f;
    static constexpr float kMaxLead = 0.045f;

    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Opens the default device; on failure writes why to the log and stays silent.
    bool open(Log& log);
    bool isOpen() const { return m_device != 0; }

    // Tops the device queue up to the target lead; with no device, advances the mixer by the
    // real frame time instead so that scheduled ends still happen.
    void pump(AudioMixer& mixer, float realFrameSeconds);

    // Seconds of audio waiting in the device queue.
    float queuedSeconds() const;

    // Frames (samples per channel) to render so that `queuedFrames` reaches the target lead.
    static int framesToRender(int queuedFrames, int sampleRate);

private:
    std::uint32_t m_device = 0;
    std::vector<float> m_buffer;  // interleaved stereo, sized once at open
};

}  // namespace lh
