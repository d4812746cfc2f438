#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiTypes.h"

namespace carrot {

struct Sprite;

// A coloured rectangle, optionally showing a sprite (by resource path, e.g. "Btn/checkbox"), filled
// horizontally from the left by fillAmount (a progress bar).
class Image : public Component {
public:
    glm::vec4 color{1.0f};
    std::string sprite;  // resource path; empty: a plain coloured rectangle
    bool raycastTarget = true;  // takes pointer presses (and hides what lies under it from them)

    float fillAmount() const;  // always in 0..1, whatever was stored
    void setFillAmount(float f);

    // The picture of `sprite`, loaded on first use and again whenever the path changes; nullptr when
    // there is none (a missing file is said once in the log by Resources).
    std::shared_ptr<Sprite> spriteAsset() const;

private:
    friend void registerUiTypes(Registry& r);
    float fillAmount_ = 1.0f;
    mutable std::shared_ptr<Sprite> loaded_;
    mutable std::string loadedPath_;
};

}  // namespace carrot
