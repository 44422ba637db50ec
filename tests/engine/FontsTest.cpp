#include "engine/render/Fonts.h"

#include <gmock/gmock.h>

namespace {

TEST(FontsTest, APathThatIsTooLongForALineBreaksAfterASlash) {
    engine::Loader loader;
    engine::Fonts fonts(loader);
    const auto render = [&fonts](const std::string& text, int wrapWidth) {
        return fonts.render(text, engine::TextStyle{"", 22, wrapWidth});
    };
    const int widest = render("velmora/pictures/", 0).width - 2; // less the padding
    const engine::Image broken = render("/usr/share/velmora/pictures/Image_Save.png", widest);
    const engine::Image expected = render("/usr/share/\nvelmora/pictures/\nImage_Save.png", widest);
    EXPECT_EQ(broken.height, expected.height);
    EXPECT_TRUE(broken.pixels == expected.pixels);
}

} // namespace
