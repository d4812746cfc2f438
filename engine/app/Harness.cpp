#include "engine/app/Harness.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/app/App.h"
#include "engine/app/BuildInfo.h"
#include "engine/app/KeptFiles.h"
#include "engine/audio/AudioLog.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Excerpt.h"
#include "engine/core/FolderLock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/display/Display.h"
#include "engine/ui/UiSystem.h"

namespace carrot {

namespace {

// An output goes into an existing folder and replaces nothing but a regular file: its atomic rename would
// put a regular file where a device, a FIFO or a symbolic link was.
void checkOutputFile(const std::string& option, const std::string& file) {
    std::error_code ec;
    std::filesystem::path p(file), folder = p.parent_path();
    auto st = std::filesystem::symlink_status(p, ec);
    if (std::filesystem::is_directory(st)) throw ArgumentError(option + " " + file + ": a folder, not a file");
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
        throw ArgumentError(option + " " + file + ": not a file in an existing folder");
    if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st))
        throw ArgumentError(option + " " + file +
                            ": not a regular file (a device, a FIFO or a symbolic link is never replaced)");
}

}  // namespace

Harness::Harness(App& app, const AppOptions& options, const std::string& dataDir) : app_(app), options_(options) {
    std::string error;
    if (!checkSeconds(options_.seconds, error)) throw ArgumentError(error);
    if (!options_.script.empty()) {
        std::vector<std::string> errors;
        if (!readScriptFile(options_.script, script_, errors)) {
            std::string all;
            for (auto& e : errors) all += (all.empty() ? "" : "\n") + options_.script + ": " + e;
            throw ArgumentError(all);
        }
    }
    if (!options_.dump.empty()) checkOutputFile("--dump", options_.dump);
    if (!options_.screenshot.empty()) {
        checkOutputFile("--screenshot", options_.screenshot);
        checkScreenshotTime(options_);
    }
    checkOutputsOverwriteNothing(dataDir);
}

void Harness::checkOutputsOverwriteNothing(const std::string& dataDir) const {
    struct Output {
        const char* option;
        const char* what;
        const std::string& file;
    };
    const Output outputs[] = {{"--dump", "the dump", options_.dump},
                              {"--screenshot", "the screenshot", options_.screenshot},
                              {"--record", "the recording", options_.record}};
    if (options_.dump.empty() && options_.screenshot.empty() && options_.record.empty()) return;
    KeptFiles kept;
    kept.addFile("the script", options_.script);
    kept.addFile("the recording replayed", options_.replay);
    // Every file there (the store, the games data, screenshots, stores set aside) and any name inside.
    kept.addFolder("a file of the data folder", dataDir);
    kept.addFolder("a file of the content folder", Content::root());
    KeptFiles keptBesideTheData;
    keptBesideTheData.addFile("the script", options_.script);
    keptBesideTheData.addFile("the recording replayed", options_.replay);
    keptBesideTheData.addFolder("a file of the content folder", Content::root());
    std::vector<std::string> dataFiles = options_.dataFiles;
    dataFiles.insert(dataFiles.end(), {PrefStore::kFileName, FolderLock::kFileName});
    for (auto& name : dataFiles) keptBesideTheData.addFile("a file of the data folder", std::filesystem::path(dataDir) / name);
    std::error_code ec;
    for (const Output& o : outputs) {
        const std::string option = o.option, &file = o.file;
        if (file.empty()) continue;
        // A recording is written as the run goes, onto a device too, but never through a link.
        if (option == "--record" && std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec)))
            throw ArgumentError(option + " " + file + ": a symbolic link, which is never written through");
        // The program's own recording of the run lives in the data folder: it goes over none of its other files.
        KeptFiles others = option == "--record" && options_.recordIsTheProgramsOwn ? keptBesideTheData : kept;
        for (const Output& other : outputs)
            if (&other != &o) others.addFile(other.what, other.file);
        const std::string what = others.overwrittenBy(file);
        if (!what.empty()) throw ArgumentError(option + " " + file + ": that is " + what + ", which it would overwrite");
    }
    if (!options_.record.empty()) {
        const std::string& r = options_.record;
        // Created here, so that a path that cannot be written stops the run before it starts (a FIFO with no
        // reader too, rather than waiting for one).
        int fd = ::open(r.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW, 0644);
        if (fd < 0) throw ArgumentError("--record: cannot write " + r + " (" + std::strerror(errno) + ")");
        ::close(fd);
    }
}

