#include <gtest/gtest.h>

#include "game/GameSetup.h"
#include "support/TestApp.h"

// The main of the game's test programs (game, sdk, app): their apps know the game's types as well.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing_support::addTypes(game::registerGameTypes);
    return RUN_ALL_TESTS();
}
