#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "sdk/SandboxSettings.h"

namespace carrot {
class Text;
class Registry;
}  // namespace carrot

namespace sdk {

class Core;

// How a shown test ad ended.
enum class AdEnd { Closed, Finished, Skipped, Failed };
const char* adEndName(AdEnd e);

// What a full-screen test ad looks like and how it may end.
struct FullScreenSpec {
    std::string title;                // "Test interstitial"
    std::string subtitle;             // the network and the ad kind
    std::vector<std::string> lines;   // body text, one label a line (offers, scores, achievements)
    glm::vec4 color{0.2f, 0.5f, 0.9f, 1.0f};  // the ad's picture
    bool video = false;               // a countdown runs before it can be closed
    bool rewarded = false;            // the countdown is to a reward
    bool skippable = false;           // a skip button while the countdown runs
    bool failsToPlay = false;         // shows that it could not play; closing it ends in Failed
    float countdown = 5.0f;           // seconds of the video
    float timeout = 0.0f;             // closes by itself after this long (the splash); 0: no
    float autoclose = 0.0f;           // the harness's autoclose; 0: never
    AdEnd autocloseEnd = AdEnd::Closed;
    bool clickable = true;            // a press on the picture is an ad click
};

// A test ad on the screen: a full-screen view or a strip. Its buttons are bound to the operations
// below, so the harness can press them by name ({"click": "CloseTestAd"}).
class TestAdView : public carrot::Component {
public:
    static constexpr const char* kClose = "CloseTestAd";
    static constexpr const char* kSkip = "SkipTestAd";
    static constexpr const char* kClick = "ClickTestAd";

    std::function<void(AdEnd)> onEnd;  // once, from the scheduler, after the view is gone
    std::function<void()> onClick;     // from the scheduler

    void CloseTestAd();
    void SkipTestAd();
    void ClickTestAd();

    // Ends the view as if by its own doing (autoclose, timeout); nothing when it has ended.
    void end(AdEnd how);
    // Takes the view away without an answer (the ad was disposed).
    void dismiss();
    bool ended() const { return ended_; }
    // A screen of lines shows other lines in their place (an answer that came in while it was up).
    void setLines(const std::vector<std::string>& lines);

    void update() override;

private:
    friend TestAdView* showFullScreen(Core& core, const FullScreenSpec& spec);
    friend TestAdView* showStrip(Core& core, const std::string& label, glm::vec2 anchor, glm::vec2 size,
                                 bool fullWidth, const glm::vec4& color, const std::string& name, bool takesPresses);
    friend TestAdView* fillRect(Core& core, carrot::Object& rect, const std::string& label, const glm::vec4& color);
    std::weak_ptr<Core> core_;
    FullScreenSpec spec_;
    float left_ = 0.0f;
    int shownSeconds_ = -1;
    bool ended_ = false;
    bool videoDone_ = false;
    carrot::Ref<carrot::Text> countdownText_;
    carrot::Ref<carrot::Object> closeButton_, skipButton_;
};

// The usual test ads under the sandbox's settings: an interstitial closes by itself after the autoclose
// time; a rewarded (or skippable) video counts down and, closing by itself, ends as the reward setting
// says; with reward=fail it cannot be played at all.
FullScreenSpec interstitialSpec(const SandboxSettings& s, std::string title, std::string subtitle, glm::vec4 color);
FullScreenSpec videoSpec(const SandboxSettings& s, std::string title, std::string subtitle, glm::vec4 color,
                         bool rewarded = true);

// A full-screen test ad over everything else, under the sandbox's own object (it outlives scene loads).
TestAdView* showFullScreen(Core& core, const FullScreenSpec& spec);
// A strip (a banner) anchored at a point of the screen (fractions, e.g. (0.5, 0) bottom centre), of a
// size in reference pixels; fullWidth stretches it across the screen. A strip that takes no presses (a
// notice) lets them through to the game under it.
TestAdView* showStrip(Core& core, const std::string& label, glm::vec2 anchor, glm::vec2 size, bool fullWidth,
                      const glm::vec4& color, const std::string& name = "Sandbox banner", bool takesPresses = true);

// Test content laid into a rectangle of the game's own panel (a native ad's icon, media or button):
// a child that covers it, tinted (or see-through over a button) with an optional label, taking presses.
TestAdView* fillRect(Core& core, carrot::Object& rect, const std::string& label, const glm::vec4& color);

// Declares the sandbox's components so that buttons can call their operations.
void registerSdkTypes(carrot::Registry& r);

}  // namespace sdk
