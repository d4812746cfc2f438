#pragma once
#include <functional>
#include <string>

namespace game {

// The video network: skippable videos at its default placement, rewarded videos at named placements.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

class IVideoNetwork {
public:
    virtual ~IVideoNetwork() = default;
    virtual bool isSupported() const = 0;
    virtual bool isInitialized() const = 0;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    virtual bool isReady() const = 0;  // default placement
    virtual bool isReady(const std::string& placement) const = 0;
    virtual void show() = 0;  // default placement, no result
    virtual void show(const std::string& placement, const ShowOptions& options) = 0;
};

}  // namespace game
