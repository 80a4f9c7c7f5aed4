/*
 * Plays the game by itself, one frame at a time, through scripted swipes, clicks and window
 * answers. beforeFrame() first lets watchRun() update what is seen and recorded, then lets a
 * gesture in progress finish, and only then chooses a new one: steer() during a run, otherwise a
 * window, a hint or the current screen's own handler. A run's record opens when steering comes on
 * and stays open through a continue until finishRun() stores it, checks the save and the object
 * counts, and writes one JSON line. Problems found on the way are collected in m_faults, which
 * printSummary() writes out with the totals.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>

#include "content/GameScene.h"
#include "devices/PetShopController.h"
#include "devices/ToolBuyPanelController.h"
#include "devices/UpgradeStoreController.h"
#include "game/CanvasManager.h"
#include "game/GameManager.h"
#include "game/InfoWindow.h"
#include "game/TimeManager.h"
#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"
#include "progress/ScoreCanvasController.h"
#include "progress/ScoreManager.h"
#include "run/ObjectPooling.h"
#include "run/PoolManager.h"
#include "tutorial/TutorialManager.h"

namespace lh {

namespace {

using Json = nlohmann::ordered_json;
using Move = AutoplayPilot::Move;
using Device = PlayerSettings::Device;
using Dog = PlayerSettings::Dog;

// How often the bot takes a rewarded video when one is offered, and goes straight into the next
// run (AGAIN) rather than home.
constexpr float kContinueChance = 0.35f;
constexpr float kDoubleChance = 0.3f;
constexpr float kAchievementVideoChance = 0.3f;
constexpr float kAgainChance = 0.2f;
// Frames a person takes to find the next control on a screen that has just changed.
constexpr int kMenuPause = 12;
// The camera flies to a screen before its controls are where they look to be.
constexpr int kScreenSettle = 60;
// Outside a run nothing may stay the same this long: the bot is stuck.
constexpr long long kStuckFrames = 60LL * 120;
// Bounds the presses of one shopping visit: onStore() and onPetShop() count a step per call while
// they still have a task, so an item that never comes up ends with the back button instead of an
// endless search.
constexpr int kMaxTaskSteps = 24;

// The order is relied on by index: steer() and followHint() use 0 for left, 1 for right, 2 for
// jump, 3 for duck and 4 for shoot, and beforeFrame() uses 0 and 1 for the second half of a double
// move.
const char* const kSwipeText[5] = {"swipe left", "swipe right", "swipe up", "swipe down", "tap"};

GameObject* shownElement(Engine& e, const char* name) { return e.ui().findElement(name); }

// A control a finger can use now: shown, and interactable if it is a button.
bool usable(Engine& e, const char* name) {
    GameObject* o = shownElement(e, name);
    if (!o) return false;
    const Selectable* s = o->getComponent<Selectable>();
    return !s || s->interactable();
}

bool isShown(const GameObject* o) {
    return o && o->activeInHierarchy();
}

// When several windows are open, the last one in the scene's object order wins. One already asked
// to be destroyed is passed over, so it is not answered again.
InfoWindow* topWindow(Engine& e) {
    InfoWindow* top = nullptr;
    for (GameObject* o : e.scene().objects())
        if (o && o->activeInHierarchy() && !o->destroyRequested() && o->name() == "InfoWindow")
            if (InfoWindow* w = o->getComponent<InfoWindow>()) top = w;
    return top;
}

// A name that matches no dog gives Bulldog rather than an error, so the result is always a valid
// enum value.
Dog dogOf(const std::string& nameId) {
    for (int d = 0; d < PlayerSettings::kDogCount; ++d)
        if (nameId == PlayerSettings::dogName(static_cast<Dog>(d))) return static_cast<Dog>(d);
    return Dog::Bulldog;
}

int poolCopies() {
    int n = 0;
    for (const PoolManager::PoolPart& p : PoolManager::pools())
        if (p.pool) n += static_cast<int>(p.pool->objects().size());
    return n;
}

// The JSON type keeps insertion order, so the keys come out in the order the store lists its
// entries.
Json savedJson(Engine& e) {
    Json saved = Json::object();
    for (const SettingsStore::Entry& entry : e.settings().entries()) {
        if (entry.isInt)
            saved[entry.key] = entry.intValue;
        else
            saved[entry.key] = entry.stringValue;
    }
    return saved;
}

}  // namespace

// The options are moved into m_options first, and the random generator takes its seed from there,
// so m_options has to stay declared before m_random. The pilot starts with default moves because
// the dogs' data is loaded only in the body. If that load fails, the swipes stay unparsed, which
// is why beforeFrame() checks ready() before anything else.
Autoplay::Autoplay(AutoplayOptions options, std::ostream& out)
    : m_options(std::move(options)), m_out(out), m_pilot(DogRigContent::Moves{}), m_random(m_options.seed) {
    const std::string dir = m_options.contentDir.empty() ? defaultContentDir() : m_options.contentDir;
    std::string error;
    if (!m_dogs.load(dir + "/dogs.json", dir + "/dogs.json", error)) {
        m_error = error;
        return;
    }
    // A person learns how high and how long the dog jumps: the moves the clips are made of.
    m_pilot = AutoplayPilot(m_dogs.moves());
    for (std::size_t i = 0; i < m_swipes.size(); ++i) m_swipes[i] = Script::parse(kSwipeText[i], "autoplay").script;
}

// A slow player is slow in the menus too: with a reaction of 20 frames the pause is 20, with a
// reaction of 5 it is still 12.
int Autoplay::menuPause() const { return std::max(kMenuPause, m_options.reactionFrames); }

// --- hands -------------------------------------------------------------------------------

void Autoplay::startGesture(Engine& e, const Script& s) {
    // Any gesture counts as progress, so the stuck check in beforeFrame() measures the time since
    // the bot last managed to do something.
    m_progressFrame = m_frame;
    m_gesture.emplace(s, m_out);
    // The first frame's input goes in now: a gesture begun before a frame is seen in it.
    if (!m_gesture->beforeFrame(e)) m_gesture.reset();
}

// False means that no gesture was begun, because the control has no point to click or the script
// did not parse. Callers depend on this to count coins, a continue or a finished run only for a
// press that really started.
bool Autoplay::startClick(Engine& e, const std::string& name) {
    if (!ScriptPlayer::clickPoint(e, name)) return false;
    m_click = Script::parse("click " + name, "autoplay").script;
    if (!m_click) return false;
    startGesture(e, *m_click);
    return true;
}

bool Autoplay::startAnswer(Engine& e, const char* answer) {
    m_click = Script::parse(std::string("answer ") + answer, "autoplay").script;
    if (!m_click) return false;
    startGesture(e, *m_click);
    return true;
}

// --- the frame ---------------------------------------------------------------------------

bool Autoplay::beforeFrame(Engine& e) {
    // The result says whether the bot has more to do. Once m_stuck is set, every later call ends
    // here.
    if (!ready() || m_stuck) return false;
    ++m_frame;
    GameManager* gm = GameManager::instance();
    if (!gm) return true;  // the scene's first frame

    // m_screenFrame is the moment from which the screen handlers measure their settling time, and
    // clearing m_menuChecked makes each arrival at the menu choose a new task.
    if (gm->state != m_lastState) {
        m_lastState = gm->state;
        m_screenFrame = m_frame;
        m_progressFrame = m_frame;
        m_menuChecked = false;
    }

    // The scene between runs, at its quietest: no run's debris, no coin in flight.
    if (gm->state == GameManager::State::MainMenu)
        m_menuLeast = std::min(m_menuLeast, static_cast<int>(e.scene().objectCount()));

    // This has to come before the early returns below: a crash or a new hurdle must be seen, and
    // the run's time counted, even while a gesture is still playing.
    watchRun(e);

    // A gesture in progress has the pointer; the last run's last press is let go of too.
    if (m_gesture) {
        // True means the gesture still needs frames. When it has ended, a waiting second swipe
        // follows in the same frame; without one, the code goes on below and may pick a new action
        // at once.
        if (m_gesture->beforeFrame(e)) return true;
        m_gesture.reset();
        if (m_second != Move::None) {
            const Move second = m_second;
            // Cleared before the second swipe starts, so a double move makes two swipes and not an
            // endless row of them.
            m_second = Move::None;
            startGesture(e, *m_swipes[second == Move::Left2 ? 0 : 1]);
            return true;
        }
    }
    // Tested only after the gesture above has ended; tested earlier, it would leave the last press
    // held down.
    if (m_done) return false;
    // The pause panel (the window lost its focus, say): play on, once the panel has been read.
    if (CanvasManager* cm = CanvasManager::instance(); cm && isShown(cm->pausePanel)) {
        if (!m_pauseSeen) think(menuPause());
        m_pauseSeen = true;
        if (m_wait > 0) {
            --m_wait;
        } else {
            if (usable(e, "pausePlayBtn")) startClick(e, "pausePlayBtn");
            think(menuPause());
        }
        return true;
    }
    m_pauseSeen = false;
    // Steering comes before the wait below, so a pause left over from a menu cannot keep the dog
    // from dodging.
    if (m_inRun && m_sight.live) {
        steer(e);
        return true;
    }
    if (m_wait > 0) {
        --m_wait;
        return true;
    }
    // Reached after 7200 frames with no state change, no start or end of steering and no gesture.
    // At 60 frames a second that is the 120 s named in the message.
    if (m_frame - m_progressFrame > kStuckFrames) {
        m_stuck = true;
        m_faults.push_back(std::string("the bot is stuck on the ") + GameManager::stateName(gm->state) +
                           " screen (nothing it can do for " +
                           std::to_string(kStuckFrames / 60) + " s)");
        return false;
    }

    // A window goes before a hint, and a hint before the screen's own controls. While a window is
    // up, followHint() is not even called, so its reading time is not updated.
    if (answerWindow(e) || followHint(e)) return true;
    switch (gm->state) {
        // Steering was handled above, so the Play state here means that the dog is not being
        // steered, as on the end-of-run panel.
        case GameManager::State::Play:
            onPanel(e);
            break;
        case GameManager::State::MainMenu:
            onMenu(e);
            break;
        case GameManager::State::UpgradeStore:
            onStore(e);
            break;
        case GameManager::State::PetShop:
            onPetShop(e);
            break;
        case GameManager::State::CyberBox:
            onCyberBox(e);
            break;
        case GameManager::State::Settings:
            if (usable(e, "backBtn")) startClick(e, "backBtn");
            think(menuPause());
            break;
        case GameManager::State::Undefined:
            break;
    }
    // The last run's last press still has to be let go of.
    return !m_done || m_gesture.has_value();
}

// --- a run -------------------------------------------------------------------------------

void Autoplay::watchRun(Engine& e) {
    GameManager* gm = GameManager::instance();
    // Kept before look() overwrites it: crashCause() measures the last frame's hurdles against the
    // dog's place in this one.
    m_lastSight = m_sight;
    m_sight.look();
    const double now = e.time().timeExact();
    const bool live = m_sight.live;

    if (live != m_inRun) m_progressFrame = m_frame;
    if (live && !m_inRun) {
        // Steering has just come on: a new run, or the same one continued.
        m_inRun = true;
        m_pilot.reset();
        m_seenCount = 0;
        // The record stays open after a crash, so a continue adds to the same run. A crash, a
        // continue and a second crash give one run with two entries in crashes.
        if (!m_runOpen) {
            m_runOpen = true;
            m_run = Run{};
            m_run.number = static_cast<long long>(m_runs.size()) + 1;
            m_run.dog = gm->dogName();
            // The least count seen on the menu since the previous record was opened; if no menu
            // frame was seen, the present count stands in. The minimum is then reset so that the
            // next run gets its own.
            m_run.objects = m_menuLeast < std::numeric_limits<int>::max() ? m_menuLeast
                                                                          : static_cast<int>(e.scene().objectCount());
            m_run.pooled = poolCopies();
            m_menuLeast = std::numeric_limits<int>::max();
            m_runMoving = 0;
        }
        // The panel's choices are drawn again after each stretch of steering, while the continued
        // and doubled flags in m_run still allow each video once per run.
        m_panelDecided = false;
        m_runStart = now;
    } else if (!live && m_inRun) {
        m_inRun = false;
        // Steering went off in a run: the crash (the bot never pauses or leaves a run).
        if (gm->state == GameManager::State::Play) {
            // Each crash is added to the list, but the score is overwritten, so the run ends with
            // the score of its last crash. The coins are only held here; onPanel() credits them
            // when a button is pressed.
            m_run.crashes.push_back(crashCause());
            if (ScoreManager* sm = ScoreManager::instance) {
                m_run.score = sm->curScore;
                m_crashCoins = sm->curCoins;
            }
        }
    }
    if (m_inRun) {
        const double dt = now - m_lastGameTime;
        if (dt > 0) m_runMoving += dt;
        ++m_run.frames;
    }
    // Updated outside a run as well; otherwise the first steered frame would add all the time
    // spent in the menus to the run.
    m_lastGameTime = now;

    // What has been on the screen long enough to be noticed.
    for (int i = 0; i < m_seenCount; ++i) m_seen[static_cast<std::size_t>(i)].now = false;
    // Each hurdle is matched by its id with the frame it was first seen. With a reaction of 10
    // frames, one first seen at frame 100 is noticed from frame 110 on.
    for (int i = 0; i < m_sight.hurdleCount; ++i) {
        const std::uint64_t id = m_sight.hurdles[static_cast<std::size_t>(i)].id;
        Seen* s = nullptr;
        for (int j = 0; j < m_seenCount && !s; ++j)
            if (m_seen[static_cast<std::size_t>(j)].id == id) s = &m_seen[static_cast<std::size_t>(j)];
        if (!s && m_seenCount < static_cast<int>(m_seen.size())) {
            s = &m_seen[static_cast<std::size_t>(m_seenCount++)];
            *s = Seen{id, m_frame, false};
        }
        // Stays true when the table of seen hurdles is full: a hurdle that cannot be timed is
        // treated as noticed at once, not ignored.
        bool noticed = true;
        if (s) {
            s->now = true;
            noticed = m_frame - s->frame >= m_options.reactionFrames;
        }
        m_noticed[static_cast<std::size_t>(i)] = noticed;
    }
    // Packs the table in place. kept never passes i, so no entry is overwritten before it is read.
    // A hurdle missing from this frame is forgotten and needs the full reaction time again if it
    // returns.
    int kept = 0;
    for (int i = 0; i < m_seenCount; ++i)
        if (m_seen[static_cast<std::size_t>(i)].now) m_seen[static_cast<std::size_t>(kept++)] = m_seen[static_cast<std::size_t>(i)];
    m_seenCount = kept;
}

std::string Autoplay::crashCause() const {
    // What the dog's volume ran into: the hurdle of the frame before that was closest to it.
    const AutoplaySight& s = m_lastSight;
    if (!s.hasDog) return "unknown";
    const float dt = 1.0f / 60;
    // Also the limit: a hurdle whose summed gap is 3 or more is not blamed, and the cause stays
    // unknown.
    float best = 3;
    std::string cause = "unknown";
    for (int i = 0; i < s.hurdleCount; ++i) {
        const AutoplaySight::Hurdle& h = s.hurdles[static_cast<std::size_t>(i)];
        if (h.flying) continue;
        // Only the near edge is moved by one frame's travel, 0.5 at a speed of 30, so the span
        // covers both where the hurdle was and where it has got to.
        const float nearZ = h.nearZ - s.speed * dt, farZ = h.farZ;
        // On each axis the gap is 0 when the two spans overlap, otherwise the distance between
        // them. A dog at x 1.5 with half width 0.5 reaches 2.0, so a hurdle from 2.5 to 3.5 gives
        // a dx of 0.5.
        const float dz = std::max({0.0f, nearZ - m_sight.front, m_sight.rear - farZ});
        const float dx = std::max({0.0f, h.x0 - (m_sight.x + m_sight.halfWidth), (m_sight.x - m_sight.halfWidth) - h.x1});
        // The dog's height comes from the last sight, unlike its x and z, which come from the
        // present one.
        const float dy = std::max({0.0f, h.bottom - s.top, s.floor - h.top});
        const float d = dx + dy + dz;
        if (d < best) {
            best = d;
            cause = AutoplaySight::kindName(h.kind);
        }
    }
    return cause;
}

void Autoplay::steer(Engine& e) {
    // An open hint takes the frame even while it is being read, so the pilot makes no move of its
    // own during a lesson.
    if (followHint(e)) return;
    // The step is in game time: 1/60 s at a time scale of 1.2 is 0.02 s. Before any frame time is
    // known, 1/60 is used.
    const float step = e.time().unscaledDeltaTime() > 0 ? e.time().unscaledDeltaTime() * e.time().timeScale() : 1.0f / 60;
    // The player's timing wanders more the longer the run has gone on (a continue is a breather).
    const double now = e.time().timeExact();
    // With a reaction of 12 frames and fatigueSeconds of 120, the spread is 6 frames at the start
    // and 9 after 60 s, where tired is 1.5. The lower bound of 1 keeps a zero setting from
    // dividing by zero.
    const double tired = 1 + std::max(0.0, now - m_runStart) / std::max(1.0f, m_options.fatigueSeconds);
    const int spread = static_cast<int>(std::lround(0.5 * m_options.reactionFrames * tired));
    const Move m = m_pilot.decide(m_sight, m_noticed, now, step, 0, spread, m_random);
    // No move returns before started() is called, so the pilot is told only of moves that were
    // made. Left2 and Right2 play their first swipe here.
    switch (m) {
        case Move::None:
            return;
        case Move::Left:
        case Move::Left2:
            startGesture(e, *m_swipes[0]);
            break;
        case Move::Right:
        case Move::Right2:
            startGesture(e, *m_swipes[1]);
            break;
        case Move::Jump:
            startGesture(e, *m_swipes[2]);
            break;
        case Move::Duck:
            startGesture(e, *m_swipes[3]);
            break;
        case Move::Shoot:
            startGesture(e, *m_swipes[4]);
            break;
    }
    // The second swipe of a two-lane move is left for beforeFrame(), which starts it when the
    // first has ended.
    if (m == Move::Left2 || m == Move::Right2) m_second = m;
    m_pilot.started(m, now, step);
}

// --- windows and lessons -----------------------------------------------------------------

bool Autoplay::answerWindow(Engine& e) {
    InfoWindow* w = topWindow(e);
    if (!w) return false;
    // Answering true holds the frame, so nothing behind the window is pressed while it closes.
    if (w->closing()) return true;  // on its way out; the next one may follow
    const std::string& title = w->content.title;
    const bool two = w->content.type == InfoWindowStruct::Type::TwoButtons;
    const char* answer = two ? "red" : "ok";
    // An achievement's reward can be doubled by a video; the rate prompt is put off, the quit
    // question refused.
    if (title == "GOOD BOY" && m_options.videos && m_random.value() < kAchievementVideoChance &&
        e.ads().isReady("rewardedVideo"))
        answer = "green";
    // The result is not needed: if no answer could be started, the window is still on top after
    // the pause and is tried again.
    startAnswer(e, answer);
    think(menuPause());
    return true;
}

bool Autoplay::followHint(Engine& e) {
    TutorialManager* t = TutorialManager::instance();
    // No tutorial manager counts as no hint. A change to an empty hint is recorded too, so the
    // same hint opening again later is read afresh.
    const std::string hint = t ? t->openHint() : std::string();
    if (hint != m_hintSeen) {
        m_hintSeen = hint;
        m_hintFrame = m_frame;
    }
    if (hint.empty()) return false;
    // A hint is new on the screen: it takes the bot its reaction time to read.
    if (m_frame - m_hintFrame < std::max(m_options.reactionFrames, 1)) return true;
    const Script* swipe = nullptr;
    if (hint == "leftMove") swipe = &*m_swipes[0];
    if (hint == "rightMove") swipe = &*m_swipes[1];
    if (hint == "upMove") swipe = &*m_swipes[2];
    if (hint == "downMove") swipe = &*m_swipes[3];
    if (hint == "shootClick") swipe = &*m_swipes[4];
    if (swipe) {
        startGesture(e, *swipe);
        // The swipe was the lesson's and not the pilot's choice, so the pilot starts over from the
        // position it leads to.
        m_pilot.reset();
        m_hintFrame = m_frame;  // one answer per reading
        return true;
    }
    const char* control = nullptr;
    // The box in the street is pressed when it has a point to click, otherwise its button.
    if (hint == "cyberboxClick") control = ScriptPlayer::clickPoint(e, "CyberBox") ? "CyberBox" : "cyberBoxButton";
    if (hint == "upgradeStoreClick") control = "upgradeStoreButton";
    if (hint == "nextDeviceClick") control = "arrowRight";
    if (hint == "buyDeviceClick") control = "buyBtn";
    // A hint not known here does not hold the bot up: false lets the pilot or the screen's handler
    // go on.
    if (!control) return false;
    // A click that could not be started also restarts the reading time, so it is tried again after
    // that delay and not on every frame.
    startClick(e, control);
    m_hintFrame = m_frame;
    think(menuPause());
    return true;
}

// --- the end-of-run panel ----------------------------------------------------------------

void Autoplay::onPanel(Engine& e) {
    CanvasManager* cm = CanvasManager::instance();
    if (!cm || !cm->scoreCanvas || !isShown(&cm->scoreCanvas->gameObject())) return;
    if (e.ads().isShowing()) return;
    if (usable(e, "collectBtn")) {
        if (startClick(e, "collectBtn")) {
            // Collecting credits the coins of the crash once and the doubling video below credits
            // them once more: 40 coins with both presses count as 80.
            m_run.coins += m_crashCoins;
            m_coinsEarned += m_crashCoins;
        }
        think(menuPause());
        return;
    }
    if (!isShown(cm->homeButton)) {  // the coins are still counting in
        // Moves along with the frame for as long as the button is hidden, so the reading pause is
        // counted from the last frame without it.
        m_homeFrame = m_frame;
        return;
    }
    // The panel's way on has just appeared: a person reads it before pressing anything.
    if (m_frame - m_homeFrame < menuPause()) return;
    // Drawn once per panel. If the chances were drawn on every frame, even a small one would soon
    // come true and the bot would take nearly every video.
    if (!m_panelDecided) {
        m_panelDecided = true;
        const bool videos = m_options.videos && e.ads().isReady("rewardedVideo");
        m_panelContinue = videos && !m_run.continued && m_random.value() < kContinueChance;
        m_panelDouble = videos && !m_run.doubled && m_random.value() < kDoubleChance;
        m_panelAgain = m_random.value() < kAgainChance;
    }
    if (m_panelContinue && usable(e, "rewardedBtnToContinue")) {
        // Cleared before the press, so a video is tried once per panel whether or not the click
        // could be started.
        m_panelContinue = false;
        if (startClick(e, "rewardedBtnToContinue")) m_run.continued = true;
        think(menuPause());
        return;
    }
    if (m_panelDouble && usable(e, "rewardedBtn")) {
        m_panelDouble = false;
        if (startClick(e, "rewardedBtn")) {
            m_run.doubled = true;
            m_run.coins += m_crashCoins;
            m_coinsEarned += m_crashCoins;
        }
        think(menuPause());
        return;
    }
    const bool again = m_panelAgain && usable(e, "returnBtn");
    // The run is closed only if the press began; otherwise the panel stays and the button is tried
    // again after the pause.
    if (startClick(e, again ? "returnBtn" : "homeBtn")) finishRun(e);
    think(menuPause());
}

void Autoplay::finishRun(Engine& e) {
    // A second press on the same panel finds the record closed, so no run is stored or written
    // twice.
    if (!m_runOpen) return;
    m_runOpen = false;
    m_run.seconds = m_runMoving;
    // Only the last crash goes into the totals, one per run; the full list is in the run's own
    // line.
    const std::string cause = m_run.crashes.empty() ? "unknown" : m_run.crashes.back();
    ++m_causes[cause];
    // Stored before countObjects(), which expects this run to be in the list. Both checks come
    // before the line is built, so its fault count includes what they found.
    m_runs.push_back(m_run);
    checkSave(e, m_run.number);
    countObjects(m_run.number);
    const Run& done = m_runs.back();

    PlayerSettings* ps = PlayerSettings::instance();
    Json line = Json::object();
    line["autoplay"] = "run";
    line["run"] = m_run.number;
    line["dog"] = m_run.dog;
    line["score"] = m_run.score;
    line["coins"] = m_run.coins;
    line["crash"] = cause;
    line["crashes"] = m_run.crashes;
    line["continued"] = m_run.continued;
    line["doubled"] = m_run.doubled;
    line["seconds"] = std::round(m_run.seconds * 100) / 100;
    line["frames"] = m_run.frames;
    line["wallet"] = Json{{"coins", ps ? ps->coins() : 0}, {"diamonds", ps ? ps->diamonds() : 0}};
    line["objects"] = done.objects;
    line["pooled"] = done.pooled;
    line["faults"] = m_faults.size();
    line["saved"] = savedJson(e);
    // Written on a single line. Bytes that are not valid UTF-8 are replaced, where the default
    // handler would throw, and the flush lets a reader follow the runs as they end.
    m_out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
    // A limit of 0 or less means the bot plays on without end.
    if (m_options.runs > 0 && static_cast<long long>(m_runs.size()) >= m_options.runs) m_done = true;
}

void Autoplay::checkSave(Engine& e, long long run) {
    PlayerSettings* ps = PlayerSettings::instance();
    if (!ps) return;
    const std::string after = "after run " + std::to_string(run) + ": ";
    auto fault = [&](const std::string& what) { m_faults.push_back(after + what); };
    // The wallet, the cards and the counters are never negative.
    for (const char* key : {"Settings.Coins", "Settings.Diamonds", "Settings.Pliers", "Settings.Screwdriver",
                            "Settings.Wrench", "Settings.BestScore", "Settings.RunCount", "Settings.ReviewCount",
                            "Settings.StartAppCount", "CyberBox.Cards", "CyberBox.CardValue"}) {
        const std::int64_t v = e.settings().getInt64(key);
        if (v < 0) fault("\"" + std::string(key) + "\" is " + std::to_string(v));
    }
    // Every end-of-run panel counts one run, and the best score is at least the best run.
    m_panels += static_cast<long long>(m_run.crashes.size());
    // The starting count is worked out at the first check: a saved count of 12 after a run with
    // two panels gives 10, and later checks expect 10 plus all panels so far. The first check
    // therefore cannot fail; it only sets the base.
    if (m_firstRunCount < 0) m_firstRunCount = ps->runCount() - m_panels;
    if (ps->runCount() != m_firstRunCount + m_panels)
        fault("the saved run count is " + std::to_string(ps->runCount()) + " after " + std::to_string(m_panels) +
              " end-of-run panels from " + std::to_string(m_firstRunCount));
    if (ps->bestScore() < m_run.score)
        fault("the best score is " + std::to_string(ps->bestScore()) + " below the run's " + std::to_string(m_run.score));
    const Dog current = ps->currentDog();
    if (!ps->hasDog(current)) fault(std::string("the current dog, ") + PlayerSettings::dogName(current) + ", is not owned");
    // Every device the save says a dog wears is one it owns (a slot without its key wears none).
    const auto& dogs = m_dogs.dogs();
    // The catalogue is indexed by the enum's values, so its dogs must be in the same order. The
    // second bound covers a catalogue with fewer dogs.
    for (int d = 0; d < PlayerSettings::kDogCount && d < static_cast<int>(dogs.size()); ++d) {
        const char* dog = PlayerSettings::dogName(static_cast<Dog>(d));
        for (int slot = 0; slot < PlayerSettings::kDeviceCount; ++slot) {
            const Device dev = static_cast<Device>(slot);
            if (!e.settings().hasKey(PlayerSettings::deviceKey("Custom", dog, dev))) continue;
            const int worn = ps->device(dog, dev);
            if (worn < 0) continue;
            const int count = static_cast<int>(dogs[static_cast<std::size_t>(d)].devices[static_cast<std::size_t>(slot)].size());
            if (worn >= count || !ps->hasDevice(dog, dev, worn))
                fault(std::string("the ") + dog + " wears " + PlayerSettings::deviceName(dev) + " " + std::to_string(worn) +
                      ", which it does not own");
        }
    }
}

void Autoplay::countObjects(long long run) {
    // Two whole stretches are compared: the first kWarmUpRuns runs and the latest as many.
    if (run < 2 * kWarmUpRuns) return;
    // What stays when a run's debris has gone is the floor the count comes back to: a few
    // objects more at some moment are coin flights or a window, a floor that rises is a leak.
    const auto first = m_runs.begin(), warmEnd = first + kWarmUpRuns;
    const auto recent = m_runs.end() - kWarmUpRuns;
    auto least = [](auto from, auto to) {
        int n = from->objects;
        for (auto it = from; it != to; ++it) n = std::min(n, it->objects);
        return n;
    };
    auto mostPooled = [](auto from, auto to) {
        int n = 0;
        for (auto it = from; it != to; ++it) n = std::max(n, it->pooled);
        return n;
    };
    const int warmFloor = least(first, warmEnd), floor = least(recent, m_runs.end());
    // The flag makes this fault appear once; without it a lasting rise would be reported again
    // after every run.
    if (!m_objectsGrew && floor > warmFloor + kObjectSlack) {
        m_objectsGrew = true;
        m_faults.push_back("after run " + std::to_string(run) + ": the scene never holds fewer than " +
                           std::to_string(floor) + " objects over the last runs, " + std::to_string(warmFloor) +
                           " in the first " + std::to_string(kWarmUpRuns));
    }
    // Unlike the objects, pools are compared by their highest counts, and over all the runs since
    // the warm-up, not just the latest ones.
    const int warmPooled = mostPooled(first, warmEnd), pooled = mostPooled(warmEnd, m_runs.end());
    if (!m_poolsGrew && pooled > warmPooled + kPoolSlack) {
        m_poolsGrew = true;
        m_faults.push_back("after run " + std::to_string(run) + ": the pools hold " + std::to_string(pooled) +
                           " copies, " + std::to_string(warmPooled) + " in the first " + std::to_string(kWarmUpRuns) +
                           " runs");
    }
}

Autoplay::Counts Autoplay::counts() const {
    Counts c;
    for (std::size_t i = 0; i < m_runs.size(); ++i) {
        const Run& r = m_runs[i];
        const bool warm = i < static_cast<std::size_t>(kWarmUpRuns);
        int& least = warm ? c.warmUpLeast : c.laterLeast;
        int& most = warm ? c.warmUpMost : c.laterMost;
        int& pooled = warm ? c.warmUpPooled : c.laterPooled;
        // A negative value means no run has been counted yet. Without this test std::min would
        // keep it for good; a stretch without runs leaves it as it started.
        least = least < 0 ? r.objects : std::min(least, r.objects);
        most = std::max(most, r.objects);
        pooled = std::max(pooled, r.pooled);
    }
    return c;
}

// --- the menus ---------------------------------------------------------------------------

bool Autoplay::pickShopping(Engine& e) {
    (void)e;
    PlayerSettings* ps = PlayerSettings::instance();
    GameManager* gm = GameManager::instance();
    // Nothing is bought before the buying lesson is over, since until then the store is led by its
    // hints.
    if (!ps || !gm || !ps->buyTutorialIsComplete()) return false;
    const Dog dog = dogOf(gm->dogName());
    const auto& records = m_dogs.dogs();
    if (static_cast<std::size_t>(dog) >= records.size()) return false;
    const DogRecord& rec = records[static_cast<std::size_t>(dog)];
    // The cheapest device of the dog's catalogue that it does not own and can have now.
    int bestPrice = -1;
    for (int slot = 0; slot < PlayerSettings::kDeviceCount; ++slot)
        for (std::size_t i = 0; i < rec.devices[static_cast<std::size_t>(slot)].size(); ++i) {
            const DeviceRecord& d = rec.devices[static_cast<std::size_t>(slot)][i];
            if (ps->hasDevice(rec.nameId, static_cast<Device>(slot), static_cast<int>(i))) continue;
            if (d.price > ps->coins() || d.pliers > ps->pliers() || d.screwdriver > ps->screwdriver() ||
                d.wrench > ps->wrench())
                continue;
            // A negative price means nothing has been found yet, so a device that costs 0 can
            // still be chosen. Of equal prices the first one found stays.
            if (bestPrice < 0 || d.price < bestPrice) {
                bestPrice = d.price;
                m_taskSlot = static_cast<Device>(slot);
                m_taskIndex = static_cast<int>(i);
            }
        }
    // An affordable device goes before a new dog, so dogs are considered only when the current one
    // has nothing left that can be bought now.
    if (bestPrice >= 0) {
        m_task = Task::Device;
        return true;
    }
    // A dog the wallet covers.
    for (int d = 0; d < PlayerSettings::kDogCount && d < static_cast<int>(records.size()); ++d) {
        const DogRecord& r = records[static_cast<std::size_t>(d)];
        if (ps->hasDog(static_cast<Dog>(d))) continue;
        // Each dog is priced in coins or in diamonds. The first dog in enum order that can be paid
        // for is taken, not the cheapest.
        const int have = r.dogPriceType == PlayerSettings::MoneyType::Coins ? ps->coins() : ps->diamonds();
        if (r.dogPrice > have) continue;
        m_task = Task::Dog;
        m_taskDog = static_cast<Dog>(d);
        return true;
    }
    return false;
}

void Autoplay::onMenu(Engine& e) {
    // Not checked for null because beforeFrame() returns early when there is no manager.
    GameManager* gm = GameManager::instance();
    if (gm->returnRunWaiting()) return;  // AGAIN: the next run is about to begin by itself
    if (m_frame - m_screenFrame < menuPause()) return;
    if (m_options.runs > 0 && static_cast<long long>(m_runs.size()) >= m_options.runs) {
        m_done = true;
        return;
    }
    // The task is chosen once per visit: a box that can be clicked comes first, then whatever
    // pickShopping() finds. Later calls on the same visit keep that choice.
    if (!m_menuChecked) {
        m_menuChecked = true;
        m_task = Task::None;
        m_taskSteps = 0;
        // The cyber box stands in the street when one is ready.
        if (ScriptPlayer::clickPoint(e, "CyberBox")) {
            m_task = Task::Box;
        } else {
            pickShopping(e);
        }
    }
    const char* go = nullptr;
    switch (m_task) {
        case Task::Box:
            go = "CyberBox";
            break;
        case Task::Device:
            go = "upgradeStoreButton";
            break;
        case Task::Dog:
            go = "petShopButton";
            break;
        case Task::None:
            break;
    }
    if (go) {
        const Task t = m_task;
        // The task is put back only if the click began, because the next screen needs it. If it
        // did not, the bot goes on to the play button.
        m_task = Task::None;  // one try per visit
        if (startClick(e, go)) {
            m_task = t;
            think(kScreenSettle);
            return;
        }
    }
    if (usable(e, "playButton")) startClick(e, "playButton");
    think(menuPause());
}

void Autoplay::onStore(Engine& e) {
    if (m_frame - m_screenFrame < kScreenSettle) return;
    CanvasManager* cm = CanvasManager::instance();
    UpgradeStoreController* store = cm ? cm->upgradeStoreController : nullptr;
    TutorialManager* t = TutorialManager::instance();
    // The buy lesson leads through its hints (followHint); between them it waits.
    if (t && t->isBuyTutorial) return;
    if (cm && cm->toolBuyPanel && cm->toolBuyPanel->gameObject().activeInHierarchy()) {
        startClick(e, "toolBuyPanelCloseBtn");
        think(kScreenSettle);
        return;
    }
    // The step is counted only when there is a device to buy and a store to buy it in. After 24
    // steps the condition fails and the bot leaves.
    const bool shopping = m_task == Task::Device && store && ++m_taskSteps <= kMaxTaskSteps;
    if (shopping) {
        static const char* const kSlots[3] = {"SelectTvBtn1", "SelectTvBtn2", "SelectTvBtn3"};
        // One press per call, in a fixed order: the slot, then the arrow until the wanted device
        // is shown, then the buy button. Each press is given time to show its effect before the
        // next call compares again.
        if (store->slot() != m_taskSlot) {
            startClick(e, kSlots[static_cast<int>(m_taskSlot)]);
            think(menuPause() * 2);
            return;
        }
        if (store->previewIndex() != m_taskIndex) {
            startClick(e, "arrowRight");
            think(menuPause() * 2);
            return;
        }
        if (usable(e, "buyBtn")) {
            startClick(e, "buyBtn");
            // With the task gone, the next call falls through to the back button, whether or not
            // the purchase went through.
            m_task = Task::None;
            think(menuPause() * 2);
            return;
        }
    }
    m_task = Task::None;
    startClick(e, "backBtn");
    think(kScreenSettle);
}

void Autoplay::onPetShop(Engine& e) {
    if (m_frame - m_screenFrame < kScreenSettle) return;
    CanvasManager* cm = CanvasManager::instance();
    PetShopController* shop = cm ? cm->petShopController : nullptr;
    const bool shopping = m_task == Task::Dog && shop && ++m_taskSteps <= kMaxTaskSteps;
    if (shopping) {
        const auto shown = shop->shownDog();
        // No dog shown counts as the wrong one, and the test for it must come first, before the
        // value is read.
        if (!shown || *shown != m_taskDog) {
            startClick(e, "nextDogBtn");
            think(menuPause() * 2);
            return;
        }
        // A dog already owned is not bought again; the bot goes back to the menu instead.
        if (usable(e, "petShopBuyBtn") && !shop->owned()) {
            startClick(e, "petShopBuyBtn");
            m_task = Task::None;
            think(menuPause() * 2);
            return;
        }
    }
    m_task = Task::None;
    startClick(e, "petShopBackBtn");
    think(kScreenSettle);
}

void Autoplay::onCyberBox(Engine& e) {
    if (m_frame - m_screenFrame < menuPause()) return;
    if (usable(e, "claimButton")) {
        startClick(e, "claimButton");
        think(menuPause());
        return;
    }
    // The offer: a video, 500 coins, or back to the menu.
    if (usable(e, "openButton") && m_options.videos && e.ads().isReady("rewardedVideo")) {
        startClick(e, "openButton");
        think(kScreenSettle);
        return;
    }
    // Reached when there is nothing to claim and no video to watch, either because videos are off
    // or because none is ready. The back control may have either of two names, so both are tried.
    if (usable(e, "backButton")) {
        startClick(e, "backButton");
        think(kScreenSettle);
        return;
    }
    if (usable(e, "backBtn")) {
        startClick(e, "backBtn");
        think(kScreenSettle);
    }
}

// --- the summary -------------------------------------------------------------------------

void Autoplay::printSummary() {
    Json line = Json::object();
    line["autoplay"] = "summary";
    line["runs"] = m_runs.size();
    long long total = 0;
    int best = 0;
    double seconds = 0;
    int continues = 0, doubles = 0;
    for (const Run& r : m_runs) {
        total += r.score;
        best = std::max(best, r.score);
        seconds += r.seconds;
        continues += r.continued ? 1 : 0;
        doubles += r.doubled ? 1 : 0;
    }
    // With no runs the divisor is 1, so the means come out as 0 instead of a division by zero.
    const double n = m_runs.empty() ? 1.0 : static_cast<double>(m_runs.size());
    // Rounded to one decimal: a total of 1000 over 3 runs gives 333.3.
    line["meanScore"] = std::round(static_cast<double>(total) / n * 10) / 10;
    line["bestScore"] = best;
    line["meanSeconds"] = std::round(seconds / n * 10) / 10;
    line["coinsEarned"] = m_coinsEarned;
    Json causes = Json::object();
    for (const auto& [cause, count] : m_causes) causes[cause] = count;
    line["crashes"] = causes;
    line["continues"] = continues;
    line["doubles"] = doubles;
    line["reactionFrames"] = m_options.reactionFrames;
    // Live scene objects and pooled copies after each run: over the first runs and after them.
    const Counts c = counts();
    line["objects"] = Json{{"warmUp", Json{{"least", c.warmUpLeast}, {"most", c.warmUpMost}}},
                           {"later", Json{{"least", c.laterLeast}, {"most", c.laterMost}}}};
    line["pooled"] = Json{{"warmUp", c.warmUpPooled}, {"later", c.laterPooled}};
    line["faults"] = m_faults;
    m_out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n' << std::flush;
}

}  // namespace lh