void Harness::start() {
    if (options_.replayed) {
        const Recording& r = *options_.replayed;
        Display::setSize(r.width, r.height);
        auto [l, t, rt, b] = r.safeArea;
        Display::setInsets({static_cast<float>(l), static_cast<float>(t), static_cast<float>(rt), static_cast<float>(b)});
        Display::setDpi(r.dpi.value_or(Display::kUnknownDpi));
        replayer_ = std::make_unique<Replayer>(r);
        const std::string name = "--replay " + options_.replay;
        if (r.cutLine)
            Log::write(name + ": line " + std::to_string(r.cutLine) +
                       " is cut off (its write never finished): replaying the lines before it");
        if (!r.frames)
            Log::write(name + ": the recorded run did not end cleanly: replaying to its last recorded frame (" +
                       std::to_string(r.length()) + " frames)");
        // Another platform's build computes otherwise (its compiler, libm and physics); a build id is the
        // games server's to match.
        if (!r.platform.empty() && r.platform != buildPlatform())
            Log::write(name + ": recorded by the " + excerpt(r.platform) + " build " + excerpt(r.build) + ", replayed by the " +
                       buildPlatform() + " build " + buildId() + ": the replay may go otherwise");
        if (r.prefs) {
            // The run starts from the preferences it was recorded with; a key it had not written reads 0.
            std::vector<std::pair<std::string, int32_t>> values;
            for (auto& [k, v] : app_.prefs().all())
                if (!r.prefs->count(k)) values.emplace_back(k, 0);
            for (auto& [k, v] : *r.prefs) values.emplace_back(k, v);
            app_.prefs().setInts(values);
        } else if (r.store && *r.store != Recording::fingerprint(app_.prefs().all()))
            Log::write(name + ": the data folder's preferences are not those the recorded run started with: "
                       "the replay may go otherwise");
    }
    if (!options_.record.empty()) {
        Recording header;
        header.seed = Random::currentSeed();
        header.fps = options_.fps;
        header.ads = options_.ads;
        header.store = Recording::fingerprint(app_.prefs().all());
        header.prefs = app_.prefs().all();
        header.window = !options_.headless;
        header.platform = buildPlatform();
        header.build = buildId();
        header.safeArea = options_.safeArea;
        header.dpi = options_.dpi;
        recorder_ = std::make_unique<Recorder>();
        // Written as the first frame starts: the window has its size and its display's density by then.
        unwrittenHeader_ = std::make_unique<Recording>(std::move(header));
        Input::setListener([this](const InputEvent& e) { recorder_->add({app_.world().clock().frameCount, e, {}}); });
    }
    click = [this](const std::string& op) { return Button::pressByOperation(app_.world(), op); };
    addDumpSection("audio", [] { return AudioLog::toJson(); });
    addLayoutSections();
}

void Harness::addLayoutSections() {
    // Where each operation's button is, so that a test can press it with a real pointer.
    addDumpSection("buttons", [this] {
        Json j = Json::object();
        if (UiSystem* ui = app_.world().system<UiSystem>())
            for (auto& [op, r] : ui->pressableButtons()) j[op] = {r.min.x, r.min.y, r.max.x, r.max.y};
        return j;
    });
    // What the screen's layout came to, for checking it against the screen: the safe area, every
    // button's touch target (two bound to one operation both appear; reachable: a press at its centre
    // gets to it) and every label's box and ink.
    addDumpSection("layout", [this] {
        auto rect = [](const ScreenRect& r) { return Json{r.min.x, r.min.y, r.max.x, r.max.y}; };
        auto path = [](const Object* o) {
            std::string p = o->name;
            for (const Object* a = o->parent(); a; a = a->parent()) p = a->name + "/" + p;
            return p;
        };
        Json j{{"screen", {Display::width(), Display::height()}},
               {"safeArea", rect(Canvas::safeArea())},
               {"dpi", Display::dpi()},
               {"touchTarget", Display::touchTargetPixels()},
               {"buttons", Json::array()},
               {"texts", Json::array()}};
        // The root canvas an element is drawn with: elements of one canvas are one screen, another
        // canvas (a test ad) may lie over them.
        auto canvasOf = [&](const Object* o) {
            const Object* root = o;
            for (const Object* a = o; a; a = a->parent())
                if (a->getComponent<Canvas>()) root = a;
            return path(root);
        };
        if (UiSystem* ui = app_.world().system<UiSystem>()) {
            for (const UiSystem::PlacedButton& b : ui->placedButtons()) {
                const Object& o = b.button->object();
                j["buttons"].push_back({{"operation", b.button->operation}, {"name", path(&o)}, {"canvas", canvasOf(&o)},
                                        {"rect", rect(b.touch)},
                                        {"reachable", Canvas::screenRect().contains(b.touch.center()) &&
                                                          ui->buttonAt(b.touch.center()) == b.button}});
            }
            for (const UiSystem::PlacedText& t : ui->visibleTexts())
                j["texts"].push_back({{"name", path(t.object)}, {"canvas", canvasOf(t.object)}, {"text", t.text},
                                      {"box", rect(t.box)}, {"ink", rect(t.ink)}, {"fontSize", t.fontSize}});
        }
        return j;
    });
}

