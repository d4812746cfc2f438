#pragma once

namespace carrot {
class App;
}

namespace game {

// The harness dump's "track" section: where each floor piece stands and what the rows hold.
void addTrackDump(carrot::App& app);

}  // namespace game
