// The cyber box played as a player plays it, on the real scene: the box tapped in the menu, the
// lesson's free box, the hourly box and its two offers, the cards and their claims, the
// countdown, the clock set back and forward, a quit in the middle of an opening, and the card
// canvas's movements.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "cyberbox/CountDownCyberBox.h"
#include "cyberbox/CyberBoxCanvasController.h"
#include "cyberbox/CyberBoxController.h"
#include "game/GameFixture.h"
#include "platform/Ads.h"
#include "platform/Analytics.h"
#include "platform/Camera.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "progress/ScoreManager.h"

namespace lh {
namespace {

using State = GameManager::State;
using Type = CyberBoxController::Type;

class CyberBox : public GameFixture {
protected:
    // A player who has done the movement lesson: the lesson's box waits in the menu.
    void lessonBoxNext() { presetInts = {{"Tutorial.MovementIsComplete", 1}}; }
    // A player past the box lesson whose last box was opened `hoursAgo` hours before the start.
    void boxLessonDone(double hoursAgo, int coins = 0) {
        presetInts = {{"Tutorial.MovementIsComplete", 1},
                      {"Tutorial.CyberboxIsComplete", 1},
                      {"Settings.Coins", coins}};
        const DateTime last = startTime() - TimeSpan::fromSeconds(hoursAgo * 3600.0);
        presetStrings = {{"Settings.LastCyberBoxTime", std::to_string(last.toBinary())}};
    }

    CyberBoxController& box() { return *gm().cyberBox; }
    CyberBoxCanvasController& cards() { return *box().cyberBoxCanvasController; }
    bool boxShown() { return shown(&box()); }
    std::string countdownText() {
        return cm().countdownCanvas->getComponent<CountDownCyberBox>()->text->text();
    }

    // A finger on the box as the menu camera shows it.
    bool tapBox() {
        if (!boxShown()) return false;
        const Vec3 p = Camera::main()->worldToScreenPoint(
            box().gameObject().getComponent<Collider>()->worldBounds().center());
        tapAt(Vec2(p.x, p.y));
        return true;
    }
    // Into the box screen and on until its first card or its offer is up.
    void enterBox() {
        ASSERT_TRUE(tapBox());
        ASSERT_EQ(gm().state, State::CyberBox);
        stepSeconds(1.4f);
    }
    struct Card {
        Type type;
        int amount;
    };
    // Claims the card on show and waits for the next one (or the end of the box).
    Card claim() {
        const Card c{box().type, box().value};
        EXPECT_TRUE(press("claimButton"));
        stepSeconds(1.2f);
        return c;
    }
    std::vector<Card> claimAll() {
        std::vector<Card> out;
        for (int i = 0; i < 3 && box().cardOnShow(); ++i) out.push_back(claim());
        return out;
    }
    // The wallet and the tool cards as saved.
    struct Purse {
        int coins, diamonds, tools;
    };
    Purse purse() {
        return {saved().coins(), saved().diamonds(), saved().pliers() + saved().screwdriver() + saved().wrench()};
    }
    // The save holds `before` with each of `cards` paid in, nothing more.
    void expectPaid(const Purse& before, const std::vector<Card>& cards) {
        Purse want = before;
        for (const Card& c : cards)
            (c.type == Type::Coin ? want.coins : c.type == Type::Diamond ? want.diamonds : want.tools) += c.amount;
        const Purse now = purse();
        EXPECT_EQ(now.coins, want.coins);
        EXPECT_EQ(now.diamonds, want.diamonds);
        EXPECT_EQ(now.tools, want.tools);
    }
    int events(const std::string& name) {
        return static_cast<int>(
            std::count_if(engine().analytics().events().begin(), engine().analytics().events().end(),
                          [&](const AnalyticsService::Event& e) { return e.name == name; }));
    }
    // What is saved now, as a later start of the game finds it. The fixture starts every game
    // at the same time of day, so the saved times move back by what the start-up and the play
    // so far took: the next start comes that much later.
    void keepSaveForNextStart() {
        presetInts.clear();
        presetStrings.clear();
        const TimeSpan played = engine().clock().now() - startTime();
        for (const SettingsStore::Entry& e : engine().settings().entries()) {
            if (e.isInt) {
                presetInts.push_back({e.key, e.intValue});
            } else if (e.key == "Settings.LastCyberBoxTime") {
                const DateTime t = DateTime::fromBinary(std::stoll(e.stringValue)) - played;
                presetStrings.push_back({e.key, std::to_string(t.toBinary())});
            } else {
                presetStrings.push_back({e.key, e.stringValue});
            }
        }
    }
};

TEST_F(CyberBox, TheLessonsBoxOpensFreeWithOneOfEachToolAndTheCountdownFollows) {
    lessonBoxNext();
    startGame();
    ASSERT_TRUE(boxShown()) << "the lesson's box waits in the menu";
    EXPECT_FALSE(shown(cm().countdownCanvas));
    EXPECT_EQ(engine().scene().find("cyberBoxButton"), nullptr) << "the box itself is the way in";
    const int coins = saved().coins();

    const DateTime tapped = engine().clock().now();
    enterBox();
    EXPECT_FALSE(shown(box().openButton)) << "the lesson's box makes no offer";
    EXPECT_EQ(box().text->text(), "OPEN");
    const DateTime opened = DateTime::fromBinary(saved().lastCyberBoxTime());
    const std::vector<Card> dealt = claimAll();
    ASSERT_EQ(dealt.size(), 3u);
    const Type tools[] = {Type::Pliers, Type::Screwdriver, Type::Wrench};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dealt[i].type, tools[i]);
        EXPECT_EQ(dealt[i].amount, 1);
    }
    EXPECT_EQ(saved().pliers(), 1);
    EXPECT_EQ(saved().screwdriver(), 1);
    EXPECT_EQ(saved().wrench(), 1);
    EXPECT_EQ(saved().coins(), coins) << "free";
    EXPECT_TRUE(saved().cyberBoxTutorialIsComplete());
    EXPECT_EQ(saved().cyberBoxCards(), 0) << "nothing left under way";

