#include "engine/app/Recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/BoundedFile.h"
#include "engine/core/Excerpt.h"
#include "engine/core/JsonError.h"
#include "engine/core/Log.h"

namespace carrot {
namespace {

using nlohmann::json;

// Whether v is a whole number from lo to hi (0 <= lo), read as itself: 2^32 + 60 is no 60.
bool wholeIn(const json& v, uint64_t lo, uint64_t hi) {
    // The JSON library keeps a whole number without a minus sign as unsigned, so -1 and 60.0 both
    // fail the first test, and the value is compared in 64 bits before anyone narrows it.
    return v.is_number_unsigned() && v.get<uint64_t>() >= lo && v.get<uint64_t>() <= hi;
}

// A screen as a recording holds it: [width, height], each as --size allows.
bool isScreen(const json& v) { return v.is_array() && v.size() == 2 && wholeIn(v[0], 16, 8192) && wholeIn(v[1], 16, 8192); }

// Null means that the kind is no pointer input; entryLine uses this to choose its branch.
const char* pointerPhase(InputEvent::Kind k) {
    switch (k) {
    case InputEvent::Kind::PointerDown: return "down";
    case InputEvent::Kind::PointerMove: return "move";
    case InputEvent::Kind::PointerUp: return "up";
    default: return nullptr;
    }
}

const char* keyName(Key k) { return k == Key::Space ? "space" : "escape"; }

// Used both ways: entryLine writes these names and parseEntry compares against them, so the
// spelling stays in one place.
const char* swipeName(SwipeKey k) {
    switch (k) {
    case SwipeKey::Up: return "up";
    case SwipeKey::Down: return "down";
    case SwipeKey::Left: return "left";
    case SwipeKey::Right: return "right";
    case SwipeKey::None: break;
    }
    return "none";
}

// No run is longer than a week at the highest frame rate.
constexpr uint64_t kMaxFrame = static_cast<uint64_t>(kMaxSeconds) * 1000;

// One entry line into an entry; the reason when it is not one.
std::string parseEntry(const json& j, Recording::Entry& e) {
    if (!j.contains("frame") || !wholeIn(j["frame"], 0, kMaxFrame)) return "needs \"frame\", a whole number";
    e.frame = j["frame"].get<long>();
    auto text = [&](const char* key) { return j.contains(key) && j[key].is_string(); };
    auto number = [&](const char* key) { return j.contains(key) && j[key].is_number(); };
    if (text("click")) {
        e.click = j["click"];
        return {};
    }
    for (const char* kind : {"given", "mark"}) {
        if (!text(kind)) continue;
        if (j[kind].get<std::string>().empty() || j[kind].get<std::string>().size() > 32)
            return std::string("a ") + kind + "'s name has 1 to 32 characters";
        if (!j.contains("value") || !j["value"].is_object()) return std::string("a ") + kind + " needs \"value\", an object";
        e.given = j[kind];
        e.value = j["value"].dump();
        e.mark = kind == std::string("mark");
        return {};
    }
    InputEvent in;
    if (text("pointer")) {
        const std::string phase = j["pointer"];
        if (phase == "down") in.kind = InputEvent::Kind::PointerDown;
        else if (phase == "move") in.kind = InputEvent::Kind::PointerMove;
        else if (phase == "up") in.kind = InputEvent::Kind::PointerUp;
        else return "a pointer input is down, move or up";
        if (!number("x") || !number("y")) return "a pointer input needs \"x\" and \"y\"";
        in.x = j["x"].get<float>();
        in.y = j["y"].get<float>();
    } else if (text("key")) {
        const std::string key = j["key"], phase = text("phase") ? j["phase"].get<std::string>() : "";
        if (key != "space" && key != "escape") return "a key is space or escape";
        if (phase != "down" && phase != "up") return "a key input needs \"phase\", down or up";
        in.key = key == "space" ? Key::Space : Key::Escape;
        in.kind = phase == "down" ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    } else if (text("focus")) {
        const std::string f = j["focus"];
        if (f != "lost" && f != "gained") return "a focus input is lost or gained";
        in.kind = InputEvent::Kind::Focus;
        in.focused = f == "gained";
    } else if (text("swipe")) {
        const std::string d = j["swipe"];
        in.kind = InputEvent::Kind::Swipe;
        for (SwipeKey k : {SwipeKey::Up, SwipeKey::Down, SwipeKey::Left, SwipeKey::Right})
            if (d == swipeName(k)) in.swipe = k;
        if (in.swipe == SwipeKey::None) return "a given swipe is up, down, left or right";
    } else if (j.contains("screen")) {
        if (!isScreen(j["screen"])) return "a screen is [width, height], each from 16 to 8192 pixels";
        in.kind = InputEvent::Kind::ScreenSize;
        in.x = static_cast<float>(j["screen"][0].get<int>());
        in.y = static_cast<float>(j["screen"][1].get<int>());
    } else {
        return "needs one of \"pointer\", \"key\", \"click\", \"given\", \"mark\", \"screen\", \"focus\", \"swipe\"";
    }
    e.input = in;
    return {};
}

}  // namespace

std::string Recording::headerLine() const {
    json j{{"recording", 1}, {"seed", seed}, {"fps", fps}, {"ads", ads}, {"screen", {width, height}}};
    if (store) j["store"] = *store;
    if (prefs) j["prefs"] = *prefs;
    if (window) j["window"] = true;
    if (!platform.empty()) j["build"] = {{"platform", platform}, {"id", build}};
    if (safeArea != std::array<int, 4>{0, 0, 0, 0}) j["safeArea"] = safeArea;
    if (dpi) j["dpi"] = *dpi;
    return j.dump();
}

std::string Recording::entryLine(const Entry& e) {
    json j{{"frame", e.frame}};
    if (!e.given.empty()) {
        j[e.mark ? "mark" : "given"] = e.given;
        j["value"] = json::parse(e.value, nullptr, false);
        return j.dump();
    }
    if (!e.input) {
        j["click"] = e.click;
        return j.dump();
    }
    const InputEvent& in = *e.input;
    if (const char* phase = pointerPhase(in.kind)) {
        j["pointer"] = phase;
        j["x"] = in.x;
        j["y"] = in.y;
    } else if (in.kind == InputEvent::Kind::Focus) {
        j["focus"] = in.focused ? "gained" : "lost";
    } else if (in.kind == InputEvent::Kind::ScreenSize) {
        j["screen"] = {static_cast<int>(in.x), static_cast<int>(in.y)};
    } else if (in.kind == InputEvent::Kind::Swipe) {
        j["swipe"] = swipeName(in.swipe);
    } else {
        j["key"] = keyName(in.key);
        j["phase"] = in.kind == InputEvent::Kind::KeyDown ? "down" : "up";
    }
    return j.dump();
}

// The object holds this one field; parse knows the end line by that.
std::string Recording::endLine(long frames) { return json{{"frames", frames}}.dump(); }

// A float goes into JSON as the double it is and comes back as the same float.
std::string Recording::lengthLine(const FrameLength& l) { return json{{"frame", l.frame}, {"dt", l.dt}}.dump(); }

bool Recording::parse(const std::string& text, Recording& out, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    bool header = false;
    out = Recording{};
    while (std::getline(in, line)) {
        ++n;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(n) + ": " + why;
            return false;
        };
        std::string why;
        auto parsed = parseJson(line, kMaxDataJsonDepth, why);
        if (!parsed || !parsed->is_object()) {
            // A last line with no end is one whose write never finished: what came before it stands.
            if (header && in.eof() && text.back() != '\n') {
                out.cutLine = n;
                break;
            }
            return fail("not a JSON object");
        }
        const json& j = *parsed;
        if (out.frames) return fail("nothing may follow the end of the run");
        if (!header) {
            if (!j.contains("recording") || j["recording"] != 1) return fail("not a recording of this program");
            if (!j.contains("seed") || !j["seed"].is_number_unsigned()) return fail("needs \"seed\"");
            if (!j.contains("fps") || !wholeIn(j["fps"], 1, 1000)) return fail("needs \"fps\", from 1 to 1000");
            if (!j.contains("ads") || !j["ads"].is_string()) return fail("needs \"ads\"");
            if (!j.contains("screen") || !isScreen(j["screen"]))
                return fail("needs \"screen\", the width and height, each from 16 to 8192 pixels");
            if (j.contains("store") && !j["store"].is_number_unsigned()) return fail("a bad \"store\"");
            out.seed = j["seed"].get<uint64_t>();
            out.fps = j["fps"].get<int>();
            out.ads = j["ads"].get<std::string>();
            out.width = j["screen"][0].get<int>();
            out.height = j["screen"][1].get<int>();
            if (j.contains("store")) out.store = j["store"].get<uint64_t>();
            if (j.contains("prefs")) {
                const json& p = j["prefs"];
                if (!p.is_object()) return fail("\"prefs\" needs the preferences, key by key");
                std::map<std::string, int32_t> values;
                for (auto& [k, v] : p.items()) {
                    if (!v.is_number_integer() || v.get<int64_t>() < INT32_MIN || v.get<int64_t>() > INT32_MAX)
                        return fail("preference \"" + excerpt(k) + "\" is not a 32-bit whole number");
                    values[k] = v.get<int32_t>();
                }
                out.prefs = std::move(values);
            }
            if (j.contains("window") && !j["window"].is_boolean()) return fail("a bad \"window\"");
            out.window = j.value("window", false);
            if (j.contains("build")) {
                const json& b = j["build"];
                if (!b.is_object() || !b.contains("platform") || !b["platform"].is_string() || !b.contains("id") ||
                    !b["id"].is_string())
                    return fail("\"build\" needs its \"platform\" and \"id\"");
                out.platform = b["platform"].get<std::string>();
                out.build = b["id"].get<std::string>();
            }
            if (j.contains("safeArea")) {
                const json& a = j["safeArea"];
                if (!a.is_array() || a.size() != 4) return fail("\"safeArea\" needs four edges in pixels");
                for (size_t k = 0; k < 4; ++k) {
                    if (!a[k].is_number_integer() || a[k].get<long>() < 0 || a[k].get<long>() > 8192)
                        return fail("\"safeArea\" needs four edges in pixels");
                    out.safeArea[k] = a[k].get<int>();
                }
                if (!safeAreaFits(out.safeArea, out.width, out.height)) return fail("\"safeArea\" leaves no screen");
            }
            if (j.contains("dpi")) {
                if (!j["dpi"].is_number() || !(j["dpi"].get<double>() >= 50 && j["dpi"].get<double>() <= 2000))
                    return fail("\"dpi\" needs dots per inch from 50 to 2000");
                out.dpi = j["dpi"].get<float>();
            }
            header = true;
            continue;
        }
        if (j.size() == 1 && j.contains("frames")) {
            // As long as --seconds allows at the recording's frame rate.
            if (!wholeIn(j["frames"], 0, static_cast<uint64_t>(kMaxSeconds) * static_cast<uint64_t>(out.fps)))
                return fail("a bad number of frames (a run lasts at most " + std::to_string(long(kMaxSeconds)) + " s)");
            out.frames = j["frames"].get<long>();
            continue;
        }
        if (j.contains("dt")) {
            if (j.size() != 2 || !j.contains("frame") || !wholeIn(j["frame"], 0, kMaxFrame))
                return fail("a frame's length needs \"frame\", a whole number, and nothing else");
            const json& dt = j["dt"];
            // As long as a window's frame may be, and a float.
            if (!dt.is_number() || !(dt.get<double>() > 0.0 && dt.get<double>() <= kMaxFrameLength))
                return fail("a frame's \"dt\" is a number of seconds over 0, at most " + std::to_string(kMaxFrameLength));
            FrameLength l{j["frame"].get<long>(), dt.get<float>()};
            if (!out.lengths.empty() && l.frame <= out.lengths.back().frame) return fail("frame lengths go backwards");
            out.lengths.push_back(l);
            continue;
        }
        Entry e;
        e.line = n;
        if (std::string why = parseEntry(j, e); !why.empty()) return fail(why);
        if (!out.entries.empty() && e.frame < out.entries.back().frame) return fail("frames go backwards");
        out.entries.push_back(std::move(e));
    }
    if (!header) {
        error = "empty";
        return false;
    }
    return true;
}

