/*
 * Records the lifecycle calls of Probe components in one list shared by the whole process, points
 * the content root at a temporary folder and back, and registers the components that test JSON
 * names. A Probe call adds its entry before it runs its hook, so whatever the hook causes is
 * listed after the call that caused it. The list outlives a single test, so a test clears it
 * before comparing.
 */
#include "Fixtures.h"

#include <fstream>

#include "engine/core/Content.h"
#include "engine/core/Time.h"

namespace coretest {

std::vector<std::string>& events() {
    static std::vector<std::string> e;
    return e;
}

std::vector<std::string> eventsOf(const std::string& object) {
    std::vector<std::string> out;
    // The colon is part of the prefix, so one name can't match a longer one: for "U", "U:update"
    // gives "update" and "U2:update" is passed over.
    for (auto& e : events())
        if (e.rfind(object + ":", 0) == 0) out.push_back(e.substr(object.size() + 1));
    return out;
}

void Probe::note(const char* what) { events().push_back(object().name + ":" + what); }
void Probe::awake() {
    note("awake");
    if (onAwakeHook) onAwakeHook(*this);
}
void Probe::onEnable() { note("enable"); }
void Probe::start() {
    ++starts;
    note("start");
    if (onStartHook) onStartHook(*this);
}
void Probe::fixedUpdate() {
    ++fixedUpdates;
    lastFixedDelta = carrot::Time::deltaTime();
    note("fixed");
    if (onFixedHook) onFixedHook(*this);
}
void Probe::update() {
    ++updates;
    lastDelta = carrot::Time::deltaTime();
    note("update");
    if (onUpdateHook) onUpdateHook(*this);
}
void Probe::lateUpdate() {
    ++lateUpdates;
    note("late");
    if (onLateHook) onLateHook(*this);
}
void Probe::onDisable() { note("disable"); }
void Probe::onDestroy() { note("destroy"); }

TempContent::TempContent() { carrot::Content::setRoot(dir.path); }
TempContent::~TempContent() { carrot::Content::setRoot(std::filesystem::path(CARROT_SOURCE_DIR) / "content"); }

void TempContent::write(const std::string& relative, const std::string& text) const {
    std::filesystem::path p = dir.path / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
    // The temporary stream above is closed by now, so the file is complete when the emptied cache
    // makes the next read go to disk.
    carrot::Content::clearCache();
}

void registerTestTypes() {
    testing_support::registerAllTypes();
    auto& r = carrot::Registry::instance();
    // The registry outlives a test and fixtures call this in every SetUp; finding this one type
    // means the whole set is there.
    if (r.find("CoreTestPiece")) return;
    r.enumeration<PieceKind>({"Plain", "Striped", "Dotted"});
    r.structure<PieceSpot>("CoreTestSpot").field("x", &PieceSpot::x).field("label", &PieceSpot::label);
    r.component<Piece>("CoreTestPiece")
        .field("count", &Piece::count)
        .field("speed", &Piece::speed)
        .field("label", &Piece::label)
        .field("offset", &Piece::offset)
        .field("kind", &Piece::kind)
        .field("numbers", &Piece::numbers)
        .field("spots", &Piece::spots)
        .field("target", &Piece::target)
        .field("peer", &Piece::peer)
        .field("spawn", &Piece::spawn);
    r.component<Probe>("CoreTestProbe");
}

}  // namespace coretest