    // The emptied box glows, then the menu comes back a second later without it.
    EXPECT_EQ(gm().state, State::CyberBox);
    std::vector<SkinnedMeshRenderer*> skins;
    box().gameObject().getComponentsInChildren(skins);
    ASSERT_FALSE(skins.empty());
    for (SkinnedMeshRenderer* s : skins) EXPECT_EQ(s->sharedMaterial(), box().neonMaterial);
    stepSeconds(1.0f);
    EXPECT_EQ(gm().state, State::MainMenu);
    EXPECT_FALSE(boxShown());
    ASSERT_TRUE(shown(cm().countdownCanvas));
    EXPECT_EQ(countdownText().substr(0, 4), "59:5") << countdownText();
    // Its own time is saved: the moment it opened, 0.7 s after the tap.
    EXPECT_NEAR((opened - tapped).totalSeconds(), 0.7, 0.05);
}

TEST_F(CyberBox, AnHourLaterTheBoxComesBackInTheMenuAndAVideoOpensIt) {
    lessonBoxNext();
    startGame();
    enterBox();
    claimAll();
    stepSeconds(1.5f);
    ASSERT_EQ(gm().state, State::MainMenu);
    ASSERT_FALSE(boxShown());

    // The countdown runs out while the player waits in the menu: the box shows by itself.
    engine().clock().advanceSeconds(3601);
    stepSeconds(1.2f);
    EXPECT_TRUE(boxShown());
    EXPECT_FALSE(shown(cm().countdownCanvas));
    EXPECT_EQ(box().count, 3);
    EXPECT_EQ(box().startMaterial, [&] {
        std::vector<SkinnedMeshRenderer*> skins;
        box().gameObject().getComponentsInChildren(skins);
        return skins.front()->sharedMaterial();
    }()) << "full again";

    enterBox();
    ASSERT_TRUE(shown(box().openButton)) << "an hourly box makes the offer";
    EXPECT_TRUE(shown(cm().backButton)) << "and the screen has its way out";
    const std::int64_t before = saved().lastCyberBoxTime();
    EXPECT_TRUE(press("openButton"));
    step(3);
    EXPECT_EQ(events("ShowAdsToOpenCyberBox"), 1);
    EXPECT_NE(saved().lastCyberBoxTime(), before) << "the video opened the box";
    stepSeconds(0.6f);
    const Purse wallet = purse();
    const std::vector<Card> dealt = claimAll();
    ASSERT_EQ(dealt.size(), 3u);
    expectPaid(wallet, dealt);
    stepSeconds(1.2f);
    EXPECT_EQ(gm().state, State::MainMenu);
    EXPECT_FALSE(boxShown());
}

