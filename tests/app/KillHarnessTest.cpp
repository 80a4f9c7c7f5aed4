// The kill harness: the real game plays headless (a cyber box opened and its cards claimed,
// runs with their coins collected, dogs and devices bought, tool cards bought) while the harness
// kills it with SIGKILL at a random moment, start-up included. After every kill the game must
// start again on the same folder, its save must pass the integrity check, no value that a `dump`
// printed as saved may be lost, and the save must make sense: no negative wallet, owned devices
// in the catalogue, worn devices owned, the chosen dog owned, best score and run count never
// lower, nothing the game wrote in need of repair, and a box opening under way either waiting in
// the box with its cards or over, each card paid exactly once. Every life starts 4,000 s of the
// pinned clock after the one before, so the box it opened after `clock +3601` is not yet due
// again when the next life starts.
// LH_KILL_CYCLES sets the number of kills (50 here; scripts/kill_harness.sh runs 1,000).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/DateTime.h"

namespace lh {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

const char* const kDogs[] = {"Bulldog", "Dachshund", "Corgi", "Huski"};
const char* const kSlots[] = {"Helmet", "RoboLegs", "RoboHands"};
const char* const kSlotLists[] = {"helmets", "legs", "hands"};

struct Catalogue {
    struct Device {
        int price = 0, pliers = 0, screwdriver = 0, wrench = 0;
    };
    struct Dog {
        int price = 0;
        bool diamonds = false;
        std::vector<Device> slots[3];
    };
    Dog dogs[4];

    static Catalogue read() {
        std::ifstream in(std::string(LH_SOURCE_DIR) + "/data/dogs.json");
        const Json j = Json::parse(in);
        Catalogue c;
        for (int d = 0; d < 4; ++d) {
            const Json& dog = j["dogs"][d];
            c.dogs[d].price = dog["dogPrice"];
            c.dogs[d].diamonds = dog["dogPriceType"] == "Diamonds";
            for (int s = 0; s < 3; ++s)
                for (const Json& dv : dog[kSlotLists[s]])
                    c.dogs[d].slots[s].push_back(
                        {dv["price"], dv["pliers"], dv["screwdriver"], dv["wrench"]});
        }
        return c;
    }
};

struct Life {
    int status = 0;  // waitpid status
    std::vector<std::string> lines;
    std::vector<long> lineMs;  // when each line came, in ms from the start
    std::string err;
};

// Starts lanehound with `args`, kills it `killAfterMs` after its start, or after its first line
// when `afterFirstLine` (never when negative), and collects its stdout lines and stderr.
Life runGame(const std::vector<std::string>& args, int killAfterMs, bool afterFirstLine = false) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> argv;
        static std::string bin = std::string(LH_BINARY_DIR) + "/lanehound";
        argv.push_back(bin.data());
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    Life r;
    std::string outText;
    const auto start = std::chrono::steady_clock::now();
    auto sinceStart = [&] {
        return static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
    };
    bool killed = false;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        int timeout = -1;
        const bool timing = !afterFirstLine || !r.lineMs.empty();
        if (killAfterMs >= 0 && !killed && timing) {
            const long ms = sinceStart() - (afterFirstLine ? r.lineMs[0] : 0);
            if (ms >= killAfterMs) {
                kill(child, SIGKILL);
                killed = true;
            } else {
                timeout = static_cast<int>(killAfterMs - ms);
            }
        }
        if (poll(fds, 2, timeout) < 0) break;
        for (pollfd& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
            char buf[65536];
            const ssize_t n = read(p.fd, buf, sizeof buf);
            if (n <= 0) {
                close(p.fd);
                p.fd = -1;
                --open;
                continue;
            }
            (p.fd == out[0] ? outText : r.err).append(buf, static_cast<std::size_t>(n));
            if (p.fd == out[0])
                while (r.lineMs.size() <
                       static_cast<std::size_t>(std::count(outText.begin(), outText.end(), '\n')))
                    r.lineMs.push_back(sinceStart());
        }
    }
    waitpid(child, &r.status, 0);
    // Only whole lines: a kill may cut the last one.
    std::istringstream lines(outText);
    std::string line;
    while (std::getline(lines, line))
        if (!lines.eof()) r.lines.push_back(line);
    return r;
}

