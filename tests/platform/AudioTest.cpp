// Audio sources and the mixer: segments, scheduled stops on the exact sample, loops, pauses,
// volume and mute, the audio clock; and the synthesiser that makes the clips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/Audio.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/Synth.h"

namespace lh {
namespace {

// A clip whose sample i holds (i + 1) / 32768 (a clip's own steps, up to sample 32766, then
// again from the start), so a rendered value tells which sample played.
std::shared_ptr<const AudioClip> rampClip(int frames) {
    std::vector<float> pcm(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        pcm[static_cast<std::size_t>(i)] = static_cast<float>(i % 32767 + 1) * AudioClip::kSampleScale;
    return std::make_shared<const AudioClip>("ramp", std::move(pcm));
}

int sampleIndex(float v) {
    return static_cast<int>(std::lround(v / AudioClip::kSampleScale)) - 1;
}

struct AudioTest : ::testing::Test {
    Engine eng;
    AudioMixer& mixer = eng.audio();
    AudioSource* source(std::shared_ptr<const AudioClip> clip) {
        auto* s = eng.scene().createObject("sound")->addComponent<AudioSource>();
        s->setClip(std::move(clip));
        return s;
    }
    std::vector<float> render(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames));
        mixer.render(out.data(), frames);
        return out;
    }
};

TEST_F(AudioTest, ScheduledStopEndsOnTheRightSample) {
    // A segment 0.1-0.4 s of a 1 s clip, rendered in device-sized blocks: exactly 14400 samples
    // play, starting with sample 4800, whatever the block boundaries.
    for (int block : {512, 480, 1000, 7}) {
        SCOPED_TRACE(block);
        mixer.render(std::vector<float>(333).data(), 333);  // the clock is not at zero
        AudioSource* s = source(rampClip(48000));
        s->setTime(0.1f);
        s->play();
        s->setScheduledEndTime(mixer.dspTime() + (0.4 - 0.1));
        std::vector<float> all;
        while (all.size() < 24000) {
            auto part = render(block);
            all.insert(all.end(), part.begin(), part.end());
        }
        EXPECT_EQ(sampleIndex(all[0]), 4800);
        EXPECT_EQ(sampleIndex(all[14399]), 4800 + 14399);
        EXPECT_EQ(all[14400], 0.0f);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_FALSE(s->hasScheduledEnd());
        eng.scene().destroyImmediate(&s->gameObject());
    }
}

TEST_F(AudioTest, RestartCutsTheSegmentShort) {
    // Two coins 0.1 s apart: the second play restarts the clip from its start.
    AudioSource* s = source(rampClip(48000));
    s->play();
    s->setScheduledEndTime(mixer.dspTime() + 0.3);
    render(4800);
    s->play();
    s->setScheduledEndTime(mixer.dspTime() + 0.3);
    auto out = render(14400 + 10);
    EXPECT_EQ(sampleIndex(out[0]), 0);
    EXPECT_EQ(sampleIndex(out[14399]), 14399);
    EXPECT_EQ(out[14400], 0.0f);
    // A position set while playing is where the next play() starts.
    s->play();
    render(100);
    s->setTime(0.5f);
    EXPECT_EQ(sampleIndex(render(1)[0]), 24000) << "setTime while playing seeks";
    s->setTime(0.25f);
    s->play();
    EXPECT_EQ(sampleIndex(render(1)[0]), 12000);
}

TEST_F(AudioTest, EndOfClipStopsOrLoops) {
    AudioSource* once = source(rampClip(100));
    once->play();
    auto out = render(150);
    EXPECT_EQ(sampleIndex(out[99]), 99);
    EXPECT_EQ(out[100], 0.0f);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_EQ(once->time(), 0.0f);
    once->play();  // plays again from the start
    EXPECT_EQ(sampleIndex(render(1)[0]), 0);
    once->stop();

    AudioSource* looped = source(rampClip(100));
    looped->setLoop(true);
    looped->play();
    out = render(250);
    for (int i : {0, 99, 100, 199, 249})
        EXPECT_EQ(sampleIndex(out[static_cast<std::size_t>(i)]), i % 100) << i;
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_EQ(looped->timeSamples(), 50);
}

TEST_F(AudioTest, PauseKeepsThePositionAndStopRewinds) {
    AudioSource* s = source(rampClip(48000));
    s->play();
    render(1000);
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    EXPECT_EQ(render(500)[0], 0.0f);
    s->unPause();
    EXPECT_EQ(sampleIndex(render(1)[0]), 1000);
    EXPECT_NEAR(s->time(), 1001.0f / 48000, 1e-7);
    s->stop();
    EXPECT_EQ(s->time(), 0.0f);
    s->unPause();  // only a paused source resumes
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, VolumeMasterAndMute) {
    std::vector<float> pcm(10, 0.5f);
    auto clip = std::make_shared<const AudioClip>("half", pcm);
    AudioSource* a = source(clip);
    AudioSource* b = source(clip);
    a->setVolume(0.5f);
    b->setVolume(0.2f);
    a->play();
    b->play();
    EXPECT_NEAR(render(1)[0], 0.5f * 0.5f + 0.5f * 0.2f, 1e-6);
    mixer.setMasterVolume(0.5f);
    EXPECT_NEAR(render(1)[0], 0.175f, 1e-6);
    mixer.setMuted(true);
    EXPECT_EQ(render(1)[0], 0.0f);
    EXPECT_EQ(a->timeSamples(), 3) << "a muted source still moves on";
    mixer.setMuted(false);
    b->setVolume(7);  // clamped to 1
    EXPECT_EQ(b->volume(), 1.0f);
    // Sums past full scale are clipped rather than wrapped.
    mixer.setMasterVolume(1);
    a->setVolume(1);
    std::vector<float> loud(10, 0.8f);
    a->setClip(std::make_shared<const AudioClip>("loud", loud));
    b->setClip(std::make_shared<const AudioClip>("loud", loud));
    a->play();
    b->play();
    EXPECT_EQ(render(1)[0], 1.0f);
}

TEST_F(AudioTest, StereoDuplicatesTheMonoMix) {
    AudioSource* s = source(rampClip(100));
    s->play();
    std::vector<float> out(2 * 64);
    mixer.renderStereo(out.data(), 64);
    for (int i : {0, 31, 63}) {
        EXPECT_EQ(sampleIndex(out[static_cast<std::size_t>(2 * i)]), i);
        EXPECT_EQ(out[static_cast<std::size_t>(2 * i)], out[static_cast<std::size_t>(2 * i + 1)]);
    }
}

TEST_F(AudioTest, ClockKeepsPaceWithFrames) {
    // Frames at 144 Hz are not a whole number of samples; the fractions carry over, so the
    // audio clock never drifts from real time.
    for (int i = 0; i < 60; ++i) mixer.advance(1.0 / 60.0);
    EXPECT_EQ(mixer.samplesRendered(), 48000);
    for (int i = 0; i < 144; ++i) mixer.advance(1.0 / 144.0);
    EXPECT_EQ(mixer.samplesRendered(), 96000);
    EXPECT_DOUBLE_EQ(mixer.dspTime(), 2.0);

    // A scheduled stop fires while the headless runner advances the clock.
    AudioSource* s = source(rampClip(48000));
    s->play();
    s->setScheduledEndTime(mixer.dspTime() + 0.5);
    for (int i = 0; i < 29; ++i) mixer.advance(1.0 / 60.0);
    EXPECT_TRUE(s->isPlaying());
    mixer.advance(1.0 / 60.0);
    EXPECT_FALSE(s->isPlaying());
}

// Moving the clock on without a device reads no sample, so a deferred clip is never made for
// it, yet every source ends, loops and stops on its schedule on the very samples rendering
// gives them.
TEST_F(AudioTest, AdvancingWithoutADeviceMatchesRenderingAndMakesNoClip) {
    Engine other;
    AudioMixer& quiet = other.audio();
    int made = 0;
    auto deferred = [&made] {
        return std::make_shared<const AudioClip>("deferred", 30000, [&made] {
            ++made;
            return std::vector<float>(30000, 0.25f);
        });
    };
    auto setUp = [](Engine& e, std::shared_ptr<const AudioClip> looped, std::shared_ptr<const AudioClip> once) {
        std::vector<AudioSource*> s;
        for (int i = 0; i < 3; ++i) s.push_back(e.scene().createObject("s")->addComponent<AudioSource>());
        s[0]->setClip(looped);
        s[0]->setLoop(true);
        s[1]->setClip(once);
        s[2]->setClip(looped);
        s[2]->setLoop(true);
        for (AudioSource* a : s) a->play();
        s[2]->setScheduledEndTime(0.77);
        return s;
    };
    std::vector<AudioSource*> heard = setUp(eng, rampClip(30000), rampClip(30000));
    std::vector<AudioSource*> unheard = setUp(other, deferred(), deferred());
    for (int frame = 0; frame < 90; ++frame) {
        std::vector<float> block(800);
        mixer.render(block.data(), 800);  // 1/60 s, as a device would take it
        quiet.advance(1.0 / 60.0);
        for (std::size_t i = 0; i < heard.size(); ++i) {
            ASSERT_EQ(heard[i]->isPlaying(), unheard[i]->isPlaying()) << "frame " << frame << " source " << i;
            ASSERT_EQ(heard[i]->timeSamples(), unheard[i]->timeSamples()) << "frame " << frame << " source " << i;
        }
    }
    EXPECT_EQ(quiet.samplesRendered(), mixer.samplesRendered());
    EXPECT_FALSE(unheard[1]->isPlaying());
    EXPECT_EQ(made, 0);
    // Mixing it makes it, once, at the promised length.
    std::vector<float> block(10);
    quiet.render(block.data(), 10);
    EXPECT_EQ(made, 1);
    EXPECT_FLOAT_EQ(block[0], 0.25f);
    EXPECT_EQ(unheard[0]->clip()->samples().size(), 30000u);
}

TEST_F(AudioTest, DisabledOrDestroyedSourceLeavesTheMixer) {
    AudioSource* s = source(rampClip(48000));
    s->play();
    EXPECT_EQ(mixer.playingCount(), 1);
    s->gameObject().setActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(mixer.sources().empty());
    s->gameObject().setActive(true);
    EXPECT_EQ(mixer.sources().size(), 1u);
    eng.scene().destroyImmediate(&s->gameObject());
    EXPECT_TRUE(mixer.sources().empty());
    EXPECT_EQ(render(8)[0], 0.0f);
}

TEST_F(AudioTest, PlayWithoutClipAndOutOfRangePositions) {
    AudioSource* s = source(nullptr);
    s->play();
    EXPECT_FALSE(s->isPlaying());
    s->setClip(rampClip(480));
    s->setTime(5.0f);  // past the end: clamped, and play() starts over
    EXPECT_EQ(s->timeSamples(), 480);
    s->play();
    EXPECT_EQ(sampleIndex(render(1)[0]), 0);
    s->setTime(-1.0f);
    EXPECT_EQ(s->timeSamples(), 0);
    s->setScheduledEndTime(mixer.dspTime() - 1.0);  // already passed: ends at once
    EXPECT_EQ(render(1)[0], 0.0f);
    EXPECT_FALSE(s->isPlaying());
}

// A clip keeps 16-bit samples: rounded to the nearest step, full scale and beyond clipped,
// and mixed back within half a step of what was made.
TEST_F(AudioTest, ClipsKeepSixteenBitSamplesRoundedAndClipped) {
    const std::vector<float> made = {0, 0.5f, -0.25f, 1, -1, 1.5f, -7, 0.4f / 32768, 0.6f / 32768, -0.6f / 32768};
    const std::vector<std::int16_t> kept = {0, 16384, -8192, 32767, -32768, 32767, -32768, 0, 1, -1};
    EXPECT_EQ(AudioClip::toPcm16(made), kept);

    std::vector<float> sine(480);
    for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = 0.7f * std::sin(static_cast<float>(i) * 0.05f);
    AudioSource* s = source(std::make_shared<const AudioClip>("sine", sine));
    s->play();
    const std::vector<float> out = render(480);
    for (std::size_t i = 0; i < sine.size(); ++i)
        ASSERT_NEAR(out[i], sine[i], 0.5f * AudioClip::kSampleScale + 1e-7f) << i;
}

// ---- Synth ----

int zeroCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}

