#include "cyberbox/CountDownCyberBox.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "cyberbox/CyberBoxController.h"
#include "game/GameManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "progress/PlayerSettings.h"

namespace lh {

std::size_t CountDownCyberBox::format(TimeSpan remaining, TimeSpan wait, char* out, std::size_t size) {
    const std::int64_t ticks =
        std::clamp<std::int64_t>(remaining.ticks(), 0, std::max<std::int64_t>(wait.ticks(), 0));
    // Whole minutes rather than the minutes of the hour: under an hour they are the same, and
    // the one whole hour a clock set back can leave reads 60:00 instead of 00:00.
    const long long minutes = ticks / TimeSpan::kTicksPerMinute;
    const int seconds = TimeSpan(ticks).seconds();
    const int n = std::snprintf(out, size, "%02lld:%02d", minutes, seconds);
    return n < 0 ? 0 : std::min(static_cast<std::size_t>(n), size - 1);
}

void CountDownCyberBox::awake() {
    if (PlayerSettings* ps = PlayerSettings::instance())
        lastCyberBoxTime = DateTime::fromBinary(ps->lastCyberBoxTime());
}

void CountDownCyberBox::update() {
    // One period per refresh: after a stretch with the canvas hidden the refreshes run on
    // consecutive frames until they have caught up with game time.
    if (!(engine().time().time() > nextActionTime)) return;
    nextActionTime += period;

    GameManager* gm = GameManager::instance();
    PlayerSettings* ps = PlayerSettings::instance();
    if (!gm || !ps) return;
    const DateTime now = engine().clock().now();
    if (now < lastCyberBoxTime) {
        // The clock was set back past the last opening: reading the save moves that opening to
        // now (and logs it), so the wait is never longer than one period and the save agrees
        // with what the countdown shows.
        lastCyberBoxTime = DateTime::fromBinary(ps->lastCyberBoxTime());
        if (now < lastCyberBoxTime) lastCyberBoxTime = now;
    }
    const TimeSpan wait = TimeSpan::fromSeconds(gm->cyberBoxOpenSeconds);
    const TimeSpan remaining = wait - (now - lastCyberBoxTime);
    if (text) {
        char buf[24];
        const std::size_t n = format(remaining, wait, buf, sizeof buf);
        text->setText(std::string_view(buf, n));
    }
    const bool lessonDone = ps->cyberBoxTutorialIsComplete();
    // Time up at the very tick counts too: otherwise neither the box nor the countdown shows.
    if (remaining.ticks() <= 0 && lessonDone && gm->cyberBox) gm->cyberBox->resetCyberBox();
    if (!(remaining.ticks() > 0 && lessonDone)) gameObject().setActive(false);
}

}  // namespace lh