// The part of a life's script that opens a cyber box: its lines and dumps, and how it pays.
struct BoxPlan {
    int lines = 0;  // the script's first lines
    int dumps = 0;  // the first dumps of the life
    bool paidByCoins = false;
};

// The script of one life of the game: first the cyber box (the opening under way, or the box the
// moved clock brings back, for coins or a video) with a dump at each card, then tool cards, two
// runs with their coins collected, then a dog and a helmet when the save can pay for them (last,
// since a purchase the game refuses ends the script at its click).
std::string playScript(const Json& saved, const Catalogue& cat, int cycle, BoxPlan& box) {
    std::ostringstream s;
    s << "frames 2\nwait 1\nclock +3601\nwait 1.2\ndump\nclick CyberBox\nwait 1.5\n";
    const int underWay = saved.value("CyberBox.Cards", 0);
    box = BoxPlan{};
    box.paidByCoins = underWay == 0 && cycle % 2 == 1 && saved.value("Settings.Coins", 0) >= 500;
    if (underWay == 0)
        s << (box.paidByCoins ? "click backButton\n" : "ad finished\nclick openButton\n") << "wait 1.3\n";
    s << "dump\n";
    const int cards = underWay > 0 ? underWay : 3;
    for (int i = 0; i < cards; ++i)
        s << "click claimButton\nwait " << (i + 1 < cards ? "1.2" : "2") << "\ndump\n";
    box.dumps = cards + 2;
    const std::string boxPart = s.str();
    box.lines = static_cast<int>(std::count(boxPart.begin(), boxPart.end(), '\n'));

    s << "click upgradeStoreButton\nwait 1\nclick ToolHitbox\nwait 1\n"
         "click pliersBuyBtn\nwait 0.3\nclick screwBuyBtn\nwait 0.3\nclick wrenchBuyBtn\nwait 0.3\ndump\n"
         "click toolBuyPanelCloseBtn\nwait 1\nkey escape\nwait 1.5\n";
    for (int run = 0; run < 2; ++run)
        s << "click playButton\nwait 40\nclick collectBtn\nwait 3\ndump\nclick homeBtn\nwait 2.5\ndump\n";
    const int coins = saved.value("Settings.Coins", 0);
    const int dogs = saved.value("Shop.Dogs", 1);
    for (int d = 1; d < 4; ++d) {
        if (dogs & (1 << d)) continue;
        if (!cat.dogs[d].diamonds && coins >= cat.dogs[d].price) {
            // The shop opens on the chosen dog and pages forward round the four.
            const int from = saved.value("Custom.CurrentDog", 0);
            s << "click petShopButton\nwait 1\n";
            for (int k = 0; k < (d - from + 4) % 4; ++k) s << "click nextDogBtn\nwait 1\n";
            s << "click petShopBuyBtn\nwait 1.5\ndump\nkey escape\nwait 1.5\ndump\n";
            return s.str();
        }
        break;
    }
    // The chosen dog's next helmet, when the save holds its price and cards.
    const int current = saved.value("Custom.CurrentDog", 0);
    const int owned = saved.value(std::string("Shop.") + kDogs[current] + ".Helmet", 0);
    const auto& helmets = cat.dogs[current].slots[0];
    for (std::size_t k = 0; k < helmets.size(); ++k) {
        if (owned & (1 << k)) continue;
        const auto& h = helmets[k];
        if (coins >= h.price && saved.value("Settings.Pliers", 0) >= h.pliers &&
            saved.value("Settings.Screwdriver", 0) >= h.screwdriver &&
            saved.value("Settings.Wrench", 0) >= h.wrench) {
            // The store opens on the worn helmet (or none, before the first).
            const int worn = saved.value(std::string("Custom.") + kDogs[current] + ".Helmet", -1);
            s << "click upgradeStoreButton\nwait 1\n";
            for (int n = worn; n < static_cast<int>(k); ++n) s << "click arrowRight\nwait 0.6\n";
            s << "click buyBtn\nwait 1\ndump\nkey escape\nwait 1.5\ndump\n";
        }
        break;
    }
    return s.str();
}

