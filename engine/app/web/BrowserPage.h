#pragma once
#include <memory>

namespace carrot {

class App;
class WindowedRunner;

// The game in a web page: the page's storage and tabs behind the data folder, and the browser's
// animation frames driving the window runner's frame. The page's script (app/web/) does its side:
// it mounts the data folder from the browser's storage before the program starts, holds the tab lock,
// and writes the folder back when told.
class BrowserPage {
public:
    // Before the app is made: the data folder is in memory only when another tab holds it, and each
    // file written there is written back to the browser's storage.
    static void connect();
    // Hands the app and its window to the browser's loop, which runs a frame at each animation frame
    // until the run ends (then the page is told its exit status), and one more at once when the page says
    // it is hidden, so that the run pauses and its data is stored before the browser stops the frames.
    static void run(std::unique_ptr<App> app, std::unique_ptr<WindowedRunner> window);
};

}  // namespace carrot
