#include "engine/ui/Text.h"

#include "engine/ui/Font.h"

namespace carrot {

float Text::preferredWidth(float pixelSize) const { return Font::standard().measure(text, pixelSize); }

}  // namespace carrot