// What must hold of any save the game leaves, however it ended.
std::string invariants(const Json& saved, const Catalogue& cat) {
    std::ostringstream why;
    for (const char* k : {"Settings.Coins", "Settings.Diamonds", "Settings.Pliers", "Settings.Screwdriver",
                          "Settings.Wrench", "Settings.BestScore", "Settings.RunCount"})
        if (saved.value(k, 0) < 0) why << k << " is negative; ";
    const int dogs = saved.value("Shop.Dogs", 0);
    if (!(dogs & 1)) why << "the Bulldog is not owned; ";
    const int current = saved.value("Custom.CurrentDog", 0);
    if (current < 0 || current > 3 || !(dogs & (1 << current))) why << "the chosen dog is not owned; ";
    for (int d = 0; d < 4; ++d)
        for (int s = 0; s < 3; ++s) {
            const std::string dog = kDogs[d], slot = kSlots[s];
            const unsigned mask = static_cast<unsigned>(saved.value("Shop." + dog + "." + slot, 0));
            const int worn = saved.value("Custom." + dog + "." + slot, -1);
            const std::size_t size = cat.dogs[d].slots[s].size();
            if (size < 32 && (mask >> size) != 0)
                why << dog << " owns a " << slot << " outside the catalogue; ";
            if (worn >= 0 && !(mask & (1u << worn)))
                why << dog << " wears a " << slot << " it does not own; ";
        }
    return why.str();
}

// The cyber box and the wallet as a save has them.
struct BoxView {
    std::string opened;  // the last opening's stored date: one opening's name
    int cards = 0, type = -1, value = 0;
    int wallet[5] = {};  // as the card types count: pliers, screwdriver, wrench, coins, diamonds

    static BoxView of(const Json& saved) {
        BoxView v;
        v.opened = saved.value("Settings.LastCyberBoxTime", "");
        v.cards = saved.value("CyberBox.Cards", 0);
        v.type = saved.value("CyberBox.CardType", -1);
        v.value = saved.value("CyberBox.CardValue", 0);
        const char* keys[] = {"Settings.Pliers", "Settings.Screwdriver", "Settings.Wrench", "Settings.Coins",
                              "Settings.Diamonds"};
        for (int i = 0; i < 5; ++i) v.wallet[i] = saved.value(keys[i], 0);
        return v;
    }
};

// From one look at the save to the next within a box opening (a dump after each card, or the
// start after a kill): a new opening only once the last is over, with all three cards to come;
// the card on show kept as it was until it is claimed; at most one claim, which pays exactly
// that card; nothing else taken from or added to the wallet.
std::string boxStep(const BoxView& x, const BoxView& y, bool paidByCoins) {
    std::ostringstream why;
    int paid[5] = {};
    if (y.opened != x.opened) {
        if (x.cards != 0) why << "a new box opened while " << x.cards << " cards waited in the last; ";
        if (y.cards != 3) why << "a new box holds " << y.cards << " cards; ";
        if (paidByCoins) paid[3] = -500;
    } else if (x.cards - y.cards == 1) {
        if (x.type < 0 || x.type > 4)
            why << "a card was claimed that was not on show; ";
        else
            paid[x.type] = x.value;
    } else if (x.cards == y.cards) {
        if (x.type != -1 && (y.type != x.type || y.value != x.value))
            why << "the card on show (" << x.type << ", " << x.value << ") became (" << y.type << ", "
                << y.value << "); ";
    } else {
        why << "the cards under way went from " << x.cards << " to " << y.cards << "; ";
    }
    if (y.cards > 0 && y.type != -1) {
        const bool valid = y.type <= 2 ? y.value == 1
                                       : (y.type == 3 ? y.value >= 100 && y.value <= 500 && y.value % 100 == 0
                                                      : y.type == 4 && y.value >= 1 && y.value <= 2);
        if (!valid) why << "a card the box cannot deal (" << y.type << ", " << y.value << ") is on show; ";
    }
    if (y.cards == 0 && y.type != -1) why << "a card is on show with no cards under way; ";
    for (int i = 0; i < 5; ++i)
        if (y.wallet[i] != x.wallet[i] + paid[i])
            why << "wallet " << i << " went from " << x.wallet[i] << " to " << y.wallet[i] << " where "
                << paid[i] << " was paid; ";
    return why.str();
}

