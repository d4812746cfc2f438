#pragma once

namespace game {

// The lane a traffic spawner serves.
enum class Line { Leftline = 0, Centerline = 1, Rightline = 2, RightMostLine = 3 };

}  // namespace game
