#include "engine/app/Recording.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace carrot {
namespace {

using nlohmann::json;

const char* pointerPhase(InputEvent::Kind k) {
    switch (k) {
    case InputEvent::Kind::PointerDown: return "down";
    case InputEvent::Kind::PointerMove: return "move";
    case InputEvent::Kind::PointerUp: return "up";
    default: return nullptr;
    }
}

const char* keyName(Key k) { return k == Key::Space ? "space" : "escape"; }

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

// One entry line into an entry; the reason when it is not one.
std::string parseEntry(const json& j, Recording::Entry& e) {
    if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<long>() < 0)
        return "needs \"frame\", a whole number";
    e.frame = j["frame"].get<long>();
    auto text = [&](const char* key) { return j.contains(key) && j[key].is_string(); };
    auto number = [&](const char* key) { return j.contains(key) && j[key].is_number(); };
    if (text("click")) {
        e.click = j["click"];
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
    } else if (j.contains("screen") && j["screen"].is_array() && j["screen"].size() == 2 &&
               j["screen"][0].is_number_integer() && j["screen"][1].is_number_integer()) {
        in.kind = InputEvent::Kind::ScreenSize;
        in.x = static_cast<float>(j["screen"][0].get<int>());
        in.y = static_cast<float>(j["screen"][1].get<int>());
    } else {
        return "needs one of \"pointer\", \"key\", \"click\", \"screen\", \"focus\", \"swipe\"";
    }
    e.input = in;
    return {};
}

}  // namespace

std::string Recording::headerLine() const {
    json j{{"recording", 1}, {"seed", seed}, {"fps", fps}, {"ads", ads}, {"screen", {width, height}}};
    if (safeArea != std::array<int, 4>{0, 0, 0, 0}) j["safeArea"] = safeArea;
    if (dpi) j["dpi"] = *dpi;
    return j.dump();
}

std::string Recording::entryLine(const Entry& e) {
    json j{{"frame", e.frame}};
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

std::string Recording::endLine(long frames) { return json{{"frames", frames}}.dump(); }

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
        json j = json::parse(line, nullptr, false);
        if (!j.is_object()) return fail("not a JSON object");
        if (out.frames) return fail("nothing may follow the end of the run");
        if (!header) {
            if (!j.contains("recording") || j["recording"] != 1) return fail("not a recording of this program");
            if (!j.contains("seed") || !j["seed"].is_number_unsigned()) return fail("needs \"seed\"");
            if (!j.contains("fps") || !j["fps"].is_number_integer() || j["fps"].get<int>() < 1 ||
                j["fps"].get<int>() > 1000)
                return fail("needs \"fps\", from 1 to 1000");
            if (!j.contains("ads") || !j["ads"].is_string()) return fail("needs \"ads\"");
            if (!j.contains("screen") || !j["screen"].is_array() || j["screen"].size() != 2 ||
                !j["screen"][0].is_number_integer() || !j["screen"][1].is_number_integer())
                return fail("needs \"screen\", the width and height");
            out.seed = j["seed"].get<uint64_t>();
            out.fps = j["fps"].get<int>();
            out.ads = j["ads"].get<std::string>();
            out.width = j["screen"][0].get<int>();
            out.height = j["screen"][1].get<int>();
            if (j.contains("safeArea")) {
                const json& a = j["safeArea"];
                if (!a.is_array() || a.size() != 4) return fail("\"safeArea\" needs four edges in pixels");
                for (size_t k = 0; k < 4; ++k) {
                    if (!a[k].is_number_integer() || a[k].get<long>() < 0 || a[k].get<long>() > 8192)
                        return fail("\"safeArea\" needs four edges in pixels");
                    out.safeArea[k] = a[k].get<int>();
                }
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
            if (!j["frames"].is_number_integer() || j["frames"].get<long>() < 0) return fail("a bad number of frames");
            out.frames = j["frames"].get<long>();
            continue;
        }
        Entry e;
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

bool Recorder::open(const std::filesystem::path& file, const Recording& header, std::string& error) {
    out_.open(file, std::ios::binary | std::ios::trunc);
    if (!out_) {
        error = "cannot write " + file.string();
        return false;
    }
    out_ << header.headerLine() << '\n' << std::flush;
    return true;
}

void Recorder::add(const Recording::Entry& e) {
    if (out_.is_open()) out_ << Recording::entryLine(e) << '\n' << std::flush;
}

void Recorder::finish(long frames) {
    if (!out_.is_open()) return;
    out_ << Recording::endLine(frames) << '\n';
    out_.close();
}

void Replayer::feed(long frame, const std::function<bool(const std::string&)>& click) {
    while (next_ < entries_.size() && entries_[next_].frame <= frame) {
        const Recording::Entry& e = entries_[next_++];
        if (e.input) {
            Input::feed(*e.input);
        } else if (click) {
            click(e.click);
        }
    }
}

bool prepareRecording(AppOptions& o, std::string& error) {
    if (!o.record.empty()) {
        // Created here so that a path that cannot be written stops the run before it starts.
        std::ofstream probe(o.record, std::ios::binary | std::ios::app);
        if (!probe) {
            error = "--record: cannot write " + o.record;
            return false;
        }
    }
    if (o.replay.empty()) return true;
    if (o.autoplay || !o.script.empty()) {
        error = "--replay brings its own inputs: it takes no --script or --autoplay";
        return false;
    }
    if (o.seed || !o.ads.empty()) {
        error = "--replay brings its own seed and ads: it takes no --seed or --ads";
        return false;
    }
    std::ifstream in(o.replay, std::ios::binary);
    if (!in) {
        error = "--replay: cannot read " + o.replay;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto r = std::make_shared<Recording>();
    std::string why;
    if (!Recording::parse(ss.str(), *r, why)) {
        error = "--replay: " + o.replay + ": " + why;
        return false;
    }
    o.seed = r->seed;
    o.fps = r->fps;
    o.ads = r->ads;
    if (r->frames) o.seconds = static_cast<double>(*r->frames) / r->fps;
    o.replayed = std::move(r);
    return true;
}

}  // namespace carrot