TEST_F(CyberBox, TheCoinOfferNeedsTheWholePrice) {
    struct Case {
        int coins;
        bool interactable;
        float shade;
    } cases[] = {{499, false, 0.4f}, {500, true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins);
        SetUp();
        boxLessonDone(2, c.coins);
        startGame();
        enterBox();
        ASSERT_TRUE(shown(box().backButton));
        EXPECT_EQ(box().backButton->interactable(), c.interactable);
        EXPECT_FLOAT_EQ(box().openButtonByCoinsImage->color().r, c.shade);
        EXPECT_FLOAT_EQ(box().openButtonByCoinsText->color().g, c.shade);
        EXPECT_EQ(box().openButtonByCoinsText->text(), "500");
        EXPECT_EQ(press("backButton"), c.interactable);
        box().openByCoins();  // as a stray call would: it takes only what is there
        step();
        if (c.interactable) {
            EXPECT_EQ(saved().coins(), 0);
            EXPECT_TRUE(box().isOpening());
            EXPECT_EQ(events("PayCoinsToOpenCyberBox"), 1) << "paid once";
        } else {
            EXPECT_EQ(saved().coins(), 499);
            EXPECT_FALSE(box().isOpening());
            EXPECT_EQ(events("PayCoinsToOpenCyberBox"), 0);
        }
    }
}

TEST_F(CyberBox, AVideoThatIsNotWatchedToTheEndOpensNothing) {
    const std::pair<AdsService::Outcome, bool> cases[] = {{AdsService::Outcome::Skipped, false},
                                                          {AdsService::Outcome::Failed, false},
                                                          {AdsService::Outcome::Unavailable, true}};
    for (auto [outcome, errorWindow] : cases) {
        SCOPED_TRACE(AdsService::outcomeName(outcome));
        SetUp();
        boxLessonDone(2);
        startGame();
        enterBox();
        const std::int64_t before = saved().lastCyberBoxTime();
        engine().ads().setNextOutcome(outcome);
        EXPECT_TRUE(press("openButton"));
        stepSeconds(1.0f);
        EXPECT_FALSE(box().isOpening());
        EXPECT_EQ(saved().lastCyberBoxTime(), before);
        EXPECT_EQ(saved().cyberBoxCards(), 0);
        EXPECT_TRUE(shown(box().openButton)) << "the offer stays";
        const auto all = windows();
        ASSERT_EQ(all.size(), errorWindow ? 1u : 0u);
        if (errorWindow) {
            EXPECT_EQ(all.front()->content.title, "INTERNET ERROR");
        }
    }
}

TEST_F(CyberBox, AVideoEndingAfterThePlayerWentBackOpensNothing) {
    boxLessonDone(2);
    startGame();
    enterBox();
    const std::int64_t before = saved().lastCyberBoxTime();
    EXPECT_TRUE(press("openButton"));  // the video's end is reported a frame later
    EXPECT_TRUE(press("backBtn"));
    stepSeconds(1.5f);
    EXPECT_EQ(gm().state, State::MainMenu);
    EXPECT_FALSE(box().isOpening());
    EXPECT_FALSE(shown(box().openButton)) << "no offer in the menu";
    EXPECT_EQ(saved().lastCyberBoxTime(), before);
    EXPECT_TRUE(boxShown()) << "the unopened box waits in the menu";
}

TEST_F(CyberBox, ACardShowsItsAmountInTheSizeOfItsKind) {
    // A card on show when the game was left comes back as it was, which puts a chosen card on
    // the screen through the game's own path.
    const struct {
        Type type;
        int amount;
        const char* text;
        int fontSize;
    } cases[] = {{Type::Coin, 300, "+300", 70}, {Type::Diamond, 2, "+2", 145}, {Type::Wrench, 1, "+1", 145}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        boxLessonDone(0.5);
        presetInts.push_back({"CyberBox.Cards", 1});
        presetInts.push_back({"CyberBox.CardType", static_cast<int>(c.type)});
        presetInts.push_back({"CyberBox.CardValue", c.amount});
        startGame();
        enterBox();
        ASSERT_TRUE(box().cardOnShow());
        EXPECT_EQ(box().type, c.type);
        EXPECT_EQ(cm().cyberBoxCardValue->text(), c.text);
        EXPECT_EQ(cm().cyberBoxCardValue->fontSize, c.fontSize);
        ASSERT_TRUE(cm().cyberBoxCardImage->sprite);
        EXPECT_EQ(cm().cyberBoxCardImage->sprite->sheet, "Images/devices");
        EXPECT_EQ(cm().cyberBoxCardImage->sprite->index, static_cast<int>(c.type));
    }
}

