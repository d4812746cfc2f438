#pragma once
#include <cstdint>
#include <string>

namespace game {

// The codes an ad sequence is made of.
enum class AdNetwork : int32_t {
    EMPTY = -1,
    ADMOBINTERSTITIAL = 0,
    CHARTBOOST = 1,
    VIDEOADS = 2,
    VIDEOADSREWARDEDVIDEO = 3,
    CHARTBOOSTREWARDEDVIDEO = 4,
};

// The banner network's standard sizes, one to one.
enum class BannerSize { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };

// The code's name ("CHARTBOOST"); a code with no name reads as its number.
std::string adNetworkName(AdNetwork n);

}  // namespace game
