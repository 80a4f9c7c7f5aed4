// Sound in the window: the device is kept a little ahead, and with no device the audio clock
// still follows real time (scheduled stops of sounds keep happening).
#include <gtest/gtest.h>

#include "frontend/AudioOutput.h"
#include "platform/Audio.h"
#include "platform/Engine.h"

namespace lh {
namespace {

TEST(AudioOutput, WithoutADeviceTheAudioClockFollowsRealTime) {
    Engine engine;
    AudioOutput out;  // never opened: as on a machine with no sound
    EXPECT_FALSE(out.isOpen());
    for (int i = 0; i < 30; ++i) out.pump(engine.audio(), 1.0f / 60);
    EXPECT_NEAR(engine.audio().dspTime(), 0.5, 1e-3);
    EXPECT_EQ(out.queuedSeconds(), 0);
}

TEST(AudioOutput, TopsTheQueueUpToItsLeadAndNoFurther) {
    const int rate = AudioMixer::kSampleRate;
    const int lead = static_cast<int>(rate * AudioOutput::kTargetLead);
    struct Case {
        int queued, expected;
    } cases[] = {{0, lead}, {lead / 2, lead - lead / 2}, {lead, 0}, {lead * 3, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(AudioOutput::framesToRender(c.queued, rate), c.expected) << c.queued;
    // The lead plus the device's own block stays under the 50 ms a player notices.
    EXPECT_LT(AudioOutput::kTargetLead + 512.0f / rate, 0.050f);
}

}  // namespace
}  // namespace lh