TEST_F(CyberBox, AQuitInTheMiddleOfAnOpeningLeavesItsRemainingCards) {
    boxLessonDone(2, 500);
    startGame();
    enterBox();
    ASSERT_TRUE(press("backButton"));
    stepSeconds(0.7f);
    const Card first = claim();
    ASSERT_TRUE(box().cardOnShow());
    const Card second{box().type, box().value};
    const std::int64_t opened = saved().lastCyberBoxTime();
    const Purse wallet = purse();
    (void)first;

    // The game ends here, the second card on show; the next start finds the box ready.
    keepSaveForNextStart();
    SetUp();
    startGame();
    const std::int64_t openedBefore = saved().lastCyberBoxTime();
    EXPECT_LT(openedBefore, opened) << "the opening lies in the past of the new start";
    ASSERT_TRUE(boxShown());
    EXPECT_FALSE(shown(cm().countdownCanvas));
    enterBox();
    EXPECT_FALSE(shown(box().openButton)) << "paid for already: no offer";
    EXPECT_EQ(saved().coins(), wallet.coins);
    ASSERT_TRUE(box().cardOnShow());
    EXPECT_EQ(box().type, second.type) << "the card on show comes back, not a new draw";
    EXPECT_EQ(box().value, second.amount);
    const std::vector<Card> rest = claimAll();
    ASSERT_EQ(rest.size(), 2u) << "the two cards the opening still owed";
    expectPaid(wallet, rest);
    EXPECT_EQ(saved().lastCyberBoxTime(), openedBefore) << "the wait still counts from the first opening";
    stepSeconds(1.2f);
    EXPECT_EQ(gm().state, State::MainMenu);
    EXPECT_FALSE(boxShown());
    EXPECT_TRUE(shown(cm().countdownCanvas));
}

TEST_F(CyberBox, AnOpeningLeftForTheMenuWaitsThereWithItsRemainingCards) {
    boxLessonDone(2);
    startGame();
    enterBox();
    ASSERT_TRUE(press("openButton"));
    stepSeconds(1.3f);
    claim();
    ASSERT_TRUE(press("claimButton"));  // its exit still under way
    gm().gotoMainMenu();                // as the back key does wherever the back button shows
    stepSeconds(1.5f);
    EXPECT_EQ(gm().state, State::MainMenu);
    EXPECT_FALSE(shown(cm().cyberBoxCardImage)) << "no card over the menu";
    EXPECT_FALSE(shown(cards().claimButton));
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(box().count, 1);
    enterBox();
    EXPECT_FALSE(shown(box().openButton)) << "watched for already";
    ASSERT_TRUE(box().cardOnShow());
    EXPECT_EQ(claimAll().size(), 1u);
    EXPECT_EQ(saved().cyberBoxCards(), 0);
}

TEST_F(CyberBox, TheLessonsBoxLeftHalfWayGoesOnWithTheLessonsCards) {
    lessonBoxNext();
    startGame();
    enterBox();
    claim();  // the pliers
    keepSaveForNextStart();
    SetUp();
    startGame();
    enterBox();
    const std::vector<Card> rest = claimAll();
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].type, Type::Screwdriver);
    EXPECT_EQ(rest[1].type, Type::Wrench);
    EXPECT_EQ(saved().pliers() + saved().screwdriver() + saved().wrench(), 3);
}