// Frames count from 0, so a last entry at frame 41 means 42 frames. A recording with neither an
// end line nor entries has length 0.
long Recording::length() const {
    if (frames) return *frames;
    return entries.empty() ? 0 : entries.back().frame + 1;
}

// The map is walked in key order, so the result does not depend on the order in which the values
// were stored. A change to the mixing would give other numbers than those already written as
// "store" in recordings.
uint64_t Recording::fingerprint(const std::map<std::string, int32_t>& values) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a
    auto mix = [&](const std::string& s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xff) * 1099511628211ull;  // keeps "ab","c" apart from "a","bc"
    };
    for (auto& [k, v] : values) {
        mix(k);
        mix(std::to_string(v));
    }
    return h;
}

// Closes the file of a run that never reached finish(). No end line is written then, and length()
// falls back to the last entry.
Recorder::~Recorder() {
    if (fd_ >= 0) ::close(fd_);
}

void Recorder::open(const std::filesystem::path& file, const Recording& header) {
    file_ = file.string();
    fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
        failure_ = "--record: cannot write " + file_ + " (" + std::strerror(errno) + ")";
        Log::write(failure_);
        return;
    }
    lastLength_ = 1.0f / static_cast<float>(header.fps);
    opened_ = true;
    write(header.headerLine());
    for (const std::string& line : early_) write(line);
    early_.clear();
}