TEST(SynthTest, TonesHaveTheirPitch) {
    for (Synth::Wave w : {Synth::Wave::Sine, Synth::Wave::Square, Synth::Wave::Saw, Synth::Wave::Triangle}) {
        Synth s(1.0f);
        s.tone(w, 440, 0, 1, 0.5f, {0, 0, 1, 0});
        // 440 cycles in a second cross zero about twice per cycle.
        EXPECT_NEAR(zeroCrossings(s.samples(), 0, 48000), 880, 4) << static_cast<int>(w);
    }
    Synth sweep(1.0f);
    sweep.sweep(Synth::Wave::Sine, 200, 800, 0, 1, 0.5f, {0, 0, 1, 0});
    // Low at the start, high at the end.
    EXPECT_NEAR(zeroCrossings(sweep.samples(), 0, 4800), 2 * 200 * 0.1 * 1.07, 8);
    EXPECT_NEAR(zeroCrossings(sweep.samples(), 43200, 48000), 2 * 800 * 0.1 * 0.97, 12);
}

TEST(SynthTest, EnvelopeShapesTheNote) {
    SynthEnvelope env{0.1f, 0.1f, 0.5f, 0.2f};
    struct Case {
        float t;
        float level;
    };
    const Case cases[] = {{-0.1f, 0},   {0, 0},       {0.05f, 0.5f}, {0.1f, 1}, {0.15f, 0.75f},
                          {0.3f, 0.5f}, {1.0f, 0.5f}, {1.1f, 0.25f}, {1.2f, 0}, {2.0f, 0}};
    for (const Case& c : cases) EXPECT_NEAR(env.level(c.t, 1.0f), c.level, 1e-5) << c.t;
    // A note shorter than its attack releases from the level it reached.
    EXPECT_NEAR(env.level(0.05f + 0.1f, 0.05f), 0.25f, 1e-5);
}