TEST_F(CyberBox, AClockSetBackNeverMakesTheWaitLongerThanAnHour) {
    boxLessonDone(0.25);  // 45 minutes to go
    startGame();
    step(2);
    EXPECT_EQ(countdownText(), "45:00");
    engine().clock().advance(-TimeSpan::fromHours(3));
    stepSeconds(1.1f);
    ASSERT_TRUE(shown(cm().countdownCanvas));
    const std::string text = countdownText();
    EXPECT_TRUE(text == "59:59" || text == "60:00") << text;
    EXPECT_FALSE(boxShown());
    // An hour from the moment the clock went back, the box is there.
    engine().clock().advanceSeconds(3601);
    stepSeconds(1.1f);
    EXPECT_TRUE(boxShown());
    EXPECT_FALSE(shown(cm().countdownCanvas));
}

TEST_F(CyberBox, AClockFarForwardShowsTheBox) {
    boxLessonDone(0.25);
    startGame();
    ASSERT_FALSE(boxShown());
    engine().clock().advance(TimeSpan::fromDays(4000));
    stepSeconds(1.1f);
    EXPECT_TRUE(boxShown());
    EXPECT_EQ(countdownText(), "00:00") << "never a negative time";
}

TEST_F(CyberBox, TheCountdownReadsMinutesAndSecondsWithinTheWait) {
    const TimeSpan hour = TimeSpan::fromHours(1);
    const std::pair<TimeSpan, const char*> cases[] = {
        {TimeSpan::fromSeconds(3599.9), "59:59"},
        {TimeSpan::fromSeconds(61), "01:01"},
        {TimeSpan::fromSeconds(0.5), "00:00"},
        {TimeSpan::fromSeconds(-75), "00:00"},
        {hour, "60:00"},
        {TimeSpan::fromHours(30), "60:00"},
    };
    for (auto [remaining, want] : cases) {
        char buf[16];
        const std::size_t n = CountDownCyberBox::format(remaining, hour, buf, sizeof buf);
        EXPECT_EQ(std::string(buf, n), want) << remaining.totalSeconds();
    }
}

TEST_F(CyberBox, TheBoxIsTheMenusWayInAndOnlyTheMenus) {
    boxLessonDone(2);
    presetInts.push_back({"Tutorial.BuyTutorialIsComplete", 1});  // the play button is free
    startGame();
    // Pressed through a window over the menu, the box does nothing.
    pressKey("escape");
    ASSERT_EQ(windows().size(), 1u);
    tapBox();
    EXPECT_EQ(gm().state, State::MainMenu);
    answer("RedButton");
    stepSeconds(0.5f);
    // Nor during a run, while it rides away with the street.
    press("playButton");
    ASSERT_EQ(gm().state, State::Play);
    tapBox();
    EXPECT_EQ(gm().state, State::Play);
    // Nor in the menu a return run passes through before it begins.
    gm().restart();
    ASSERT_EQ(gm().state, State::MainMenu);
    ASSERT_TRUE(boxShown());
    tapBox();
    EXPECT_EQ(gm().state, State::MainMenu);
    stepSeconds(gm().dogPresentTime() + 0.1f);
    EXPECT_EQ(gm().state, State::Play);
}

TEST_F(CyberBox, BackFromTheOfferLeavesTheBoxReady) {
    boxLessonDone(2);
    startGame();
    enterBox();
    ASSERT_TRUE(shown(box().openButton));
    pressKey("escape");  // the phone's back key, while the back button shows
    EXPECT_EQ(gm().state, State::MainMenu);
    EXPECT_FALSE(shown(box().openButton));
    EXPECT_FALSE(shown(cm().backButton));
    EXPECT_TRUE(boxShown());
    enterBox();
    EXPECT_TRUE(press("backBtn"));
    EXPECT_EQ(gm().state, State::MainMenu);
    EXPECT_TRUE(boxShown());
}

