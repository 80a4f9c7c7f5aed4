// The audio model: clips of mono PCM, AudioSource components that play them, and the mixer
// that renders every playing source into one mono stream and keeps the audio clock (seconds of
// audio rendered). Sources register with the mixer in onEnable and leave it in onDisable (which
// stops them). Rendering runs on the main thread: the frontend queues each frame's audio, the
// headless runner calls advance() with the frame time.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace lh {

class Engine;

class AudioClip {
public:
    static constexpr int kSampleRate = 48000;
    // A clip keeps 16-bit samples, a sample s standing for s / 32768: half the room of floats
    // (the game's sounds take 5 MB so), and the rounding lies 90 dB under full scale.
    static constexpr float kSampleScale = 1.0f / 32768.0f;

    using Maker = std::function<std::vector<float>()>;

    AudioClip(std::string name, const std::vector<float>& samples);
    // A clip of a known length whose samples are made the first time they are asked for (or
    // ahead of that by prepareInBackground): a run that never plays it, or never mixes audio
    // (the headless game), never pays for it. The maker gives exactly `frames` samples.
    AudioClip(std::string name, std::int64_t frames, Maker make);

    const std::string& name() const { return m_name; }
    // Waits for (or makes) the samples of a deferred clip; safe from any thread.
    const std::vector<std::int16_t>& samples() const;
    // Samples of -1..1 as a clip keeps them (rounded; beyond full scale clipped).
    static std::vector<std::int16_t> toPcm16(const std::vector<float>& samples);
    bool ready() const { return m_ready.load(std::memory_order_acquire); }
    std::int64_t frames() const { return m_frames; }
    float length() const { return static_cast<float>(m_frames) / kSampleRate; }  // seconds

    // Makes the samples of these clips on a worker thread, in this order, so that a window
    // finds its sounds ready without waiting for them at start-up.
    static void prepareInBackground(std::vector<std::shared_ptr<const AudioClip>> clips);

private:
    std::string m_name;
    std::int64_t m_frames = 0;
    mutable Maker m_make;
    mutable std::vector<std::int16_t> m_samples;
    mutable std::once_flag m_once;
    mutable std::atomic<bool> m_ready{false};
};

class AudioMixer;

// Plays one clip. play() starts from the position last set with setTime() since the previous
// play() or stop(), else from the start, also when already playing: "set time, play" plays a
// segment and a second play() restarts. A scheduled end stops the source on the exact sample at
// which the audio clock reaches it.
class AudioSource : public Component {
public:
    ~AudioSource() override;

    const std::shared_ptr<const AudioClip>& clip() const { return m_clip; }
    void setClip(std::shared_ptr<const AudioClip> clip);  // stops the source
    float volume() const { return m_volume; }
    void setVolume(float v) { m_volume = v < 0 ? 0 : (v > 1 ? 1 : v); }
    bool loop() const { return m_loop; }
    void setLoop(bool l) { m_loop = l; }

    void play();
    void pause();  // keeps the position; unPause() goes on from it
    void unPause();
    void stop();  // back to the start, schedule cleared
    bool isPlaying() const { return m_state == State::Playing; }
    bool isPaused() const { return m_state == State::Paused; }

    // Play position in seconds of the clip.
    float time() const;
    void setTime(float seconds);
    std::int64_t timeSamples() const { return m_position; }

    // Stops the source when the audio clock reaches `dspTime` (seconds); cleared by play() and
    // stop(). A time already passed stops it at the next rendered sample.
    void setScheduledEndTime(double dspTime);
    bool hasScheduledEnd() const { return m_endSample >= 0; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioMixer;
    enum class State { Stopped, Playing, Paused };

    std::shared_ptr<const AudioClip> m_clip;
    AudioMixer* m_mixer = nullptr;  // set while registered
    float m_volume = 1;
    bool m_loop = false;
    State m_state = State::Stopped;
    std::int64_t m_position = 0;    // next sample of the clip
    std::int64_t m_endSample = -1;  // mixer sample at which to stop, -1 for none
    bool m_cued = false;            // setTime() since the last play() or stop()
};

class AudioMixer {
public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;

    explicit AudioMixer(Engine& engine);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Seconds of audio rendered so far: the clock scheduled ends refer to.
    double dspTime() const { return static_cast<double>(m_samplesRendered) / kSampleRate; }
    std::int64_t samplesRendered() const { return m_samplesRendered; }

    // Mixes every playing source into `frames` mono samples and advances the audio clock by
    // them. Allocates nothing.
    void render(float* out, int frames);
    // The same, with each sample written to both channels of an interleaved stereo buffer
    // (2 × frames floats).
    void renderStereo(float* out, int frames);
    // Moves the audio clock on by `seconds` when there is no device: every source advances,
    // loops, ends and meets its scheduled end exactly as rendering would, but no sample is
    // read or mixed, as nobody hears them. Fractions of a sample carry over.
    void advance(double seconds);

    bool muted() const { return m_muted; }
    void setMuted(bool m) { m_muted = m; }
    float masterVolume() const { return m_masterVolume; }
    void setMasterVolume(float v) { m_masterVolume = v < 0 ? 0 : (v > 1 ? 1 : v); }

    int playingCount() const;
    const std::vector<AudioSource*>& sources() const { return m_sources; }

private:
    friend class AudioSource;
    void add(AudioSource* s);
    void remove(AudioSource* s);
    // Mixes a source's samples into `out` (null: only moves it on, as mixing would).
    void mixSource(AudioSource& s, float* out, int frames);

    std::vector<AudioSource*> m_sources;
    std::vector<float> m_scratch;
    std::int64_t m_samplesRendered = 0;
    double m_pendingFrames = 0;  // fraction of a sample advance() still owes
    float m_masterVolume = 1;
    bool m_muted = false;
};

}  // namespace lh