void Recorder::write(const std::string& line) {
    if (fd_ < 0) return;
    // One write a line, as the run goes, so that a crash leaves every line before it.
    std::string text = line + "\n";
    size_t done = 0;
    // The system may take only part of a line: if 50 of 80 bytes go out, the next turn sends the
    // other 30.
    while (done < text.size()) {
        ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
        // A signal that arrived before anything was written is no failure, so the same bytes are
        // tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure_ = "--record: " + file_ + " could not be written (" +
                       (n < 0 ? std::strerror(errno) : "nothing was taken") + "): the recording stops at line " +
                       std::to_string(lines_ + 1);
            Log::write(failure_);
            ::close(fd_);
            // Later lines are dropped from here on. If part of this one reached the file, it has
            // no line break and parse treats it as cut off.
            fd_ = -1;
            return;
        }
        done += static_cast<size_t>(n);
    }
    ++lines_;
}

void Recorder::add(const Recording::Entry& e) {
    if (!opened_)
        early_.push_back(Recording::entryLine(e));
    else
        write(Recording::entryLine(e));
}

void Recorder::frameLength(long frame, float dt) {
    if (dt == lastLength_) return;
    lastLength_ = dt;
    write(Recording::lengthLine({frame, dt}));
}

void Recorder::finish(long frames) {
    write(Recording::endLine(frames));
    // write() may just have failed and closed the file, hence the test of fd_. close can report a
    // write that the system had put off, so its result counts as well.
    if (fd_ >= 0 && ::close(fd_) != 0 && failure_.empty()) {
        failure_ = "--record: " + file_ + " could not be written (" + std::strerror(errno) + ")";
        Log::write(failure_);
    }
    // Keeps the destructor from closing the same descriptor a second time.
    fd_ = -1;
}

