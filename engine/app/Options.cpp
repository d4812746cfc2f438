#include "engine/app/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Number.h"

namespace carrot {

std::string usage() {
    return "usage: carrot-lane [--headless] [--seed N] [--seconds S] [--fps N] [--script FILE] [--autoplay]\n"
           "                   [--ads SPEC] [--data-dir DIR] [--content DIR] [--dump FILE] [--record FILE]\n"
           "                   [--replay FILE] [--screenshot FILE --at T] [--size WxH] [--safe-area L,T,R,B]\n"
           "                   [--dpi N] [--render-scale S] [--games-server URL] [--version]\n"
           "  --headless      run with no window and no sound (the test harness)\n"
           "  --seed N        random seed (default: from the clock)\n"
           "  --seconds S     game time to run (headless default 10, at most 604800: a week; the window runs\n"
           "                  until closed unless told)\n"
           "  --fps N         frames per second of game time (default 60); in a window, each frame is 1/N s\n"
           "                  of game time however long it really took (a window otherwise plays in real time)\n"
           "  --script FILE   timed inputs, one JSON object a line\n"
           "  --autoplay      the built-in player\n"
           "  --ads SPEC      sandbox ad networks, e.g. fill=0.5,latency=0.3,reward=finish,autoclose=2\n"
           "                  (reward=finish|skip|fail, autoclose=off, signin=ok|fail, video.fill=0 for one network)\n"
           "  --data-dir DIR  where the preference store and sandbox data live\n"
           "  --content DIR   the content folder to load (default: found beside the program)\n"
           "  --dump FILE     write the final state as JSON\n"
           "  --record FILE   write the seed and every input with its frame (in a window, every frame's length)\n"
           "  --replay FILE   play a recording back: its seed, frame rate, frame lengths, ads, length and inputs\n"
           "  --screenshot FILE --at T   headless: draw the frame at game time T offscreen and write it as PNG\n"
           "                  (the run lasts until T unless --seconds says longer)\n"
           "  --size WxH      the headless screen in pixels (default 540x960)\n"
           "  --safe-area L,T,R,B  pixels a notch or system bar takes off the left, top, right and bottom\n"
           "                  edges; buttons and labels stay clear of them (default 0,0,0,0)\n"
           "  --dpi N         the screen's density in dots per inch, which sizes touch targets (default: the\n"
           "                  display's, 160 when unknown or headless)\n"
           "  --render-scale S  in a window, draw the 3D view at S (0.5 to 1) of the window's size a side, or\n"
           "                  auto (the default): smaller while frames come slower than the display's rate\n"
           "  --games-server URL  the games server (carrot-board) to sign in to and post runs to, instead of\n"
           "                  the sandbox's games service; the run is recorded (--record, else in the data folder)\n"
           "  --version       say which build this is (native or wasm, and its id), as a recording names it\n";
}

// NaN and infinity are refused along with negative and overlong times. On success error keeps
// whatever it held.
bool checkSeconds(double s, std::string& error) {
    if (std::isfinite(s) && s >= 0 && s <= kMaxSeconds) return true;
    error = "--seconds needs a number of seconds from 0 to " + std::to_string(static_cast<long>(kMaxSeconds));
    return false;
}

// Works in whole frames, as the run does. At 60 frames per second a run of 2 s has 120 frames, and
// half a frame (about 0.0083 s) is allowed past its end: --at 2.005 passes and --at 2.01 throws. A
// length that rounds to no frames throws whatever the time is.
void checkScreenshotTime(const AppOptions& o) {
    const long frames = std::lround(o.seconds * o.fps);
    // The picture is the first frame that ends within half a frame of the time.
    if (frames >= 1 && static_cast<double>(frames) / o.fps + 0.5 / o.fps >= o.screenshotAt) return;
    // "%g" drops trailing zeros, so the message says 2.5 where std::to_string would say 2.500000.
    char at[32], length[32];
    std::snprintf(at, sizeof at, "%g", o.screenshotAt);
    std::snprintf(length, sizeof length, "%g", static_cast<double>(frames) / o.fps);
    throw ArgumentError(std::string("--at ") + at + " is past the end of the " +
                        (o.replayed ? "replay" : "run") + " (" + length + " s, " + std::to_string(frames) + " frames)");
}

bool safeAreaFits(const std::array<int, 4>& edges, int width, int height) {
    const auto [left, top, right, bottom] = edges;
    return int64_t{left} + right < width && int64_t{top} + bottom < height;
}

bool parseOptions(const std::vector<std::string>& args, AppOptions& o, std::string& error) {
    bool atSeen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0 || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            uint64_t n = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
                error = "--seed needs a whole number, not '" + v + "'";
                return false;
            }
            o.seed = n;
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            double s = 0;
            if (!parseNumber(v, s) || !checkSeconds(s, error)) {
                error = "--seconds needs a number of seconds from 0 to " +
                        std::to_string(static_cast<long>(kMaxSeconds)) + ", not '" + v + "'";
                return false;
            }
            o.seconds = s;
            o.secondsGiven = true;
        } else if (a == "--fps") {
            if (!value(v)) return false;
            int n = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size() || n < 1 || n > 1000) {
                error = "--fps needs a whole number from 1 to 1000, not '" + v + "'";
                return false;
            }
            o.fps = n;
            o.fpsGiven = true;
        } else if (a == "--render-scale") {
            if (!value(v)) return false;
            char* end = nullptr;
            const float f = v == "auto" ? 0.0f : std::strtof(v.c_str(), &end);
            if (v != "auto" && (v.empty() || end != v.c_str() + v.size() || !(f >= 0.5f && f <= 1.0f))) {
                error = "--render-scale needs auto or a share of the window's size from 0.5 to 1, not '" + v + "'";
                return false;
            }
            o.renderScale = f;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--ads") {
            if (!value(o.ads)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--content") {
            if (!value(o.content)) return false;
        } else if (a == "--dump") {
            if (!value(o.dump)) return false;
        } else if (a == "--games-server") {
            if (!value(o.gamesServer)) return false;
            if (o.gamesServer.rfind("http://", 0) != 0 && o.gamesServer.rfind("https://", 0) != 0) {
                error = "--games-server needs an http:// or https:// address";
                return false;
            }
        } else if (a == "--record") {
            if (!value(o.record)) return false;
        } else if (a == "--replay") {
            if (!value(o.replay)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--at") {
            if (!value(v)) return false;
            double t = 0;
            // The run lasts until T: a time without end (or not a number) would never finish.
            if (!parseNumber(v, t) || !std::isfinite(t) || t < 0 || t > kMaxSeconds) {
                error = "--at needs a game time in seconds from 0 to 604800, not '" + v + "'";
                return false;
            }
            o.screenshotAt = t;
            atSeen = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            size_t x = v.find('x');
            auto rw = std::from_chars(v.data(), v.data() + (x == std::string::npos ? v.size() : x), w);
            auto rh = x == std::string::npos ? rw : std::from_chars(v.data() + x + 1, v.data() + v.size(), h);
            if (x == std::string::npos || rw.ec != std::errc() || rw.ptr != v.data() + x || rh.ec != std::errc() ||
                rh.ptr != v.data() + v.size() || w < 16 || h < 16 || w > 8192 || h > 8192) {
                error = "--size needs WIDTHxHEIGHT in pixels from 16 to 8192, not '" + v + "'";
                return false;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--safe-area") {
            if (!value(v)) return false;
            int edges[4] = {0, 0, 0, 0};
            const char* p = v.data();
            const char* end = v.data() + v.size();
            bool ok = true;
            for (int k = 0; k < 4 && ok; ++k) {
                auto r = std::from_chars(p, end, edges[k]);
                ok = r.ec == std::errc() && edges[k] >= 0 && edges[k] <= 8192 && (k < 3 ? r.ptr < end && *r.ptr == ',' : r.ptr == end);
                p = r.ptr + 1;
            }
            if (!ok) {
                error = "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in pixels from 0 to 8192, not '" + v + "'";
                return false;
            }
            o.safeArea = {edges[0], edges[1], edges[2], edges[3]};
        } else if (a == "--dpi") {
            if (!value(v)) return false;
            double d = 0;
            if (!parseNumber(v, d) || !std::isfinite(d) || d < 50 || d > 2000) {
                error = "--dpi needs dots per inch from 50 to 2000, not '" + v + "'";
                return false;
            }
            o.dpi = static_cast<float>(d);
        } else {
            error = "unknown argument '" + a + "'";
            return false;
        }
    }
    if (!safeAreaFits(o.safeArea, o.width, o.height)) {
        error = "--safe-area leaves no screen: left + right must be less than the width (" + std::to_string(o.width) +
                ") and top + bottom less than the height (" + std::to_string(o.height) + ")";
        return false;
    }
    if (o.screenshot.empty() != !atSeen) {
        error = "--screenshot and --at go together";
        return false;
    }
    if (!o.screenshot.empty()) {
        if (!o.headless) {
            error = "--screenshot draws headless: add --headless";
            return false;
        }
        // A time below one frame is the first frame's.
        if (!o.secondsGiven) o.seconds = std::max(o.screenshotAt, 1.0 / o.fps);
        // A replay's length is its recording's, checked once it is read.
        if (o.replay.empty() && o.seconds < o.screenshotAt) {
            error = "--at is past the end of the run (--seconds)";
            return false;
        }
    }
    return true;
}

}  // namespace carrot
