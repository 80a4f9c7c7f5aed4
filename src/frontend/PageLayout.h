// Where the game's canvas sits in a browser window. A window held upright (a phone, a tablet in
// portrait) is filled edge to edge, as the desktop window may take any shape; a wider one (a
// desktop browser, a phone on its side) gets the 9:16 portrait box, centred, with bars beside
// it. The drawing buffer is the box in device pixels, the ratio held at 2: a phone's third
// pixel per point would cost half again the fill for a sharpness nobody sees at arm's length.
// Plain maths; the page applies it on every resize.
#pragma once

namespace lh {

struct PageLayout {
    double left = 0, top = 0;            // the canvas's corner on the page, CSS pixels
    double cssWidth = 0, cssHeight = 0;  // its size on the page
    int bufferWidth = 1, bufferHeight = 1;

    // Widest window (width / height) that is still filled edge to edge: 3:4, a tablet upright.
    static constexpr double kFillAspect = 0.75;
    static constexpr double kBoxAspect = 9.0 / 16.0;
    static constexpr double kMaxPixelRatio = 2.0;

    static PageLayout fit(double windowWidth, double windowHeight, double devicePixelRatio);
};

}  // namespace lh
