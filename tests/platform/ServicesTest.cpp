// App services and the local gateways: which addresses are opened, rewarded videos and their
// notifications, analytics lines, and the two-step review flow; each completing in frame step 4
// of a later frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Ads.h"
#include "platform/Analytics.h"
#include "platform/App.h"
#include "platform/Engine.h"
#include "platform/Review.h"
#include "platform/Scene.h"

namespace lh {
namespace {

// ---- App ----

TEST(AppTest, OpensOnlyWebAddresses) {
    Engine eng;
    App& app = eng.app();
    struct Case {
        const char* url;
        bool opened;
    };
    // Four rows are accepted and fourteen refused. The refused ones cover other schemes, a missing
    // host, a missing scheme and characters that could change the meaning of a log line or a
    // command line.
    const Case cases[] = {
        {"https://lanehound.example/store", true},
        {"http://lanehound.example/privacy?lang=en#top", true},
        {"HTTPS://LANEHOUND.EXAMPLE", true},
        {"https://user@host.example:8080/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://lanehound.example", false},
        {"mailto:dev@lanehound.example", false},
        {"https://", false},
        {"https:///path-without-host", false},
        {"https://:443/", false},
        {"//lanehound.example", false},
        {"lanehound.example", false},
        {"", false},
        {"https://lane hound.example", false},         // a space would split the address
        {"https://lanehound.example\n--help", false},  // and a line break the log
        {"-https://lanehound.example", false},         // would read as an option of the opener
        {" https://lanehound.example", false},
    };
    // Accepted addresses are gathered in table order because openedUrls() is compared as a whole
    // list, so a missing, doubled or reordered entry fails too.
    std::vector<std::string> expectOpened;
    int refused = 0;
    for (const Case& c : cases) {
        // The same expectation goes to openUrl() and to the static check, so the two cannot come
        // to disagree about a row.
        EXPECT_EQ(app.openUrl(c.url), c.opened) << c.url;
        EXPECT_EQ(App::isWebAddress(c.url), c.opened) << c.url;
        if (c.opened)
            expectOpened.push_back(c.url);
        else
            ++refused;
    }
    EXPECT_EQ(app.openedUrls(), expectOpened);
    int logged = 0;
    for (const std::string& line : eng.log().lines()) {
        // rfind with position 0 is a prefix test. The count must equal the fourteen refused rows,
        // so isWebAddress(), called on the same rows, must not log a refusal of its own.
        if (line.rfind("refused to open address: ", 0) == 0) ++logged;
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one log line per refusal";
    }
    EXPECT_EQ(logged, refused);
    EXPECT_NE(std::find(eng.log().lines().begin(), eng.log().lines().end(),
                        "refused to open address: file:///etc/passwd"),
              eng.log().lines().end());
    // The insert puts the 18 characters of the prefix in front of 3000 letters, giving a
    // well-formed address of 3018 characters, so its length is the only thing left to refuse. It
    // comes after the log count and so does not disturb it.
    EXPECT_FALSE(app.openUrl(std::string(3000, 'a').insert(0, "https://x.example/")));  // absurdly long
}

TEST(AppTest, QuitAndSettings) {
    Engine eng;
    App& app = eng.app();
    EXPECT_FALSE(app.quitRequested());
    // quit() returns and leaves a request to be read; it does not end the process, so the checks
    // below still run.
    app.quit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_FALSE(app.launchUrls()) << "tests and headless runs must open nothing";
    // The built-in addresses must pass the filter that openUrl() applies, or the app would refuse
    // its own pages.
    EXPECT_TRUE(App::isWebAddress(app.storePageUrl()));
    EXPECT_TRUE(App::isWebAddress(app.privacyPolicyUrl()));
    EXPECT_FALSE(app.adsGameId().empty());
    app.setStorePageUrl("https://store.example/lanehound");
    // With launchUrls() off the call still succeeds and records the address, which is what lets a
    // test see it.
    EXPECT_TRUE(app.openUrl(app.storePageUrl()));
    EXPECT_EQ(app.openedUrls().back(), "https://store.example/lanehound");
}

// ---- Rewarded videos ----

struct Recorder : AdsService::Listener {
    // One text per notification in order of arrival, so a test can compare a whole sequence at
    // once. Errors are noted without their wording.
    std::vector<std::string> notes;
    AdsService* showAgainOn = nullptr;  // shows another video from inside the finish
    void onReady(std::string_view p) override { notes.push_back("ready " + std::string(p)); }
    void onError(std::string_view) override { notes.push_back("error"); }
    void onStart(std::string_view p) override { notes.push_back("start " + std::string(p)); }
    void onFinish(std::string_view p, AdsService::ShowResult r) override {
        // The result is noted as its enum number: 0 after a failure, 1 after a skip, 2 after a
        // video watched to its end.
        notes.push_back("finish " + std::string(p) + " " + std::to_string(static_cast<int>(r)));
        if (showAgainOn) {
            AdsService* s = showAgainOn;
            // Cleared before show(), so the finish of the second video does not start a third and
            // so on without end.
            showAgainOn = nullptr;
            s->show(p);
        }
    }
};

struct AdsTest : ::testing::Test {
    Engine eng;
    // Bound to the engine declared above it. Members are built in order of declaration, so eng
    // must stay first.
    AdsService& ads = eng.ads();
    Recorder rec;
    void SetUp() override {
        ads.initialize("lanehound-local", true);
        ads.setListener(&rec);
        // This tick delivers the "ready" note that initialize() causes. Clearing it afterwards
        // lets each test begin with an empty list.
        eng.tick(1 / 60.0f);
        rec.notes.clear();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.tick(1 / 60.0f);
    }
};

TEST_F(AdsTest, OutcomesReachTheListenerOnLaterFrames) {
    struct Case {
        AdsService::Outcome outcome;
        std::vector<std::string> notes;
    };
    // A Failed video starts and then breaks off, while an Unavailable one never starts. Both still
    // end in a finish with 0, so code that waits for the finish hears one in all four cases.
    const Case cases[] = {
        {AdsService::Outcome::Finished, {"start rewardedVideo", "finish rewardedVideo 2"}},
        {AdsService::Outcome::Skipped, {"start rewardedVideo", "finish rewardedVideo 1"}},
        {AdsService::Outcome::Failed, {"start rewardedVideo", "error", "finish rewardedVideo 0"}},
        {AdsService::Outcome::Unavailable, {"error", "finish rewardedVideo 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AdsService::outcomeName(c.outcome));
        rec.notes.clear();
        ads.setNextOutcome(c.outcome);
        // isReady() already reflects the outcome set for the next video, so setNextOutcome() has
        // to come first.
        EXPECT_EQ(ads.isReady("rewardedVideo"), c.outcome != AdsService::Outcome::Unavailable);
        ads.show("rewardedVideo");
        EXPECT_TRUE(rec.notes.empty()) << "nothing is delivered inside show()";
        // Three frames are enough for the longest sequence, and comparing the whole list also
        // catches a note too many.
        frames(3);
        EXPECT_EQ(rec.notes, c.notes);
        EXPECT_FALSE(ads.isShowing());
    }
}

TEST_F(AdsTest, OneVideoAtATime) {
    ads.show("rewardedVideo");
    EXPECT_TRUE(ads.isShowing());
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    ads.show("rewardedVideo");  // a second tap while the first plays fails on its own
    frames(1);
    EXPECT_TRUE(ads.isShowing()) << "the refusal must not end the video on screen";
    frames(2);
    // Two calls give two finishes. The refused call's error and finish 0 arrive between the start
    // and the finish 2 of the running video, so a listener must not take the first finish it hears
    // for that of the video on screen.
    EXPECT_EQ(rec.notes, (std::vector<std::string>{"start rewardedVideo", "error", "finish rewardedVideo 0",
                                                   "finish rewardedVideo 2"}));
    // Counts videos that were really shown, not calls to show().
    EXPECT_EQ(ads.shownCount(), 1);
    EXPECT_TRUE(ads.isReady("rewardedVideo"));
}

TEST_F(AdsTest, ListenerMayShowAgainFromTheFinish) {
    rec.showAgainOn = &ads;
    ads.show("rewardedVideo");
    // The show() made inside onFinish must find the service free again. If the first video still
    // counted as showing, the second would be refused with an error and a finish 0, as in the test
    // above.
    frames(5);
    EXPECT_EQ(rec.notes, (std::vector<std::string>{"start rewardedVideo", "finish rewardedVideo 2",
                                                   "start rewardedVideo", "finish rewardedVideo 2"}));
}

TEST_F(AdsTest, InteractiveVideoWaitsForThePlayer) {
    ads.setInteractive(true);
    ads.show("rewardedVideo");
    // Ten frames, where a video that is not interactive is done within three: time alone must not
    // end this one.
    frames(10);
    EXPECT_EQ(rec.notes, (std::vector<std::string>{"start rewardedVideo"}));
    EXPECT_TRUE(ads.isShowing());
    EXPECT_EQ(ads.showingPlacement(), "rewardedVideo");
    // Stands for the player's choice. The listener hears of it in the next frame.
    ads.finishShowing(AdsService::ShowResult::Skipped);
    frames(1);
    EXPECT_EQ(rec.notes.back(), "finish rewardedVideo 1");
    EXPECT_FALSE(ads.isShowing());
    ads.finishShowing(AdsService::ShowResult::Finished);  // nothing showing: ignored
    frames(2);
    EXPECT_EQ(rec.notes.size(), 2u);
}

TEST(AdsServiceTest, UninitialisedOrUnsupportedServiceHasNoVideo) {
    Engine eng;
    AdsService& ads = eng.ads();
    Recorder rec;
    ads.setListener(&rec);
    EXPECT_FALSE(ads.isReady("rewardedVideo"));
    // Without initialize() a show() is still answered, with an error and a failed finish, so the
    // caller is not left waiting.
    ads.show("rewardedVideo");
    eng.tick(1 / 60.0f);
    EXPECT_EQ(rec.notes, (std::vector<std::string>{"error", "finish rewardedVideo 0"}));

    ads.setSupported(false);
    // While the service is unsupported, initialize() has no effect, and turning support on does
    // not make up for it: a second call is needed.
    ads.initialize("id", false);
    EXPECT_FALSE(ads.isInitialized());
    ads.setSupported(true);
    ads.initialize("id", false);
    rec.notes.clear();
    eng.tick(1 / 60.0f);
    // Exactly one "ready" may arrive; a second would mean that the refused initialize() had queued
    // one as well.
    EXPECT_EQ(rec.notes, (std::vector<std::string>{"ready rewardedVideo"}));
    EXPECT_EQ(ads.gameId(), "id");
    ads.setListener(nullptr);  // a detached listener hears nothing, and nothing breaks
    ads.show("rewardedVideo");
    eng.tick(1 / 60.0f);
    eng.tick(1 / 60.0f);
    // The single note is the "ready" from before the listener was detached.
    EXPECT_EQ(rec.notes.size(), 1u);
}

// The game's video manager is a scene component; destroying it must not leave the service
// calling into freed memory.
struct ManagerListener : Component, AdsService::Listener {
    // Points to a counter outside the component, because the test reads it after the component is
    // gone.
    int* finishes = nullptr;
    void onFinish(std::string_view, AdsService::ShowResult) override { ++*finishes; }
};

TEST(AdsServiceTest, DestroyedComponentListenerIsDropped) {
    Engine eng;
    AdsService& ads = eng.ads();
    ads.initialize("id", true);
    int finishes = 0;
    GameObject* obj = eng.scene().createObject("ads");
    auto* listener = obj->addComponent<ManagerListener>();
    listener->finishes = &finishes;
    ads.setListener(listener);
    ads.show("rewardedVideo");
    // The video was requested but no frame has run, so its notifications are still to come. Nobody
    // calls setListener(nullptr) here; the service has to notice the loss by itself.
    eng.scene().destroyImmediate(obj);
    for (int i = 0; i < 3; ++i) eng.tick(1 / 60.0f);
    EXPECT_EQ(finishes, 0);
    // The video runs to its end even with no listener left; otherwise the service would stay busy
    // and refuse the next one.
    EXPECT_FALSE(ads.isShowing());
}

// ---- Analytics ----

TEST(AnalyticsTest, EventsAreKeptAndAppendedAsJsonLines) {
    // mkdtemp() writes the final name into its argument, so this must be a modifiable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/lh-analytics-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    const std::string path = dir + "/analytics.jsonl";
    {
        // The temporary stream closes at the end of the statement, so the earlier line is on disk
        // before the service opens the file.
        std::ofstream(path) << "{\"event\":\"FromAnEarlierLaunch\",\"params\":{}}\n";
        AnalyticsService a;
        a.customEvent("Dropped");  // before the path is set: memory only
        ASSERT_TRUE(a.setOutputPath(path));
        a.customEvent("ShowAdsToX2");
        a.customEvent(
            "GameOver",
            {{"Dog", std::string("Huski")}, {"Coins", 3}, {"Steps", 350}, {"Helmet", -1}, {"AllDiamons", 5}});
        // Quotes, a backslash and a line break need escaping, and the byte 0xff is not valid
        // UTF-8. The event must still come out as one line that parses.
        a.customEvent("Odd \"name\"\n", {{"Text", std::string("a\\b\"c\xff")}});
        // Memory and file both end up with four entries, but not the same four: memory has
        // "Dropped", the file has the line of the earlier launch.
        ASSERT_EQ(a.events().size(), 4u);
        EXPECT_FALSE(a.events()[1].hasParams);
        EXPECT_TRUE(a.events()[2].hasParams);
        EXPECT_EQ(a.writeErrors(), 0);
    }
    std::ifstream in(path);
    std::vector<nlohmann::ordered_json> lines;
    // parse() throws on malformed text, so each line has to be a complete JSON value. ordered_json
    // keeps the keys in file order, where plain json would sort them and hide a wrong order.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["event"], "FromAnEarlierLaunch") << "appended, not overwritten";
    // An event without parameters still writes an empty object, although hasParams is false in
    // memory.
    EXPECT_EQ(lines[1].dump(), R"({"event":"ShowAdsToX2","params":{}})");
    // Keys in the order given, integers as numbers, strings as strings.
    EXPECT_EQ(
        lines[2].dump(),
        R"({"event":"GameOver","params":{"Dog":"Huski","Coins":3,"Steps":350,"Helmet":-1,"AllDiamons":5}})");
    EXPECT_EQ(lines[3]["event"], "Odd \"name\"\n");
    std::filesystem::remove_all(dir);
}

TEST(AnalyticsTest, UnwritablePathIsReportedAndEventsStillKept) {
    AnalyticsService a;
    // The missing folder is not created. The path stays empty after the failure, and events go to
    // memory alone.
    EXPECT_FALSE(a.setOutputPath("/nonexistent-dir/analytics.jsonl"));
    EXPECT_EQ(a.outputPath(), "");
    a.customEvent("BuyDog", {{"DogName", std::string("Corgi")}, {"RunCount", 7}});
    ASSERT_EQ(a.events().size(), 1u);
    EXPECT_EQ(AnalyticsService::toJson(a.events()[0]),
              R"({"event":"BuyDog","params":{"DogName":"Corgi","RunCount":7}})");
}

// ---- Review flow ----

struct ReviewTest : ::testing::Test {
    Engine eng;
    ReviewService& review = eng.review();
    std::vector<std::string> steps;

    // The caller's side of the flow: request, then launch with the ticket.
    void runFlow() {
        review.requestReviewFlow([this](int error, ReviewService::Ticket t) {
            steps.push_back("requested " + std::to_string(error));
            // A failed request ends the flow here, so the list then has one entry and nothing is
            // launched.
            if (error != ReviewService::kNoError) return;
            // Called from inside the request's completion, yet its own completion must wait for a
            // later frame.
            review.launchReviewFlow(t, [this](int e) { steps.push_back("launched " + std::to_string(e)); });
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) eng.tick(1 / 60.0f);
    }
};

TEST_F(ReviewTest, EachStepCompletesOnALaterFrame) {
    struct Case {
        ReviewService::Outcome outcome;
        std::vector<std::string> steps;
        int launches;
    };
    const Case cases[] = {
        {ReviewService::Outcome::Succeed, {"requested 0", "launched 0"}, 1},
        {ReviewService::Outcome::FailRequest, {"requested 1"}, 0},
        {ReviewService::Outcome::FailLaunch, {"requested 0", "launched 2"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        steps.clear();
        // The counter runs on through all cases, so each case compares the difference. A launch
        // that fails with 2 still counts as one; after a failed request there is none.
        int launchesBefore = review.launchCount();
        review.setOutcome(c.outcome);
        runFlow();
        EXPECT_TRUE(steps.empty());
        frames(1);
        EXPECT_EQ(steps.size(), 1u) << "the launch completes a frame after the request";
        frames(2);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(review.launchCount() - launchesBefore, c.launches);
    }
}

TEST_F(ReviewTest, TicketServesOneLaunch) {
    ReviewService::Ticket ticket;
    review.requestReviewFlow([&](int, ReviewService::Ticket t) { ticket = t; });
    frames(1);
    ASSERT_TRUE(ticket);
    std::vector<int> errors;
    // The first launch uses up the ticket. The second, with the same ticket, and the third, with
    // an empty one, both complete with kInvalidTicket, in the order of the calls.
    review.launchReviewFlow(ticket, [&](int e) { errors.push_back(e); });
    review.launchReviewFlow(ticket, [&](int e) { errors.push_back(e); });
    review.launchReviewFlow(ReviewService::Ticket{}, [&](int e) { errors.push_back(e); });
    frames(1);
    EXPECT_EQ(errors, (std::vector<int>{ReviewService::kNoError, ReviewService::kInvalidTicket,
                                        ReviewService::kInvalidTicket}));
}

TEST_F(ReviewTest, CompletionOfADestroyedOwnerIsDropped) {
    GameObject* obj = eng.scene().createObject("review");
    auto* owner = obj->addComponent<Component>();
    auto* keeper = eng.scene().createObject("kept")->addComponent<Component>();
    int calls = 0;
    review.requestReviewFlow([&](int, ReviewService::Ticket) { ++calls; }, owner);
    // Adding 10 instead of 1 makes the sum tell who was called: 1 is the destroyed owner alone, 10
    // the kept one alone, 11 both.
    review.requestReviewFlow([&](int, ReviewService::Ticket) { calls += 10; }, keeper);
    // No frame has run yet, so both requests are pending when the first owner goes.
    eng.scene().destroyImmediate(obj);
    frames(2);
    EXPECT_EQ(calls, 10);
}

TEST_F(ReviewTest, TwoFlowsRunIndependently) {
    runFlow();
    runFlow();
    frames(3);
    // Both requests complete before either launch. A service with room for just one pending step
    // would lose the first flow.
    EXPECT_EQ(steps, (std::vector<std::string>{"requested 0", "requested 0", "launched 0", "launched 0"}));
}

}  // namespace
}  // namespace lh
