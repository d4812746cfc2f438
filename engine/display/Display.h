#pragma once

namespace carrot {

// The physical screen: its size in pixels, its density and the part of it that a notch, a rounded corner
// or a system bar leaves free. Set by the app from the platform or the command line; a headless screen
// is 540×960 at 160 dpi and wholly safe unless told otherwise.
class Display {
public:
    static constexpr float kUnknownDpi = 160.0f;
    // The smallest side a touch target may have on any screen.
    static constexpr float kTouchTargetMillimetres = 9.0f;

    struct Insets {
        float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;  // pixels cut off each edge
    };

    // The screen's size in pixels, as the platform last reported it. A window's change of size comes in
    // with the inputs (Input::screenResized), so that a recording replays it in its place.
    static int width();
    static int height();
    static void setSize(int width, int height);
    static float dpi();
    // A density that is not a positive number reads as unknown.
    static void setDpi(float dpi);
    static Insets insets();
    static void setInsets(const Insets& in);
    // Whether the screen is to stay on though nobody touches it (a run that goes by itself); the
    // platform keeps it on where it can.
    static bool keepAwake();
    static void setKeepAwake(bool on);
    // Back to 160 dpi, no insets, and the screen left to sleep; the size stays as the platform said.
    static void reset();

    // The side of the smallest touch target at this density, in pixels.
    static float touchTargetPixels();
};

}  // namespace carrot
