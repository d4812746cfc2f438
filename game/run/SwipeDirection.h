#pragma once

namespace game {

// What a swipe detector reports; Null when there is nothing to report.
enum class SwipeDirection { Null = 0, Up = 1, Down = 2, Right = 3, Left = 4 };

}  // namespace game
