#include "engine/app/App.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/app/BuildInfo.h"
#include "engine/audio/AudioLog.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/BoundedFile.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/input/InputFrameEnd.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Display.h"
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

// Whether two paths name the same file: the same file by identity (a hard link, a symbolic link, another
// spelling), or, where it does not exist yet, the same place.
bool samePlace(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    auto ca = std::filesystem::weakly_canonical(a, ec);
    if (ec) return false;
    auto cb = std::filesystem::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

}  // namespace

bool App::holdsDataFolder() {
    if (dataInMemoryOnly_) return false;
    if (folderLock_->stillHeld()) return true;
    dataInMemoryOnly_ = true;
    Log::write("data folder " + dataDir_ + " was removed, renamed or its lock replaced while this copy held it: " +
               "this copy keeps its preferences and games data in memory only from now on");
    return false;
}

App::App(AppOptions options) : options_(std::move(options)) {
    // Every argument is checked before anything is touched.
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
    std::error_code ec;
    dataDir_ = options_.dataDir.empty() ? PrefStore::defaultDir().string() : options_.dataDir;
    if (std::filesystem::exists(dataDir_, ec) && !std::filesystem::is_directory(dataDir_, ec))
        throw ArgumentError("--data-dir " + dataDir_ + ": not a folder");
    if (!options_.record.empty()) checkRecordFile();
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) throw ArgumentError("--data-dir " + dataDir_ + ": the folder cannot be made (" + ec.message() + ")");
    // One copy of the game at a time writes the folder; another, or one that cannot tell whether it is
    // the only one, keeps its values in memory only.
    folderLock_ = std::make_unique<FolderLock>(dataDir_);
    dataInMemoryOnly_ = !folderLock_->held();
    if (folderLock_->heldByAnother())
        Log::write("data folder " + dataDir_ + " is in use by another copy of the game: this copy keeps its " +
                   "preferences and games data in memory only");
    else if (dataInMemoryOnly_)
        Log::write("data folder " + dataDir_ + " cannot be locked (" + folderLock_->error() +
                   "): this copy keeps its preferences and games data in memory only");
    else if (int n = removeStaleTemporaries(dataDir_))
        Log::write("data folder " + dataDir_ + ": removed " + std::to_string(n) +
                   " temporary file(s) left by a copy of the game stopped while writing");
    prefs_ = std::make_unique<PrefStore>(std::filesystem::path(dataDir_) / PrefStore::kFileName,
                                         dataInMemoryOnly_ ? PrefStore::Access::MemoryOnly : PrefStore::Access::ReadWrite);
    prefs_->setWriteCheck([this] { return holdsDataFolder(); });
    PrefStore::setCurrent(prefs_.get());
    uint64_t seed = options_.seed ? *options_.seed
                                  : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    Random::seed(seed);
    Input::reset();
    if (options_.headless) Input::setScreenSize(options_.width, options_.height);
    auto [left, top, right, bottom] = options_.safeArea;
    Display::setInsets({static_cast<float>(left), static_cast<float>(top), static_cast<float>(right), static_cast<float>(bottom)});
    Display::setDpi(options_.dpi.value_or(Display::kUnknownDpi));
    if (options_.replayed) {
        const Recording& r = *options_.replayed;
        Input::setScreenSize(r.width, r.height);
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
            for (auto& [k, v] : prefs_->all())
                if (!r.prefs->count(k)) values.emplace_back(k, 0);
            for (auto& [k, v] : *r.prefs) values.emplace_back(k, v);
            prefs_->setInts(values);
        } else if (r.store && *r.store != Recording::fingerprint(prefs_->all()))
            Log::write(name + ": the data folder's preferences are not those the recorded run started with: "
                       "the replay may go otherwise");
    }
    if (!options_.record.empty()) {
        Recording header;
        header.seed = seed;
        header.fps = options_.fps;
        header.ads = options_.ads;
        header.store = Recording::fingerprint(prefs_->all());
        header.prefs = prefs_->all();
        header.window = !options_.headless;
        header.platform = buildPlatform();
        header.build = buildId();
        header.safeArea = options_.safeArea;
        header.dpi = options_.dpi;
        recorder_ = std::make_unique<Recorder>();
        // Written as the first frame starts: the window has its size and its display's density by then.
        unwrittenHeader_ = std::make_unique<Recording>(std::move(header));
        Input::setListener([this](const InputEvent& e) { recorder_->add({world_->clock().frameCount, e, {}}); });
    }
    world_ = std::make_unique<World>();
    scenes_ = std::make_unique<SceneManager>(*world_);
    // After the scene list, so that a scene loaded at the end of a frame still sees that frame's input.
    addSystem<InputFrameEnd>();
    click = [this](const std::string& op) { return Button::pressByOperation(*world_, op); };
    addDumpSection("audio", [] { return AudioLog::toJson(); });
    Screen::setFolder(dataDir_);  // screenshots land beside the player's other data
    // Where each operation's button is, so that a test can press it with a real pointer.
    addDumpSection("buttons", [this] {
        Json j = Json::object();
        if (UiSystem* ui = world_->system<UiSystem>())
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
        Json j{{"screen", {Input::screenWidth(), Input::screenHeight()}},
               {"safeArea", rect(Display::safeArea())},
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
        if (UiSystem* ui = world_->system<UiSystem>()) {
            for (const UiSystem::PlacedButton& b : ui->placedButtons()) {
                const Object& o = b.button->object();
                j["buttons"].push_back({{"operation", b.button->operation}, {"name", path(&o)}, {"canvas", canvasOf(&o)},
                                        {"rect", rect(b.touch)}, {"reachable", ui->buttonAt(b.touch.center()) == b.button}});
            }
            for (const UiSystem::PlacedText& t : ui->visibleTexts())
                j["texts"].push_back({{"name", path(t.object)}, {"canvas", canvasOf(t.object)}, {"text", t.text},
                                      {"box", rect(t.box)}, {"ink", rect(t.ink)}, {"fontSize", t.fontSize}});
        }
        return j;
    });
}

