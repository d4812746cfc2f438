#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace carrot {

class Button;
class Canvas;
class StillScreens;
struct Sprite;

// One thing to draw, in screen pixels (origin lower left, y up), back to front.
struct UiDrawItem {
    enum class Kind { Image, Text, Spinner };
    Kind kind = Kind::Image;
    ScreenRect rect;
    glm::vec4 color{1.0f};
    const Object* source = nullptr;
    bool pressed = false;  // on or under a button the pointer holds down (and is still over)
    // Image
    std::string sprite;  // resource path
    std::shared_ptr<Sprite> spriteAsset;
    float fill = 1.0f;  // the drawn part is the left `fill` of rect (filledRect)
    // Text, as fitted to rect (TextFit): '\n' between lines
    std::string text;
    float fontSize = 0.0f;  // pixels
    TextAlignment alignment = TextAlignment::UpperLeft;
    // Spinner
    float rotation = 0.0f;  // degrees

    ScreenRect filledRect() const {
        ScreenRect r = rect;
        r.max.x = r.min.x + (rect.max.x - rect.min.x) * fill;
        return r;
    }
};

// The interface of a world: its canvases, pointer presses on their buttons and the draw list.
//
// Presses are handled in the frame-start step (after input is read, before the physics steps and
// every component's calls), so a button's operation takes effect within the frame of the press.
// A press fires on its release over the button it went down on, unless it moved far enough to be a
// swipe (Input::pressIsSwipe). The back key goes first to the topmost canvas that owns it (BackKey).
class UiSystem : public WorldSystem {
public:
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);
    void addStillScreens(StillScreens& s);
    void removeStillScreens(StillScreens& s);

    // While a still screen is up (StillScreens), how often a second what moves behind it needs drawing
    // (the highest rate among them); 0 when none is: then every frame is drawn.
    float idleDrawRate() const;
    // A digest of the draw list: two frames with the same one show the same interface. Collects the list.
    uint64_t pictureKey();

    void frameStart() override;

    // Everything visible, back to front: canvases by sort order, each depth first (a child over its
    // parent, a later sibling over an earlier one), then the busy wheel over all. Valid until the next
    // call, which reuses the storage.
    std::span<const UiDrawItem> collectDrawItems();

    // The button a press at p goes to: the topmost raycast target under p decides (a button's object
    // over its whole touch target), then the nearest enabled Button on its object or above it. Null when nothing is hit or the hit has no button.
    Button* buttonAt(glm::vec2 p);
    // The topmost pressable button bound to `operation`.
    Button* topmostButton(const std::string& operation);
    // The touch target of every pressable button, back to front (for the dump; allocates). A touch
    // target is the button's rectangle grown to Display::touchTargetPixels where it is smaller.
    std::vector<std::pair<std::string, ScreenRect>> pressableButtons();
    struct PlacedButton {
        Button* button;
        ScreenRect touch;
    };
    std::vector<PlacedButton> placedButtons();
    // Every label drawn, back to front: its box and the part of it its fitted lines cover (for the dump;
    // allocates).
    struct PlacedText {
        const Object* object;
        std::string text;
        ScreenRect box, ink;
        float fontSize;  // pixels, as drawn
    };
    std::vector<PlacedText> visibleTexts();

private:
    struct Entry {
        Canvas* canvas;
        long order;
    };
    void sortCanvases();
    template <class F>
    void walk(F&& f);
    void backKey();
    UiDrawItem& nextItem();

    std::vector<Entry> canvases_;
    std::vector<StillScreens*> still_;
    long nextOrder_ = 0;
    Ref<Button> pressed_;  // the button the pointer went down on
    std::vector<UiDrawItem> items_;
    size_t used_ = 0;
};

}  // namespace carrot