// Lines of the log where the start had to repair a saved value: none of them is the game's own.
std::string repairs(const Json& state) {
    std::string out;
    for (const Json& line : state["log"]) {
        const std::string text = line.get<std::string>();
        if (text.find(" held ") != std::string::npos ||
            text.find("Settings.LastCyberBoxTime \"") != std::string::npos)
            out += text + "\n";
    }
    return out;
}

std::optional<DateTime> storedDate(const Json& saved) {
    const auto binary = DateTime::parseBinaryText(saved.value("Settings.LastCyberBoxTime", ""));
    if (!binary) return std::nullopt;
    return DateTime::fromBinary(*binary);
}

bool killedBySignal(const Life& r) {
    return WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL;
}

TEST(KillHarness, AKilledGameStartsAgainAndLosesNothingItSaved) {
    const int cycles = std::getenv("LH_KILL_CYCLES") ? std::atoi(std::getenv("LH_KILL_CYCLES")) : 50;
    const Catalogue cat = Catalogue::read();
    std::string pattern = (fs::path(testing::TempDir()) / "lh_kill_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    const std::string data = (dir / "data").string();
    const std::string script = (dir / "play.txt").string();
    std::mt19937 rng(
        static_cast<unsigned>(std::getenv("LH_KILL_SEED") ? std::atoi(std::getenv("LH_KILL_SEED")) : 16));
    // The pinned clock of each start: the lives come 4,000 s apart, past the hour the script's
    // `clock +3601` and its play take.
    const DateTime firstDay = *DateTime::parseIsoLocal("2030-01-07T12:00");
    auto startTime = [&](int n) { return firstDay + TimeSpan::fromSeconds(4000.0 * n); };
    auto checkRun = [&](int n) {
        return runGame({"--headless", "--data-dir", data, "--now", startTime(n).toIsoString(), "--frames",
                        "1", "--state-json"},
                       -1);
    };

    // A first start killed at once: the next start finds no half-made save.
    runGame({"--headless", "--data-dir", data, "--now", startTime(0).toIsoString(), "--frames", "2"}, 15);
    Life check = checkRun(0);
    ASSERT_EQ(WEXITSTATUS(check.status), 0) << check.err;
    // A player past the lessons with a wallet to spend, so that each life buys something.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((fs::path(data) / "save.db").c_str(), &db), SQLITE_OK);
        const char* sql =
            "UPDATE settings SET value = 1 WHERE key LIKE 'Tutorial.%';"
            "UPDATE settings SET value = 1 WHERE key = 'Achivments.Fashionista';"
            "UPDATE settings SET value = 3 WHERE key = 'Settings.ReviewCount';"
            "UPDATE settings SET value = 20000 WHERE key = 'Settings.Coins';"
            "UPDATE settings SET value = 100000 WHERE key = 'Settings.Diamonds';";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    check = checkRun(0);
    ASSERT_EQ(check.lines.size(), 1u) << check.err;
    Json before = Json::parse(check.lines[0])["saved"];

    int killedMidway = 0, dumpsChecked = 0, killedInBox = 0, boxesOver = 0;
    int boxMs = 300;  // how long a box opening takes to play, as the last life that saw one through took
    for (int cycle = 0; cycle < cycles; ++cycle) {
        BoxPlan box;
        std::ofstream(script) << playScript(before, cat, cycle, box);
        // Most kills land anywhere in a life; some in its first moments, where the save opens,
        // and some in its box opening (which takes a moment only), timed from the first dump and
        // spread a little past the opening's end, so that some of these lives see it through.
        std::uniform_int_distribution<int> early(0, 60), anywhere(0, 2000), inTheBox(0, boxMs * 5 / 4);
        const bool boxKill = cycle % 5 == 2 || cycle % 5 == 4;
        const int killAt = cycle % 5 == 0 ? early(rng) : (boxKill ? inTheBox(rng) : anywhere(rng));
        Life life = runGame({"--headless", "--fps", "20", "--seed", std::to_string(cycle + 1), "--data-dir",
                             data, "--now", startTime(cycle + 1).toIsoString(), "--script", script},
                            killAt, boxKill);
        const bool killed = killedBySignal(life);
        if (life.lineMs.size() >= static_cast<std::size_t>(box.dumps))
            boxMs = std::max(20, static_cast<int>(life.lineMs[box.dumps - 1] - life.lineMs[0]));
        else if (boxKill && killed)
            boxMs += boxMs / 10;  // a loaded machine plays the opening more slowly than the last life did
        if (killed) ++killedMidway;
        if (!killed) {
            // A life that ended by itself ended well (or at a click its save made impossible).
            const int rc = WEXITSTATUS(life.status);
            ASSERT_TRUE(rc == 0 || rc == 3) << "cycle " << cycle << ": exit " << rc << ": " << life.err;
            // Not in the box's part, though: each life has a box to open or one under way.
            const std::size_t at = life.err.find("play.txt:");
            if (rc == 3 && at != std::string::npos) {
                ASSERT_GT(std::atoi(life.err.c_str() + at + 9), box.lines)
                    << "cycle " << cycle << ": " << life.err;
            }
            if (std::getenv("LH_KILL_VERBOSE"))
                std::fprintf(stderr, "cycle %d ended by itself (%d) %s", cycle, rc, life.err.c_str());
        }
        Json lastDump;
        std::vector<Json> dumps;
        for (const std::string& line : life.lines) {
            Json j = Json::parse(line);
            dumps.push_back(j["saved"]);
            if (j["unsaved"].empty()) lastDump = j["saved"];
        }

        check = checkRun(cycle + 2);
        ASSERT_EQ(WEXITSTATUS(check.status), 0)
            << "cycle " << cycle << " (kill at " << killAt << " ms): " << check.err;
        ASSERT_EQ(check.lines.size(), 1u) << check.err;
        const Json state = Json::parse(check.lines[0]);
        const Json& after = state["saved"];
        for (const auto& entry : fs::directory_iterator(data))
            ASSERT_EQ(entry.path().filename().string().find("broken"), std::string::npos)
                << "cycle " << cycle << ": the save was called damaged: " << check.err;
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(
                sqlite3_open_v2((fs::path(data) / "save.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
                SQLITE_OK);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
            ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
            EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok") << "cycle " << cycle;
            sqlite3_finalize(s);
            sqlite3_close(db);
        }
        EXPECT_EQ(invariants(after, cat), "") << "cycle " << cycle;
        EXPECT_EQ(repairs(state), "") << "cycle " << cycle << ": the save the game left needed repairs";

        // The box, look by look: the start, each dump of the box's part and, when the kill
        // landed in that part, the next start.
        BoxView seen = BoxView::of(before);
        if (std::getenv("LH_KILL_VERBOSE"))
            std::fprintf(
                stderr, "cycle %d: %d cards under way, card %d on show; %zu of the box's %d dumps%s\n", cycle,
                seen.cards, seen.type, std::min(dumps.size(), static_cast<std::size_t>(box.dumps)), box.dumps,
                killed ? ", killed" : "");
        const std::size_t boxDumps = std::min(dumps.size(), static_cast<std::size_t>(box.dumps));
        for (std::size_t i = 0; i < boxDumps; ++i) {
            const BoxView next = BoxView::of(dumps[i]);
            EXPECT_EQ(boxStep(seen, next, box.paidByCoins), "") << "cycle " << cycle << ", dump " << i;
            seen = next;
        }
        if (killed && dumps.size() < static_cast<std::size_t>(box.dumps)) {
            if (!dumps.empty()) ++killedInBox;
            EXPECT_EQ(boxStep(seen, BoxView::of(after), box.paidByCoins), "")
                << "cycle " << cycle << " (killed after " << dumps.size() << " of the box's dumps)";
        }
        if (boxDumps == static_cast<std::size_t>(box.dumps)) ++boxesOver;
        // An opening under way waits in the box with its cards; else the box or its countdown shows.
        const int underWay = after.value("CyberBox.Cards", 0);
        const Json& boxState = state["cyberBox"];
        if (underWay > 0) {
            EXPECT_TRUE(boxState["shown"].get<bool>()) << "cycle " << cycle;
            EXPECT_EQ(boxState["count"], underWay) << "cycle " << cycle;
        } else {
            EXPECT_TRUE(boxState["shown"].get<bool>() || boxState["countdown"]["shown"].get<bool>())
                << "cycle " << cycle << ": " << boxState;
        }
        const std::optional<DateTime> opened = storedDate(after), openedBefore = storedDate(before);
        ASSERT_TRUE(opened) << "cycle " << cycle;
        EXPECT_LE(opened->toUniversalTime(), startTime(cycle + 2).toUniversalTime()) << "cycle " << cycle;
        if (openedBefore) {
            EXPECT_GE(opened->toUniversalTime(), openedBefore->toUniversalTime()) << "cycle " << cycle;
        }
        // Counters never go back, against the last check and against what the life printed.
        for (const Json* earlier : {&before, &lastDump}) {
            if (earlier->is_null()) continue;
            for (const char* k : {"Settings.BestScore", "Settings.RunCount", "Settings.StartAppCount"})
                EXPECT_GE(after.value(k, 0), earlier->value(k, 0)) << "cycle " << cycle << ": " << k;
            // Ownership is never lost: every dog and device once saved stays owned.
            for (const auto& [key, value] : earlier->items()) {
                if (key.rfind("Shop.", 0) == 0 && value.is_number_integer()) {
                    EXPECT_EQ(after.value(key, 0) & value.get<int>(), value.get<int>())
                        << "cycle " << cycle << ": " << key;
                }
            }
        }
        // A life that played its script to the end (its last command a dump) left exactly
        // what that dump printed.
        if (!killed && WEXITSTATUS(life.status) == 0 && !lastDump.is_null()) {
            ++dumpsChecked;
            for (const auto& [key, value] : lastDump.items()) {
                if (key != "Settings.StartAppCount") {
                    EXPECT_EQ(after.value(key, Json()), value) << "cycle " << cycle << ": " << key;
                }
            }
        }
        before = after;
    }
    EXPECT_GT(killedMidway, cycles / 2) << "most lives should be cut short by the kill";
    EXPECT_GT(killedInBox, 0) << "some kills should land in the middle of a box opening";
    EXPECT_GT(boxesOver, 0) << "some lives should see their box through";
    if (std::getenv("LH_KILL_VERBOSE"))
        std::fprintf(
            stderr,
            "\n%d kills (%d in a box opening), %d boxes seen through, %d lives checked against their "
            "last dump; the save at the end: %s\n",
            killedMidway, killedInBox, boxesOver, dumpsChecked, before.dump().c_str());
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace lh
