#include "engine/ui/UiTypes.h"

#include "engine/core/Registry.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/BusyIndicatorView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/StillScreens.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/VerticalLayout.h"

namespace carrot {

void registerUiTypes(Registry& r) {
    r.enumeration<Canvas::ScreenMatchMode>({"MatchWidthOrHeight", "Expand", "Shrink"});
    r.component<Canvas>("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("screenMatchMode", &Canvas::screenMatchMode)
        .field("match", &Canvas::match)
        .field("sortOrder", &Canvas::sortOrder);
    r.component<UiRect>("UiRect")
        .field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("anchoredPosition", &UiRect::anchoredPosition)
        .field("sizeDelta", &UiRect::sizeDelta);
    r.enumeration<TextAlignment>({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                                  "LowerLeft", "LowerCenter", "LowerRight"});
    r.component<Text>("Text")
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("wrap", &Text::wrap)
        .field("padding", &Text::padding)
        .field("raycastTarget", &Text::raycastTarget);
    r.component<Image>("Image")
        .field("color", &Image::color)
        .field("sprite", &Image::sprite)
        .field("fillAmount", &Image::fillAmount_)
        .field("raycastTarget", &Image::raycastTarget);
    r.component<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("target", &Button::target)
        .field("targetName", &Button::targetName)
        .field("operation", &Button::operation);
    r.component<BackKey>("BackKey").field("button", &BackKey::button);
    r.component<BusyIndicatorView>("BusyIndicatorView");
    r.component<SafeArea>("SafeArea");
    r.component<StillScreens>("StillScreens")
        .field("live", &StillScreens::live)
        .field("drawsPerSecond", &StillScreens::drawsPerSecond);
    r.component<VerticalLayout>("VerticalLayout").field("spacing", &VerticalLayout::spacing);
}

}  // namespace carrot