TEST(SynthTest, LayersSumAndStayInTheClip) {
    Synth s(0.5f, 7);
    s.tone(Synth::Wave::Sine, 300, 0.1f, 0.1f, 0.3f, {0, 0, 1, 0})
        .noise(0.3f, 0.5f, 0.2f)  // runs past the end of the clip: cut there
        .tone(Synth::Wave::Square, 100, -1.0f, 0.5f, 0.1f);
    ASSERT_EQ(s.samples().size(), 24000u);
    EXPECT_EQ(s.samples()[4799 + 0], 0.0f);  // before the sine and after the early square
    float peak = 0;
    for (float v : s.samples()) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.25f);
    s.normalize(0.9f);
    peak = 0;
    for (float v : s.samples()) peak = std::max(peak, std::abs(v));
    EXPECT_NEAR(peak, 0.9f, 1e-6);

    // Same seed, same noise; another seed, other noise.
    Synth a(0.1f, 3), b(0.1f, 3), c(0.1f, 4);
    a.noise(0, 0.1f, 1);
    b.noise(0, 0.1f, 1);
    c.noise(0, 0.1f, 1);
    EXPECT_EQ(a.samples(), b.samples());
    EXPECT_NE(a.samples(), c.samples());

    auto clip = a.build("hiss");
    EXPECT_EQ(clip->name(), "hiss");
    EXPECT_NEAR(clip->length(), 0.1f, 1e-6);
    // A clip built before its synth made anything is made later to the same samples, also on
    // the clip worker; building does not make it.
    Synth d(0.1f, 3);
    d.noise(0, 0.1f, 1).tone(Synth::Wave::Sine, 440, 0.02f, 0.05f, 0.5f).normalize(0.8f);
    auto later = d.build("later");
    auto worked = d.build("worked");
    EXPECT_FALSE(later->ready());
    EXPECT_EQ(later->frames(), static_cast<std::int64_t>(d.samples().size()));
    EXPECT_EQ(later->samples(), AudioClip::toPcm16(d.samples()));
    AudioClip::prepareInBackground({worked});
    EXPECT_EQ(worked->samples(), AudioClip::toPcm16(d.samples()));
    Synth silent(0.1f);
    silent.normalize();
    EXPECT_EQ(silent.samples()[10], 0.0f);
}

}  // namespace
}  // namespace lh
