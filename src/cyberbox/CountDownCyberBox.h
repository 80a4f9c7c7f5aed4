// The countdown to the next cyber box, on the countdown canvas: refreshed once a period of game
// time while the canvas is active, it shows the time left as "mm:ss", brings the box back when
// the time is up and then hides itself. Lifecycle: awake() reads the last opening from the
// save; update() refreshes.
#pragma once

#include <cstddef>

#include "platform/Component.h"
#include "platform/DateTime.h"

namespace lh {

class Text;

class CountDownCyberBox : public Component {
public:
    Text* text = nullptr;       // the countdown
    DateTime lastCyberBoxTime;  // the last opening; set by the box when it opens
    float nextActionTime = 0;   // game seconds of the next refresh
    float period = 1;           // seconds between refreshes

    // The time left as the label shows it: minutes and seconds, two digits each. The span is
    // held between 0 and `wait`, so a clock set back or far forward never shows more than the
    // whole wait, a negative time or a mangled one; a whole hour reads 60:00. Writes into
    // `out` (at least 8 characters) and returns the length.
    static std::size_t format(TimeSpan remaining, TimeSpan wait, char* out, std::size_t size);

protected:
    void awake() override;
    void update() override;
};

}  // namespace lh
