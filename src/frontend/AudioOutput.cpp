/*
 * Opens an SDL playback device and keeps its queue filled from the mixer. open() must succeed
 * before pump() queues sound; until then m_device stays 0, and pump() only moves the mixer's time
 * on. Each pump() measures what is still queued, renders just the shortfall into m_buffer and
 * hands it to SDL.
 */
#include "frontend/AudioOutput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/Audio.h"
#include "platform/Log.h"

namespace lh {

namespace {
constexpr int kChannels = 2;

// A sound card or a sound server to talk to. Without either, opening a device only makes the
// sound libraries print their failures on the terminal.
bool soundSystemPresent() {
    // An explicit driver or server setting counts as present without looking at the file system,
    // since the server may be on another machine.
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
    // The error_code overloads report failure as false instead of throwing, so an unreadable path
    // simply counts as absent.
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    const std::filesystem::path dir(runtime);
    return std::filesystem::exists(dir / "pulse" / "native", ec) ||
           std::filesystem::exists(dir / "pipewire-0", ec);
}
}  // namespace

AudioOutput::~AudioOutput() {
    if (m_device) SDL_CloseAudioDevice(m_device);
}

bool AudioOutput::open(Log& log) {
#if defined(__SANITIZE_ADDRESS__)
    // The sound system's libraries keep their configuration until exit by design.
    __lsan::ScopedDisabler soundLibrariesKeepTheirMemory;
#endif
    if (!soundSystemPresent()) {
        log.write("audio: no audio device, playing silent (no sound card or sound server)");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.write(std::string("audio: no audio device, playing silent (") + SDL_GetError() + ")");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 512;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    // The final 0 allows no format changes: SDL converts to the requested format if the hardware
    // differs, so the mixer's output always fits.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!m_device) {
        log.write(std::string("audio: no audio device, playing silent (") + SDL_GetError() + ")");
        return false;
    }
    // Room for the longest lead, plus one frame against rounding down: at 48000 Hz and 0.045 s
    // about 2161 stereo frames. pump() never resizes it.
    m_buffer.assign(static_cast<std::size_t>(AudioMixer::kSampleRate * kMaxLead + 1) * kChannels, 0.0f);
    // SDL opens devices paused; 0 starts playback.
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

float AudioOutput::queuedSeconds() const {
    if (!m_device) return 0;
    const Uint32 bytes = SDL_GetQueuedAudioSize(m_device);
    return static_cast<float>(bytes / (sizeof(float) * kChannels)) / AudioMixer::kSampleRate;
}

int AudioOutput::framesToRender(int queuedFrames, int sampleRate) {
    // At 48000 Hz the target is about 1440 frames: with 1000 queued, 440 are rendered; with 1500
    // queued, none.
    const int target = static_cast<int>(static_cast<float>(sampleRate) * kTargetLead);
    return std::max(0, target - queuedFrames);
}

void AudioOutput::pump(AudioMixer& mixer, float realFrameSeconds) {
    if (!m_device) {
        mixer.advance(realFrameSeconds);
        return;
    }
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(m_device) / (sizeof(float) * kChannels));
    int frames = framesToRender(queued, AudioMixer::kSampleRate);
    const int capacity = static_cast<int>(m_buffer.size() / kChannels);
    // Rendering past m_buffer would overrun it, so this cap must stay even though the target lead
    // is below the buffer's size.
    frames = std::min(frames, capacity);
    if (frames <= 0) return;
    mixer.renderStereo(m_buffer.data(), frames);
    SDL_QueueAudio(m_device, m_buffer.data(), static_cast<Uint32>(frames * kChannels * sizeof(float)));
}

}  // namespace lh