float Replayer::frameLength(long frame) {
    while (nextLength_ < lengths_.size() && lengths_[nextLength_].frame <= frame) dt_ = lengths_[nextLength_++].dt;
    return dt_;
}

void Replayer::feed(long frame, const std::function<bool(const std::string&)>& click,
                    const std::function<void(const std::string&, const std::string&)>& given) {
    // What the game was given in a frame was there before the frame's inputs acted on it.
    for (size_t i = next_; i < entries_.size() && entries_[i].frame <= frame; ++i)
        if (!entries_[i].given.empty() && !entries_[i].mark && given) given(entries_[i].given, entries_[i].value);
    while (next_ < entries_.size() && entries_[next_].frame <= frame) {
        const Recording::Entry& e = entries_[next_++];
        if (!e.given.empty()) continue;
        if (e.input) {
            Input::feed(*e.input);
        } else if (!click || !click(e.click)) {
            failed_.push_back("recording line " + std::to_string(e.line) + " at frame " + std::to_string(e.frame) +
                              ": no active button bound to '" + excerpt(e.click) + "'");
        }
    }
}

// Works on a copy of failed_, so asking again does not add the entries never reached a second
// time.
std::vector<std::string> Replayer::failures(long frames) const {
    std::vector<std::string> all = failed_;
    for (size_t i = next_; i < entries_.size(); ++i)
        all.push_back("recording line " + std::to_string(entries_[i].line) + " at frame " +
                      std::to_string(entries_[i].frame) + ": never ran: the run ended after frame " +
                      std::to_string(frames));
    return all;
}

// Without --replay there is nothing to do, and that is a success. The options are changed only
// after every check has passed; then the recording's frame rate and length replace those set
// before. The screen, safe area and density are not copied here but stay in o.replayed.
bool prepareRecording(AppOptions& o, std::string& error) {
    if (o.replay.empty()) return true;
    if (o.autoplay || !o.script.empty()) {
        error = "--replay brings its own inputs: it takes no --script or --autoplay";
        return false;
    }
    if (o.seed || !o.ads.empty()) {
        error = "--replay brings its own seed and ads: it takes no --seed or --ads";
        return false;
    }
    if (!o.headless) {
        // The window's frames last as long as they really took, which a recording does not hold.
        error = "--replay plays a recording in game time: add --headless";
        return false;
    }
    std::string text, why;
    if (!readBoundedFile(o.replay, Recording::kMaxFileBytes, text, why)) {
        error = "--replay " + o.replay + ": " + why;
        return false;
    }
    auto r = std::make_shared<Recording>();
    if (!Recording::parse(text, *r, why)) {
        error = "--replay " + o.replay + ": " + why;
        return false;
    }
    o.seed = r->seed;
    o.fps = r->fps;
    o.ads = r->ads;
    // 150 frames at 60 per second give 2.5 s, and rounding 2.5 * 60 in checkScreenshotTime gives
    // 150 again. The cast keeps this from being a whole-number division.
    o.seconds = static_cast<double>(r->length()) / r->fps;
    o.replayed = std::move(r);
    return true;
}

}  // namespace carrot
