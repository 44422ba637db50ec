/*
 * Renders the same text in two ways that should look alike and compares the pictures pixel for
 * pixel, so no font measure has to be written down here. The first test sets wrapped text against
 * text with its line breaks given, the second a face asked for by name against one that has to be
 * found by its characters.
 */
#include "engine/render/Fonts.h"

#include "engine/core/Files.h"
#include "tests/support/Scratch.h"

#include <gmock/gmock.h>

namespace {

TEST(FontsTest, APathThatIsTooLongForALineBreaksAfterASlash) {
    engine::Loader loader;
    engine::Fonts fonts(loader);
    const auto render = [&fonts](const std::string& text, int wrapWidth) {
        return fonts.render(text, engine::TextStyle{"", 22, wrapWidth});
    };
    // The middle piece just fits this width, so nothing can share its line and the breaks must
    // fall after "share/" and after "pictures/".
    const int widest = render("velmora/pictures/", 0).width - 2; // less the padding
    const engine::Image broken = render("/usr/share/velmora/pictures/Image_Save.png", widest);
    const engine::Image expected = render("/usr/share/\nvelmora/pictures/\nImage_Save.png", widest);
    EXPECT_EQ(broken.height, expected.height);
    EXPECT_TRUE(broken.pixels == expected.pixels);
}

} // namespace

TEST(FontsTest, WithoutTheRoundedJapaneseFaceJapaneseIsSetInAnyFaceThatHasItsCharacters) {
    const Scratch scratch;
    const engine::Path fonts = "/usr/share/fonts/truetype";
    // This configuration offers the same face under another family name, so it can't be found by
    // its usual one. The other two folders give faces that could be chosen wrongly.
    engine::replaceFile(scratch.path() / "fonts.conf",
                        "<fontconfig><dir>" + (fonts / "comfortaa").string() + "</dir><dir>" +
                            (fonts / "dejavu").string() + "</dir><dir>" + (fonts / "motoya-l-maruberi").string() +
                            "</dir><cachedir>" + scratch.path().string() +
                            "</cachedir><match target='scan'><test name='family'><string>MotoyaLMaru</string></test>"
                            "<edit name='family' mode='assign_replace'><string>Kaede</string></edit></match>"
                            "</fontconfig>");
    // Each call makes its own Loader and Fonts, so that the second can take up the configuration
    // set in between.
    const auto render = [](const std::string& face) {
        engine::Loader loader;
        engine::Fonts fonts(loader);
        return fonts.render("\u305d\u308c\u305e\u308c\u306e\u8eca", engine::TextStyle{face, 30});
    };
    const engine::Image installed = render("MotoyaLMaru");
    setenv("FONTCONFIG_FILE", (scratch.path() / "fonts.conf").c_str(), 1);
    const engine::Image elsewhere = render("");
    // The variable holds for the whole process and would reach the tests that run after this one.
    unsetenv("FONTCONFIG_FILE");
    EXPECT_TRUE(elsewhere.pixels == installed.pixels);
}