TEST_F(CyberBox, AmountsAndIconFlightsStayWithinTheirRanges) {
    boxLessonDone(2);
    startGame();
    std::set<int> coins, diamonds, tools;
    for (int i = 0; i < 400; ++i) {
        coins.insert(box().randomValueByType(Type::Coin));
        diamonds.insert(box().randomValueByType(Type::Diamond));
        tools.insert(box().randomValueByType(Type::Screwdriver));
    }
    EXPECT_EQ(coins, (std::set<int>{100, 200, 300, 400, 500}));
    EXPECT_EQ(diamonds, (std::set<int>{1, 2}));
    EXPECT_EQ(tools, (std::set<int>{1}));

    // A coin or diamond claim sends 20 to 31 icons to its counter, all set off within half a
    // second, each gone after its one-second flight.
    const std::pair<Type, const char*> kinds[] = {{Type::Coin, "CyberBoxCoinIcon"},
                                                  {Type::Diamond, "CyberBoxDiamondIcon"}};
    for (auto [kind, icon] : kinds) {
        SCOPED_TRACE(icon);
        boxLessonDone(2);
        presetInts.push_back({"CyberBox.Cards", 1});
        presetInts.push_back({"CyberBox.CardType", static_cast<int>(kind)});
        presetInts.push_back({"CyberBox.CardValue", kind == Type::Coin ? 200 : 1});
        SetUp();
        startGame();
        enterBox();
        const std::string name = icon;
        const auto flying = [&] {
            int n = 0;
            for (GameObject* o : engine().scene().objects())
                if (o && !o->destroyRequested() && o->name() == name) ++n;
            return n;
        };
        ASSERT_TRUE(press("claimButton"));
        stepSeconds(0.55f);
        EXPECT_GE(flying(), 20);
        EXPECT_LE(flying(), 31);
        stepSeconds(1.1f);
        EXPECT_EQ(flying(), 0);
    }
}

// The card canvas on its own: entry, the two exits, the claim button between cards.
TEST_F(CyberBox, ACardComesInGrowingAndLeavesOnceWithItsCallback) {
    lessonBoxNext();
    startGame();
    CyberBoxCanvasController& c = cards();
    cm().cyberBoxCanvasObject->setActive(true);
    cm().cyberBoxCardImage->gameObject().setActive(true);
    const Vec3 entry = c.wayPoints.front()->position(), end = c.wayPoints.back()->position();

    int calls = 0;
    c.startAnimation();
    EXPECT_TRUE(shown(c.claimButton));
    EXPECT_EQ(c.card->transform().localScale(), Vec3(0));
    EXPECT_LT(glm::length(c.card->transform().position() - entry), 1e-3f);
    stepSeconds(0.65f);
    EXPECT_LT(glm::length(c.card->transform().position() - end), 1e-3f);
    EXPECT_FLOAT_EQ(c.card->transform().localScale().x, 1);

    c.finishAnimationLeft([&] { ++calls; });
    EXPECT_FALSE(shown(c.claimButton)) << "hidden at once: no second claim";
    stepSeconds(0.45f);
    EXPECT_EQ(calls, 0);
    stepSeconds(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_LT(glm::length(c.card->transform().position() - c.cardLeftPoint->position()), 1e-3f);
    EXPECT_FLOAT_EQ(cm().cyberBoxCardImage->color().a, 0);
    stepSeconds(1.0f);
    EXPECT_EQ(calls, 1) << "exactly once";

    // The next card starts afresh: opaque, at scale 0 on the first way point.
    c.startAnimation();
    EXPECT_FLOAT_EQ(cm().cyberBoxCardImage->color().a, 1);
    EXPECT_FLOAT_EQ(cm().cyberBoxCardValue->color().a, 1);
    EXPECT_EQ(c.card->transform().localScale(), Vec3(0));
    EXPECT_LT(glm::length(c.card->transform().position() - entry), 1e-3f);
    stepSeconds(0.65f);

    c.finishAnimation([&] { ++calls; });
    EXPECT_FALSE(shown(c.claimButton));
    stepSeconds(0.55f);
    EXPECT_EQ(calls, 2);
    EXPECT_LT(glm::length(c.card->transform().position() - end), 1e-3f) << "a fade stays in place";
    EXPECT_FLOAT_EQ(cm().cyberBoxCardValue->color().a, 0);
}

// The player's clock moved while the game runs, or a stored opening the game cannot use: the
// countdown always reads mm:ss within the hour and counts down as the player plays, and the box
// shows within an hour of play (at once when the last opening lies over an hour back), and opens.
struct ClockCase {
    const char* name;
    double hoursAgo;         // the last opening, before the start
    const char* storedText;  // in its place, when set: what the save holds
    double jumpSeconds;      // the clock moved this far, two frames after the start
    double leftSeconds;      // the wait the countdown must then show
};

void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << c.name;
}

class CyberBoxClock : public CyberBox, public testing::WithParamInterface<ClockCase> {};

