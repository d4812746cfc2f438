#pragma once

namespace carrot {
class Registry;

// Declares the audio components (audio sources) and their data fields.
void registerAudioTypes(Registry& r);
}  // namespace carrot