void App::checkRecordFile() const {
    const std::string& r = options_.record;
    std::vector<std::pair<std::string, std::string>> kept = {{"the script", options_.script},
                                                             {"the recording replayed", options_.replay},
                                                             {"the dump", options_.dump},
                                                             {"the screenshot", options_.screenshot}};
    std::vector<std::string> dataFiles = options_.dataFiles;
    dataFiles.insert(dataFiles.end(), {PrefStore::kFileName, FolderLock::kFileName});
    for (auto& name : dataFiles) kept.push_back({"a file of the data folder", (std::filesystem::path(dataDir_) / name).string()});
    for (auto& [what, file] : kept)
        if (!file.empty() && samePlace(r, file))
            throw ArgumentError("--record " + r + ": that is " + what + ", which the recording would overwrite");
    if (Content::resolvesInside(r))
        throw ArgumentError("--record " + r + ": that is in the content folder, which the recording would overwrite");
    // Created here, so that a path that cannot be written stops the run before it starts (a FIFO with no
    // reader too, rather than waiting for one).
    int fd = ::open(r.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) throw ArgumentError("--record: cannot write " + r + " (" + std::strerror(errno) + ")");
    ::close(fd);
}

App::~App() {
    Screen::setFolder("");
    endRecording();
    scenes_.reset();
    world_.reset();  // objects go first: their components may still talk to the systems
    systems_.clear();
    if (PrefStore::current() == prefs_.get()) PrefStore::setCurrent(nullptr);
}

void App::step(float dt) {
    if (unwrittenHeader_) {
        unwrittenHeader_->width = Input::screenWidth();
        unwrittenHeader_->height = Input::screenHeight();
        if (!unwrittenHeader_->dpi && !options_.headless) unwrittenHeader_->dpi = Display::dpi();
        recorder_->open(options_.record, *unwrittenHeader_);
        unwrittenHeader_.reset();
    }
    if (recorder_) recorder_->frameLength(world_->clock().frameCount, dt);
    feedScript(dt);
    if (replayer_) {
        replayer_->feed(world_->clock().frameCount, [this](const std::string& op) { return pressOperation(op); });
    } else if (options_.autoplay && autoplay) {
        autoplay();
    }
    // Going to the background may be the last the process sees: what was written goes to the disk now.
    if (Input::focusLost()) prefs_->flush();
    inFrame_ = true;
    world_->frame(dt);
    inFrame_ = false;
    for (auto& fn : frameEnds_) fn();
}

bool App::pressOperation(const std::string& operation) {
    if (recorder_) recorder_->add({world_->clock().frameCount, std::nullopt, operation});
    return click && click(operation);
}

void App::feedScript(float dt) {
    double now = world_->clock().time;
    long frame = world_->clock().frameCount;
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
            float w = static_cast<float>(Input::screenWidth()), h = static_cast<float>(Input::screenHeight());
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

void App::scriptFailed(const ScriptStep& s, const std::string& why) {
    runFailed("script line " + std::to_string(s.line) + " at " + std::to_string(s.t) + " s: " + why);
}

void App::runFailed(const std::string& line) {
    Log::write(line);
    std::fprintf(stderr, "carrot-lane: %s\n", line.c_str());
    ++scriptFailures_;
}

void App::endRecording() {
    if (!recorder_ || recordingEnded_) return;
    recordingEnded_ = true;
    Input::setListener({});
    recorder_->finish(world_->clock().frameCount);
}

std::string App::recordingSoFar() const {
    if (!recorder_ || !recorder_->failure().empty()) return {};
    std::string text, why;
    if (!readBoundedFile(options_.record, Recording::kMaxFileBytes, text, why)) return {};
    // Asked inside a frame (a game over's post), that frame is part of the run too.
    if (!recordingEnded_) text += Recording::endLine(world_->clock().frameCount + (inFrame_ ? 1 : 0)) + "\n";
    return text;
}

int App::finish() {
    for (; nextStep_ < script_.size(); ++nextStep_)
        if (!script_[nextStep_].optional)
            scriptFailed(script_[nextStep_], "never ran: the run ended at " + std::to_string(world_->clock().time) + " s");
    if (replayer_)
        for (const std::string& f : replayer_->failures(world_->clock().frameCount)) runFailed(f);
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

int App::runHeadless() {
    float dt = 1.0f / static_cast<float>(options_.fps);
    long frames = std::lround(options_.seconds * options_.fps);
    for (long f = 0; f < frames; ++f) step(replayer_ ? replayer_->frameLength(f) : dt);
    return finish();
}

Json App::dump() const {
    Json j;
    j["seed"] = Random::currentSeed();
    j["time"] = world_->clock().time;
    j["frames"] = world_->clock().frameCount;
    j["scene"] = {{"index", scenes_->activeIndex()}, {"name", scenes_->activeName()}};
    Json prefs = Json::object();
    for (auto& [k, v] : prefs_->all()) prefs[k] = v;
    j["prefs"] = prefs;
    Json objects = Json::object();
    for (auto& o : world_->objects())
        if (!o->destroyed()) objects[o->name] = objects.value(o->name, 0) + 1;
    j["objects"] = objects;
    j["liveObjects"] = world_->liveObjectCount();
    for (auto& [name, fn] : dumpSections_) j[name] = fn();
    j["log"] = Log::lines();  // last: a section may be what first loads something that says so (the font)
    return j;
}

}  // namespace carrot
