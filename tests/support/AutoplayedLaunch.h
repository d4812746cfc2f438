#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "harness/Autoplayer.h"
#include "support/TestApp.h"

namespace testing_support {

// The program as main starts it, headless, from its first scene, played by the built-in player, with its
// data in a temporary folder: for the tests that play long runs from launch. The run's statics and the
// input are reset before and after.
struct AutoplayedLaunch : ::testing::Test {
    AutoplayedLaunch();
    ~AutoplayedLaunch() override;

    // `ads`: the sandbox networks' settings (as --ads takes them).
    void launch(uint64_t seed, const std::string& ads = "", game::Autoplayer::Settings player = {});
    // Steps frames of 1/60 s until the game clock reaches `seconds`.
    void runTo(double seconds);

    TempDir dir;
    std::unique_ptr<carrot::App> app;
};

}  // namespace testing_support
