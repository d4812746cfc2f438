#pragma once

namespace game {

enum class PowerUp { magnet, coinDoubler, shield, glider };

// The four power-up flags, one copy per process. PowerUpsTrigger raises and lowers them and reaches them
// as its own; they live here, below the run, so that the runner and everyone else can read them without
// the pickups.
struct PowerUpFlags {
    static bool magnet;
    static bool coinDoubler;
    static bool shield;
    static bool glider;

    static bool isOn(PowerUp p);
};

}  // namespace game
