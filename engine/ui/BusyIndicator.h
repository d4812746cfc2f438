#pragma once
namespace carrot {

// The platform's busy wheel. It belongs to the process, not to a scene: a loading scene starts it and
// the scene it loads stops it. While it runs it spins over every canvas, in the middle of the screen
// or where a BusyIndicatorView puts it.
class BusyIndicator {
public:
    enum class Style { Large, Small, InverseLarge, InverseSmall };  // inverse: dark, for light backgrounds

    static void setStyle(Style s);
    static Style style();
    static void start();
    static void stop();
    static bool isRunning();

    // The wheel's side in reference pixels and its colour, by style.
    static float sizeFor(Style s);
    static bool isInverse(Style s) { return s == Style::InverseLarge || s == Style::InverseSmall; }
};

}  // namespace carrot
