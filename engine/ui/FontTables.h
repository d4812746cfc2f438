#pragma once
#include <span>
#include <string>

namespace carrot {

// Whether a TrueType file's tables lie inside it and agree with the counts the rasteriser indexes them by
// (glyph locations inside the glyph table, metrics and character maps inside theirs). The rasteriser trusts
// every offset it reads, so a file cut short or tampered with is refused here first; false with the reason.
bool fontTablesFit(std::span<const unsigned char> data, std::string& why);

}  // namespace carrot
