#pragma once

namespace carrot {
class Registry;

// Declares the ui components (canvases, panels, texts, images, buttons and layouts) and their data fields.
void registerUiTypes(Registry& r);
}  // namespace carrot
