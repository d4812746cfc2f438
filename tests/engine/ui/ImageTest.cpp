/*
 * Checks how an image holds its fill amount to 0..1 and how it finds the picture its sprite path
 * names. The fixture writes two small PNGs to a temporary directory and makes that the content
 * root, so lookups have known results. Root and resource cache are shared by the whole program, so
 * the cache is cleared right after each change of root; an asset loaded under one root would
 * otherwise answer for the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stb_image_write.h>

#include "UiFixture.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Sprite.h"
#include "engine/ui/Image.h"

using namespace carrot;

namespace uitest {
namespace {

TEST(ImageFill, IsClampedToZeroOne) {
    // Infinity ends at the limit on its side, while NaN, which compares false with everything, has
    // to come out as 0. The scaled bar gives 0.9 * 1.121 = 1.0089, held to 1, but 0.89 * 1.121 =
    // 0.9977 stays as it is.
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float set, get;
    } cases[] = {
        {0.0f, 0.0f},       {0.5f, 0.5f},   {1.0f, 1.0f},  {-0.25f, 0.0f},     {1.5f, 1.0f},
        {0.9f * 1.121f, 1.0f},  // a loading bar's scaled progress just over full
        {0.89f * 1.121f, 0.89f * 1.121f}, {inf, 1.0f}, {-inf, 0.0f}, {std::nanf(""), 0.0f},
    };
    for (const Case& c : cases) {
        Image img;
        img.setFillAmount(c.set);
        EXPECT_FLOAT_EQ(img.fillAmount(), c.get) << "set " << c.set;
    }
    EXPECT_FLOAT_EQ(Image().fillAmount(), 1.0f) << "a new image is full";
}

class ImageSprite : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::filesystem::create_directories(content.path / "Btn");
        // The two sizes differ, so the width alone tells which picture came back.
        writePng("Btn/checkbox", 4, 2);
        writePng("Btn/not_checked", 3, 3);
        Content::setRoot(content.path);
        Resources::clear();
    }
    void TearDown() override {
        Content::setRoot(std::filesystem::path(CARROT_SOURCE_DIR) / "content");
        Resources::clear();
        UiTest::TearDown();
    }
    void writePng(const std::string& name, int w, int h) {
        std::vector<unsigned char> px(static_cast<size_t>(w * h * 4), 200);
        ASSERT_TRUE(stbi_write_png((content.path / (name + ".png")).c_str(), w, h, 4, px.data(), w * 4));
    }
    testing_support::TempDir content;
};

TEST_F(ImageSprite, LoadedByPathAndReloadedWhenThePathChanges) {
    Image& img = world().createObject("Box").addComponent<Image>();
    EXPECT_EQ(img.spriteAsset(), nullptr) << "no sprite set";
    img.sprite = "Btn/checkbox";
    auto ticked = img.spriteAsset();
    ASSERT_NE(ticked, nullptr);
    EXPECT_EQ(ticked->width, 4);
    EXPECT_EQ(ticked->height, 2);
    img.sprite = "Btn/not_checked";  // a settings checkbox switching its picture
    ASSERT_NE(img.spriteAsset(), nullptr);
    EXPECT_EQ(img.spriteAsset()->width, 3);
    img.sprite = "Btn/checkbox";
    EXPECT_EQ(img.spriteAsset(), ticked) << "shared, not loaded again";
}

TEST_F(ImageSprite, MissingSpriteIsOneLogLineAndNoPicture) {
    Image& img = world().createObject("Box").addComponent<Image>();
    img.sprite = "Btn/gone";
    // Repeated lookups of the same missing path must not log again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(img.spriteAsset(), nullptr);
    int lines = 0;
    for (auto& l : Log::lines()) lines += l.find("Btn/gone") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace uitest