Harness::~Harness() { endRecording(); }

void Harness::frameStart(float dt) {
    if (unwrittenHeader_) {
        unwrittenHeader_->width = Display::width();
        unwrittenHeader_->height = Display::height();
        if (!unwrittenHeader_->dpi && !options_.headless) unwrittenHeader_->dpi = Display::dpi();
        recorder_->open(options_.record, *unwrittenHeader_);
        unwrittenHeader_.reset();
    }
    if (recorder_) recorder_->frameLength(app_.world().clock().frameCount, dt);
    feedScript(dt);
    if (replayer_) {
        replayer_->feed(
            app_.world().clock().frameCount, [this](const std::string& op) { return pressOperation(op); },
            [this](const std::string& name, const std::string& value) {
                if (given) given(name, Json::parse(value, nullptr, false));
            });
    } else if (options_.autoplay && autoplay) {
        autoplay();
    }
    inFrame_ = true;
}

void Harness::frameEnd() {
    inFrame_ = false;
    for (auto& fn : frameEnds_) fn();
}

bool Harness::pressOperation(const std::string& operation) {
    if (recorder_) recorder_->add({app_.world().clock().frameCount, std::nullopt, operation});
    return click && click(operation);
}

void Harness::recordGiven(const std::string& name, const Json& value) {
    if (!recorder_) return;
    Recording::Entry e;
    e.frame = app_.world().clock().frameCount;
    e.given = name;
    e.value = value.dump();
    recorder_->add(e);
}

void Harness::recordMark(const std::string& name, const Json& value) {
    if (!recorder_) return;
    Recording::Entry e;
    e.frame = app_.world().clock().frameCount;
    e.given = name;
    e.value = value.dump();
    e.mark = true;
    recorder_->add(e);
}

void Harness::feedScript(float dt) {
    double now = app_.world().clock().time;
    long frame = app_.world().clock().frameCount;
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].frame <= frame) {
            auto fn = std::move(pending_[i].fn);
            pending_.erase(pending_.begin() + static_cast<long>(i));
            fn();
        } else {
            ++i;
        }
    }
    while (nextStep_ < script_.size() && script_[nextStep_].t <= now + dt * 0.5) {
        const ScriptStep& s = script_[nextStep_++];
        auto fail = [&](const std::string& why) {
            if (!s.optional) scriptFailed(s, why);
        };
        switch (s.kind) {
        case ScriptStep::Kind::Click:
            if (!pressOperation(s.value)) fail("no active button bound to '" + excerpt(s.value) + "'");
            break;
        case ScriptStep::Kind::Pointer:
            if (s.value == "down") Input::pointerDown(s.x, s.y);
            if (s.value == "move") Input::pointerMove(s.x, s.y);
            if (s.value == "up") Input::pointerUp(s.x, s.y);
            break;
        case ScriptStep::Kind::Key: {
            Key k = s.value == "space" ? Key::Space : Key::Escape;
            Input::keyDown(k);
            Input::keyUp(k);
            break;
        }
        case ScriptStep::Kind::Focus: Input::setFocus(s.value == "gained"); break;
        case ScriptStep::Kind::Swipe: {
            // Press in the middle, move 15 % of the width (or of the height's share) next frame, release after.
            float w = static_cast<float>(Display::width()), h = static_cast<float>(Display::height());
            glm::vec2 from(w * 0.5f, h * 0.5f), d(0.0f);
            float len = w * 0.15f;
            if (s.value == "left") d = {-len, 0};
            if (s.value == "right") d = {len, 0};
            if (s.value == "up") d = {0, len};
            if (s.value == "down") d = {0, -len};
            glm::vec2 to = from + d;
            Input::pointerDown(from.x, from.y);
            pending_.push_back({frame + 1, [to] { Input::pointerMove(to.x, to.y); }});
            pending_.push_back({frame + 2, [to] { Input::pointerUp(to.x, to.y); }});
            break;
        }
        }
    }
}

