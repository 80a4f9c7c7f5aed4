// Hands the mixer's output to the page's Web Audio context: once a frame the mixer renders
// enough stereo to keep a little queued ahead of the context's clock, and the page schedules
// it as one buffer right after the last. A browser lets a page sound only after a gesture (a
// touch, a click, a key); until then, and while the tab is hidden, the mixer advances silently
// with real time so that scheduled ends still happen. No lifecycle calls: the loop pumps it.
#pragma once

#include <vector>

namespace lh {

class AudioMixer;

class WebAudio {
public:
    // More ahead than the desktop's 30 ms: a page's frames come when the browser gives them
    // (compositing, garbage collection), and a gap in the queue is heard as a click.
    static constexpr float kTargetLead = 0.060f;
    static constexpr float kMaxLead = 0.120f;

    WebAudio();
    // Listens for the first gesture that lets the page sound.
    void open();
    void pump(AudioMixer& mixer, float realFrameSeconds);
    // The tab was hidden (the context is suspended, the queue dropped) or shown again.
    void setHidden(bool hidden);
    // "none" (no gesture yet or no Web Audio), "suspended" or "running".
    static const char* state();

private:
    std::vector<float> m_buffer;  // interleaved stereo, sized once
};

}  // namespace lh
