// The engine's clocks. Game time advances by real time × time scale; a time scale of 0 freezes
// everything that waits in game time. Game time is kept in double precision so that long
// sessions do not lose resolution; the game reads floats.
#pragma once

#include <cstdint>

namespace lh {

class Time {
public:
    float time() const { return static_cast<float>(m_time); }               // game time, s
    double timeExact() const { return m_time; }
    float deltaTime() const { return m_deltaTime; }                          // scaled frame time
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }          // real frame time
    float realtimeSinceStartup() const { return static_cast<float>(m_realTime); }
    double realtimeExact() const { return m_realTime; }
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float s) { m_timeScale = s < 0 ? 0 : s; }
    float fixedDeltaTime() const { return m_fixedDeltaTime; }
    void setFixedDeltaTime(float s) { m_fixedDeltaTime = s; }
    int targetFrameRate() const { return m_targetFrameRate; }
    void setTargetFrameRate(int fps) { m_targetFrameRate = fps; }
    std::uint64_t frameCount() const { return m_frameCount; }

    // Longest real frame time a single frame accounts for, so that a stall does not move the
    // world by a huge step.
    static constexpr float kMaxFrameTime = 1.0f / 3.0f;

    // Called by the engine at the start of each frame.
    void advance(float realSeconds) {
        if (realSeconds < 0) realSeconds = 0;
        if (realSeconds > kMaxFrameTime) realSeconds = kMaxFrameTime;
        m_unscaledDeltaTime = realSeconds;
        m_deltaTime = realSeconds * m_timeScale;
        m_time += m_deltaTime;
        m_realTime += realSeconds;
        m_frameCount += 1;
    }

private:
    double m_time = 0;
    double m_realTime = 0;
    float m_deltaTime = 0;
    float m_unscaledDeltaTime = 0;
    float m_timeScale = 1;
    float m_fixedDeltaTime = 0.02f;
    int m_targetFrameRate = -1;
    std::uint64_t m_frameCount = 0;
};

}  // namespace lh
