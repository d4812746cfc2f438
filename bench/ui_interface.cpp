// The interface's share of a frame: the draw list of a game-sized canvas, and one press hit test.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.h"
#include "engine/display/Display.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VerticalLayout.h"

using namespace carrot;

namespace {

// Eight panels of ten buttons with labels (the in-game panel shown, the others hidden as in a run),
// plus a head-up display of four labels.
struct Interface {
    World world;
    Interface() {
        Display::setSize(1080, 1920);
        Object& canvas = world.createObject("Canvas");
        canvas.addComponent<Canvas>();
        for (int p = 0; p < 8; ++p) {
            Object& panel = world.createObject("Panel" + std::to_string(p), &canvas);
            UiRect& pr = panel.addComponent<UiRect>();
            pr.anchorMin = {0, 0};
            pr.anchorMax = {1, 1};
            pr.sizeDelta = {0, 0};
            panel.addComponent<Image>().color = {0, 0, 0, 0.5f};
            for (int b = 0; b < 10; ++b) {
                Object& button = world.createObject("Button" + std::to_string(b), &panel);
                UiRect& r = button.addComponent<UiRect>();
                r.anchoredPosition = {0, -400.0f + 80.0f * static_cast<float>(b)};
                r.sizeDelta = {300, 60};
                button.addComponent<Image>().sprite = "";
                button.addComponent<Button>().operation = "Op" + std::to_string(b);
                Object& label = world.createObject("Label", &button);
                label.addComponent<UiRect>();
                label.addComponent<Text>().text = "Button " + std::to_string(b);
            }
            if (p != 0) panel.setActive(false);
        }
        for (int i = 0; i < 4; ++i) {
            Object& hud = world.createObject("Hud" + std::to_string(i), &canvas);
            hud.addComponent<UiRect>().anchoredPosition = {0, 400.0f + 40.0f * static_cast<float>(i)};
            hud.addComponent<Text>().text = "12345";
        }
    }
};

// Building the tree and getting the system stay outside the timed loop. Passing the size to
// DoNotOptimize keeps the compiler from dropping the result.
void BM_DrawList(benchmark::State& state) {
    Interface ui;
    UiSystem& sys = ui.world.ensureSystem<UiSystem>();
    for (auto _ : state) benchmark::DoNotOptimize(sys.collectDrawItems().size());
}
BENCHMARK(BM_DrawList);

void BM_PressHitTest(benchmark::State& state) {
    Interface ui;
    UiSystem& sys = ui.world.ensureSystem<UiSystem>();
    // The middle of the screen; the button with b = 5 has an offset of 0.
    for (auto _ : state) benchmark::DoNotOptimize(sys.buttonAt({540, 960}));
}
BENCHMARK(BM_PressHitTest);

// A column of n labels laid out and listed: a list's cost grows with its length, not with its square.
void BM_ColumnDrawList(benchmark::State& state) {
    World world;
    Display::setSize(1080, 1920);
    Object& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& column = world.createObject("Column", &canvas);
    column.addComponent<UiRect>().sizeDelta = {460, 420};
    column.addComponent<VerticalLayout>().spacing = 4;
    for (int64_t i = 0; i < state.range(0); ++i) {
        Object& line = world.createObject("Line", &column);
        UiRect& r = line.addComponent<UiRect>();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 0};
        r.sizeDelta = {0, 36};
        line.addComponent<Text>().text = "10 %   an achievement";
    }
    UiSystem& sys = world.ensureSystem<UiSystem>();
    for (auto _ : state) benchmark::DoNotOptimize(sys.collectDrawItems().size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ColumnDrawList)->RangeMultiplier(4)->Range(16, 4096)->Complexity();

}  // namespace