void Harness::scriptFailed(const ScriptStep& s, const std::string& why) {
    runFailed("script line " + std::to_string(s.line) + " at " + std::to_string(s.t) + " s: " + why);
}

void Harness::runFailed(const std::string& line) {
    Log::write(line);
    std::fprintf(stderr, "carrot-lane: %s\n", line.c_str());
    ++scriptFailures_;
}

void Harness::endRecording() {
    if (!recorder_ || recordingEnded_) return;
    recordingEnded_ = true;
    Input::setListener({});
    recorder_->finish(app_.world().clock().frameCount);
}

int Harness::finish() {
    const World& w = app_.world();
    for (; nextStep_ < script_.size(); ++nextStep_)
        if (!script_[nextStep_].optional)
            scriptFailed(script_[nextStep_], "never ran: the run ended at " + std::to_string(w.clock().time) + " s");
    if (replayer_)
        for (const std::string& f : replayer_->failures(w.clock().frameCount)) runFailed(f);
    endRecording();
    if (!options_.dump.empty()) {
        std::string text, error;
        try {
            text = dump().dump(2) + "\n";
        } catch (const Json::exception& e) {
            error = e.what();
        }
        if (error.empty() && !writeFileAtomically(options_.dump, text, error)) error = "could not be written: " + error;
        if (!error.empty()) {
            std::fprintf(stderr, "carrot-lane: the dump %s: %s\n", options_.dump.c_str(), error.c_str());
            return 1;
        }
    }
    if (recorder_ && !recorder_->failure().empty()) {
        std::fprintf(stderr, "carrot-lane: %s\n", recorder_->failure().c_str());
        return 1;
    }
    return scriptFailures_ ? 3 : 0;
}

std::string Harness::recordingSoFar() const {
    if (!recorder_ || !recorder_->failure().empty()) return {};
    std::string text, why;
    if (!readBoundedFile(options_.record, Recording::kMaxFileBytes, text, why)) return {};
    // Asked inside a frame (a game over's post), that frame is part of the run too.
    if (!recordingEnded_) text += Recording::endLine(app_.world().clock().frameCount + (inFrame_ ? 1 : 0)) + "\n";
    return text;
}

int Harness::runHeadless() {
    float dt = 1.0f / static_cast<float>(options_.fps);
    long frames = std::lround(options_.seconds * options_.fps);
    for (long f = 0; f < frames; ++f) app_.step(replayer_ ? replayer_->frameLength(f) : dt);
    return finish();
}

Json Harness::dump() const {
    const World& w = app_.world();
    Json j;
    j["seed"] = Random::currentSeed();
    j["time"] = w.clock().time;
    j["frames"] = w.clock().frameCount;
    j["scene"] = {{"index", app_.scenes().activeIndex()}, {"name", app_.scenes().activeName()}};
    Json prefs = Json::object();
    for (auto& [k, v] : app_.prefs().all()) prefs[k] = v;
    j["prefs"] = prefs;
    Json objects = Json::object();
    for (auto& o : w.objects())
        if (!o->destroyed()) objects[o->name] = objects.value(o->name, 0) + 1;
    j["objects"] = objects;
    j["liveObjects"] = w.liveObjectCount();
    for (auto& [name, fn] : dumpSections_) j[name] = fn();
    j["log"] = Log::lines();  // last: a section may be what first loads something that says so (the font)
    return j;
}

}  // namespace carrot
