/*
 * Checks the rules of the toolkit's images, buttons and layers that a caller could trip over: how
 * numbers are narrowed, what failure returns and logs, and where things are placed. Objects are
 * made through the static functions, mostly straight onto the stage, and then read back through
 * the getters or by the picture shown.
 */
#include "Classes/toolkit/QelButton.h"
#include "Classes/toolkit/QelButtonImage.h"
#include "Classes/toolkit/QelImage.h"
#include "Classes/toolkit/QelLayer.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::Point;
using testing::ElementsAre;
using testing::HasSubstr;

using FacadesTest = EngineTest;

TEST_F(FacadesTest, AlphaIsTheLowByteOfAnyFloat) {
    constexpr float infinity = std::numeric_limits<float>::infinity();
    QelImage* image = QelImage::imageAdd("loc.png");
    // The fraction is cut off and the low byte kept: 300 − 256 = 44, and 16777215, whose low 24
    // bits are all set, gives 255. Negative, huge and undefined values give 0.
    const std::vector<std::pair<float, float>> cases{{255.9f, 255}, {256, 0},      {300, 44}, {-5, 0},
                                                     {1e30f, 0},    {infinity, 0}, {NAN, 0},  {16777215, 255}};
    for (const auto& [given, kept] : cases) {
        image->applyAlpha(given);
        EXPECT_EQ(image->fetchAlpha(), kept) << given;
    }
    // Colours are whole numbers, so −1 wraps to 255 here, unlike a negative alpha. The alpha of
    // 255 is what the last case above left behind.
    image->applyColor(256 + 1, -1, 3);
    EXPECT_EQ(image->color(), (engine::Color{1, 255, 3, 255}));
}

TEST_F(FacadesTest, ChangingThePictureKeepsTheSizeAndTheAnchorFlagIsNegated) {
    QelImage* image = QelImage::imageAdd(stage(), "loc.png", 10, 20);
    const engine::Size size = image->size();
    image->imageChange("mainbg.png");
    EXPECT_EQ(showing("mainbg.png"), image);
    EXPECT_EQ(image->size(), size);
    EXPECT_EQ(centreOf(image), (Point{10, 20}));

    // Passing false turns the flag on. The position then means the lower left corner instead of
    // the centre, so the centre moves by half the size.
    image->applyIgnoreAnchorePoint(false);
    EXPECT_TRUE(image->fetchIgnoreAnchorePoint());
    EXPECT_EQ(centreOf(image), (Point{10, 20} + size.centre()));
}

TEST_F(FacadesTest, WhatCannotBeMadeIsNullAndNamedInTheLog) {
    EXPECT_EQ(QelImage::imageAdd(stage(), "absent.png", 1, 2), nullptr);
    // The item is null here, since its picture is missing, and the menu must pass that on. The
    // file is named twice but reported once.
    EXPECT_EQ(QelButton::btnAdd(stage(), QelButtonImage::imageAdd("gone.png", "gone.png")), nullptr);
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr("absent.png"), HasSubstr("gone.png")));
    EXPECT_TRUE(stage()->children().empty());
}

TEST_F(FacadesTest, AnUnknownFrameNameIsReportedWithinItsBuffer) {
    // The height comes from the frame's rectangle, 5, and not from the texture, 9.
    engine().spriteFrames["known"] = engine::make<engine::SpriteFrame>(plainTexture(9, 9), engine::Rect{1, 1, 4, 5});
    EXPECT_EQ(QelImage::imageAddWithSpriteFrameName("known")->fetchHeight(), 5);

    const std::string where =
        "E/engine assert: jni/../../Classes/QelImage function:imageAddWithSpriteFrameName line:49";
    // The message is cut at 255 characters. Its fixed beginning takes 25 of them, which leaves 230
    // of the thousand.
    EXPECT_EQ(QelImage::imageAddWithSpriteFrameName(std::string(1000, 'x').c_str()), nullptr);
    EXPECT_THAT(log.takeErrors(),
                ElementsAre("Assert failed: Invalid spriteFrameName: " + std::string(255 - 25, 'x'), where));

    // A hook that returns true takes over the message itself, but the line with the place is still
    // logged.
    engine().scriptHook = [](const char*) { return true; };
    QelImage::imageAddWithSpriteFrameName("unknown");
    EXPECT_THAT(log.takeErrors(), ElementsAre(where));
}

TEST_F(FacadesTest, AMenuTakesOneItemAndLinesItemsUpByTheirScaledSize) {
    const auto item = [] {
        return engine::make<QelButtonImage>(engine::MenuItem::Pictures{plainTexture(100, 40), {}, {}});
    };
    QelButtonImage* first = item();
    QelButtonImage* second = item();
    EXPECT_EQ(QelButton::btnAdd(item(), stage(), 7, 8, item())->fetchPosition(), (Point{7, 8}));
    // Both items are passed, but only the first becomes a child; the second has to be added by
    // addObject below.
    QelButton* menu = QelButton::btnAdd(stage(), first, second, nullptr);
    EXPECT_EQ(menu->children().size(), 1u);
    EXPECT_EQ(menu->fetchPosition(), (Point{384, 512}));

    menu->addObject(second);
    menu->alignItemsHorizontally();
    // The items are 100 wide and 5 apart, so the centres are 105 apart, evenly about the menu's
    // origin.
    EXPECT_EQ(first->fetchPosition(), (Point{-52.5f, 0}));
    EXPECT_EQ(second->fetchPosition(), (Point{52.5f, 0}));
    second->applyScaleY(2);
    menu->alignItemsVerticallyWithPadding(10);
    // Heights of 40 and 2 × 40 = 80 with a gap of 10 make 130. From the top at 65 the centres are
    // 65 − 20 = 45 and 65 − 40 − 10 − 40 = −25.
    EXPECT_EQ(first->fetchPosition(), (Point{0, 45}));
    EXPECT_EQ(second->fetchPosition(), (Point{0, -25}));
}

TEST_F(FacadesTest, AButtonShowsThePictureOfItsState) {
    QelButtonImage* button = QelButtonImage::imageAdd("mainplay.png", "mainHelp.png", "loc.png");
    QelButton::btnAdd(stage(), button);
    press({384, 512});
    // The normal picture is changed while the button is held, so it must not show until the touch
    // is lifted.
    button->changeNormalImage("Share.png");
    EXPECT_EQ(showing("mainHelp.png"), button);
    lift({384, 512});
    EXPECT_EQ(showing("Share.png"), button);
    button->applyEnabled(false);
    EXPECT_EQ(showing("loc.png"), button);
}

TEST_F(FacadesTest, ALayerConvertsPointsIntoItsOwnSpace) {
    QelLayer* layer = QelLayer::layerAdd(stage(), 1, 2, 3, 256 + 4, 100, 100);
    EXPECT_EQ(layer->color(), (engine::Color{1, 2, 3, 4}));
    layer->applyPosition(10, 10);
    layer->applyScale(2);
    // The layer covers 10 to 110 and scales about its centre, (60, 60). The point (80, 60) is 20
    // to the right of that, which is 10 in the layer's own units: (50 + 10, 50).
    EXPECT_EQ(layer->QelconvertToNodeSpace({80, 60}), (Point{60, 50}));
}

} // namespace