// "mm:ss" as seconds; -1 for anything else.
int countdownSeconds(const std::string& text) {
    if (text.size() != 5 || text[2] != ':') return -1;
    for (int i : {0, 1, 3, 4})
        if (text[i] < '0' || text[i] > '9') return -1;
    const int seconds = (text[3] - '0') * 10 + (text[4] - '0');
    return seconds < 60 ? ((text[0] - '0') * 10 + (text[1] - '0')) * 60 + seconds : -1;
}

TEST_P(CyberBoxClock, TheCountdownStaysWithinTheHourAndTheBoxComesWithinAnHourOfPlay) {
    const ClockCase& c = GetParam();
    boxLessonDone(c.hoursAgo, 600);
    if (c.storedText) presetStrings = {{"Settings.LastCyberBoxTime", c.storedText}};
    startGame();
    step(2);
    engine().clock().advance(TimeSpan::fromSeconds(c.jumpSeconds));
    const DateTime moved = engine().clock().now();

    // The player waits in the menu; the clock moves on with the play, a minute or two between
    // looks and second by second once the countdown nears its end.
    double playedWhenShown = -1;
    int last = 3600;
    for (int look = 0; look < 400 && playedWhenShown < 0; ++look) {
        stepSeconds(1.0f);
        const double played = (engine().clock().now() - moved).totalSeconds();
        if (boxShown()) {
            playedWhenShown = played;
            EXPECT_FALSE(shown(cm().countdownCanvas)) << "the box takes the countdown's place";
            break;
        }
        ASSERT_TRUE(shown(cm().countdownCanvas))
            << "neither the box nor its countdown after " << played << " s";
        const std::string text = countdownText();
        const int left = countdownSeconds(text);
        ASSERT_GE(left, 0) << "'" << text << "' after " << played << " s";
        EXPECT_LE(left, 3600) << text;
        EXPECT_LE(left, last) << "the countdown only goes down: " << text << " after " << played << " s";
        EXPECT_NEAR(left, c.leftSeconds - played, 2.0) << text << " after " << played << " s";
        last = left;
        if (left > 3) engine().clock().advanceSeconds(std::min(119, left - 3));
    }
    ASSERT_GE(playedWhenShown, 0) << "no box in an hour and a half of play";
    EXPECT_NEAR(playedWhenShown, c.leftSeconds, 2.5);

    const std::int64_t stored = std::stoll(engine().settings().getString("Settings.LastCyberBoxTime"));
    EXPECT_LE(DateTime::fromBinary(stored).toUniversalTime(), engine().clock().now().toUniversalTime())
        << "the saved opening never lies ahead of the clock";

    // And it opens as any hourly box does: an offer, three cards, then the hour's countdown.
    enterBox();
    ASSERT_TRUE(shown(box().openButton));
    EXPECT_TRUE(press("openButton"));
    stepSeconds(1.4f);
    EXPECT_EQ(claimAll().size(), 3u);
    stepSeconds(1.5f);
    ASSERT_EQ(gm().state, State::MainMenu);
    ASSERT_TRUE(shown(cm().countdownCanvas));
    EXPECT_EQ(countdownText().substr(0, 3), "59:") << countdownText();
}

INSTANTIATE_TEST_SUITE_P(
    Clock, CyberBoxClock,
    testing::Values(ClockCase{"SetBackAnHour", 0.25, nullptr, -3600, 3600},
                    ClockCase{"SetBackADay", 0.25, nullptr, -86400, 3600},
                    ClockCase{"SetBackTenMinutes", 0.25, nullptr, -600, 3300},
                    ClockCase{"ForwardAYear", 0.25, nullptr, 366 * 86400.0, 0},
                    // Kept from a clock that was later set back while the game was closed.
                    ClockCase{"AStoredDateTwoDaysAhead", -48, nullptr, 0, 3600},
                    ClockCase{"AStoredDateThatIsNoDate", 0, "tomorrow", 0, 3600},
                    ClockCase{"AStoredNumberTooLargeForADate", 0, "99999999999999999999", 0, 3600},
                    ClockCase{"AStoredDateBeyondTheCalendar", 0, "4611686018427387903", 0, 3600},
                    ClockCase{"AStoredDateInYearOne", 0, "-1", 0, 0}),
    [](const testing::TestParamInfo<ClockCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lh
