/*
 * Builds small scenes, draws them and compares single pixels or whole pictures with what the scene
 * should show. The fixture puts nodes on the stage; look() gives the drawn canvas as an Image from
 * which at() picks a pixel, while onSurface() reads what engine().draw() left on the surface.
 * Points count from the bottom left with y upwards, but the rows of an Image start at the top.
 * Other tests follow pictures through PNG files and strips of rows, and particles through their
 * time.
 */
#include "engine/render/PngWriter.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "tests/support/GlTest.h"

#include <limits>

#include <GLES2/gl2.h>

namespace {

using namespace engine;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr Color black{0, 0, 0}, white{}, red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};

class DrawingTest : public GlTest {
protected:
    // The position is that of the centre: at {100, 100} a side of 100 covers 50 to 150 both ways.
    Sprite* square(Color color, Point position, int side = 100) {
        auto* sprite = add<Sprite>(plainTexture(side, side, color));
        sprite->setPosition(position);
        return sprite;
    }

    // Has to follow a draw, as it reads what the bound framebuffer holds. glReadPixels writes four
    // bytes straight into the Color, which must therefore stay laid out as red, green, blue and
    // alpha.
    static Color onSurface(int x, int y) {
        Color pixel;
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &pixel);
        return pixel;
    }
};

TEST_F(DrawingTest, AmongEqualZTheOneGivenItLastIsOnTop) {
    Sprite* first = square(red, {100, 100});
    Sprite* second = square(green, {100, 100});
    EXPECT_EQ(at(look(), {100, 100}), green);
    // Giving a z again counts as giving it last, so this call alone brings the first square to the
    // top.
    first->setZ(0);
    EXPECT_EQ(at(look(), {100, 100}), red);
    // A higher z beats a later call: the second square stays on top although the first is given
    // its z after it.
    second->setZ(1);
    first->setZ(0);
    // The child is centred on {50, 50} and covers 25 to 75, its parent 50 to 150. So {60, 60} lies
    // in both and shows the parent, and {40, 40} lies in the child alone.
    second->add(make<Sprite>(plainTexture(50, 50, blue)), -1); // on its bottom left corner, and behind it
    EXPECT_EQ(at(look(), {60, 60}), green);
    EXPECT_EQ(at(look(), {40, 40}), blue);
}

TEST_F(DrawingTest, ALayerScalesAboutItsAnchorAndKeepsItsOpacityToItself) {
    auto* layer = add<ColorLayer>(red);
    // Half of 768 by 1024 about the middle covers 192 to 576 across and 256 to 768 up, which puts
    // x = 200 inside and x = 184 outside.
    layer->setScale({0.5f, 0.5f});
    EXPECT_EQ(at(look(), {200, 260}), red);
    EXPECT_EQ(at(look(), {184, 260}), black);
    // With the anchor at the middle of the top edge the half-size layer hangs from the top and
    // covers 512 to 1024 up.
    layer->setAnchor({0.5f, 1});
    EXPECT_EQ(at(look(), {384, 1020}), red);
    EXPECT_EQ(at(look(), {384, 500}), black);

    layer->setScale({1, 1});
    // The layer itself vanishes, but what is added to it must still be drawn in full.
    layer->setOpacity(0);
    auto* item = make<MenuItem>(MenuItem::Pictures{plainTexture(10, 10), {}, {}});
    auto* menu = make<Menu>(std::span(&item, 1));
    layer->add(menu);
    EXPECT_EQ(at(look(), {384, 512}), white);
    // Unlike the layer, a menu hands its tint and opacity on to its items: a white item turns
    // green, and 128 of 255 over black leaves about 128.
    menu->setTint(green);
    menu->setOpacity(128);
    EXPECT_THAT(at(look(), {384, 512}), looksLike({0, 128, 0}));
}

TEST_F(DrawingTest, PicturesStandUprightAndTurnClockwise) {
    auto* sprite = add<Sprite>(make<Texture>([] {
        Image image(100, 100, green);
        // The first 50 rows of 100 pixels are the upper half of the picture, so red belongs above
        // the centre, at y = 130.
        std::fill_n(image.pixels.begin(), 100 * 50, red);
        return image;
    }));
    sprite->setPosition({100, 100});
    EXPECT_EQ(at(look(), {100, 130}), red);
    sprite->setRotation(90);
    EXPECT_EQ(at(look(), {130, 100}), red);
    // The flip works on the picture before it is turned: green comes to the top, and the quarter
    // turn then carries it to the right.
    sprite->setFlippedY(true);
    EXPECT_EQ(at(look(), {130, 100}), green);
}

// White text on white must leave no trace. An edge pixel blended with the black of a transparent
// neighbour would come out grey, and the turn and the scale make sure that edges fall between
// pixels. The limit of 253 leaves room for rounding.
TEST_F(DrawingTest, TurnedAndScaledTextHasNoDarkFringe) {
    add<ColorLayer>(white);
    auto* label = add<Label>("Fringe", TextStyle{"quarnet", 40});
    label->setPosition({384, 512});
    label->setRotation(33);
    label->setScale({3.3f, 3.3f});
    const Image image = look();
    EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.end(), [](Color pixel) { return pixel.red >= 253; }));
}

TEST_F(DrawingTest, LeavingOutTransparentCornersChangesNoPixel) {
    Texture* road = textures().get("track3_3.png");
    // With four corners or fewer the outline could be a rectangle too, and the two pictures below
    // would be alike without proving anything.
    ASSERT_GT(road->coverage().outline.size(), 4u);
    // A thousandth of a pixel is too little to see, but enough for the frame not to be the whole
    // picture.
    const Rect almostAll{0, 0, road->size().width, road->size().height - 0.001f}; // drawn as a plain rectangle
    add<ColorLayer>(white);
    auto* sprite = add<Sprite>(road);
    sprite->setPosition({384, 512});
    sprite->setRotation(20);
    const Image trimmed = look();
    sprite->show(*make<SpriteFrame>(road, almostAll));
    const Image plain = look();
    // The channels are widened to int before they are subtracted, so a difference below zero does
    // not wrap.
    EXPECT_TRUE(std::equal(trimmed.pixels.begin(), trimmed.pixels.end(), plain.pixels.begin(),
                           [](Color a, Color b) { return std::abs(a.green - b.green) <= 3; }));
}

TEST_F(DrawingTest, PicturesAndLabelsOutliveTheCacheAndTheContext) {
    add<Sprite>(textures().get("mainplay.png"))->setPosition({200, 200});
    add<Label>("Velmora", TextStyle{"quarnet", 60})->setPosition({400, 600});
    const Image before = look();
    // Without this, two black pictures would pass as equal at the end.
    ASSERT_NE(at(before, {200, 200}), black);

    // The cache lets go first, so that the nodes alone hold their pictures when the context is
    // replaced. The surface has to be restored before the next look.
    textures().removeAll();
    pass(0);
    ASSERT_TRUE(window.renewContext());
    engine().restoreSurface();
    EXPECT_TRUE(look().pixels == before.pixels);
}

// A drawn screen, and noise of several sizes, from a single pixel up, in which no pixel is like the one before.
TEST_F(DrawingTest, ASavedPictureReadsBackPixelForPixel) {
    add<Sprite>(textures().get("mainbg.png"))->setPosition(windowSize().centre());
    add<Label>("Velmora", TextStyle{"quarnet", 60})->setPosition({400, 600});
    // The snapshot has to stay first: the streamed file is compared with front() at the end.
    std::vector<Image> pictures{engine().snapshot(*stage())};
    std::uint32_t noise = 1;
    for (const auto& [width, height] : {std::pair(1, 1), std::pair(7, 33), std::pair(300, 95), std::pair(768, 1024)}) {
        Image& picture = pictures.emplace_back(width, height);
        for (Color& pixel : picture.pixels) {
            // Unsigned arithmetic wraps at 32 bits, so the noise is the same on every run. The
            // first step gives 1015568748, whose top three bytes make the pixel {60, 136, 89}.
            noise = noise * 1664525 + 1013904223;
            pixel = {static_cast<std::uint8_t>(noise >> 24), static_cast<std::uint8_t>(noise >> 16),
                     static_cast<std::uint8_t>(noise >> 8)};
        }
    }
    for (const Image& picture : pictures) {
        ASSERT_TRUE(savePng(picture, scratch.path() / "saved.png"));
        const Image saved = loadPng(scratch.path() / "saved.png");
        // The pixels alone would not tell 7 by 33 from 33 by 7.
        EXPECT_EQ(saved.size(), picture.size());
        EXPECT_TRUE(saved.pixels == picture.pixels) << picture.width << " by " << picture.height;
    }

    // Saved as it is drawn, a few rows at a time, the screen is the very same picture.
    ASSERT_TRUE(engine().saveSnapshot(*stage(), scratch.path() / "streamed.png"));
    EXPECT_TRUE(loadPng(scratch.path() / "streamed.png").pixels == pictures.front().pixels);
}

// In strips of any height, the last one perhaps short, the rows are those of the whole picture, from the top.
TEST_F(DrawingTest, APictureReadInStripsIsTheWholeOneRowForRow) {
    add<Sprite>(textures().get("mainbg.png"))->setPosition(windowSize().centre());
    Painter painter;
    painter.begin(windowSize());
    // Drawing into the painter records one frame, which the renderer then draws both whole and in
    // strips.
    engine().director.draw(painter);
    const Image whole = renderer->drawToImage(painter.frame());
    // Of 1024 rows, strips of 100 leave 24 for the last one, and 5000 is more than there are.
    for (const int rows : {1, 100, 1024, 5000}) {
        std::vector<Color> strips;
        renderer->drawToRows(painter.frame(), rows, [&strips](std::span<const Color> strip) {
            strips.insert(strips.end(), strip.begin(), strip.end());
        });
        EXPECT_TRUE(strips == whole.pixels) << rows << " rows at a time";
    }
}

// A picture that is given too few rows, too many or part of one would be a damaged file, and is not written.
TEST_F(DrawingTest, APngGivenTheWrongRowsIsNotWritten) {
    const std::vector<Color> pixels(16, white);
    const std::vector<std::pair<std::vector<std::size_t>, const char*>> cases{
        {{4, 4}, "not given all of its rows"}, {{4, 4, 4, 4}, "more rows"}, {{4, 6}, "part of one"}};
    for (const auto& [given, why] : cases) {
        // Four by three takes 12 pixels: the cases give 8, then 16, and then a strip of 6, which
        // is a row and a half.
        PngFile png(4, 3);
        for (const std::size_t count : given)
            png.add(std::span(pixels).first(count));
        EXPECT_FALSE(png.save(scratch.path() / "wrong.png"));
        EXPECT_THAT(log.takeErrors(), ElementsAre(AllOf(HasSubstr("wrong.png"), HasSubstr(why))));
        EXPECT_FALSE(std::filesystem::exists(scratch.path() / "wrong.png"));
    }
}

TEST_F(DrawingTest, TheCanvasIsStretchedToTheSurfaceAndDrawnOnlyWhenItWouldLookDifferent) {
    Sprite* sprite = square(red, {718, 974});
    // The canvas shrinks to 300/768 across and 500/1024 up, so the square, which starts at {668,
    // 924}, starts near {260.9, 451.2} on the surface. Column 262 is inside it and 259 is not.
    engine().setSurfaceSize({300, 500});
    EXPECT_TRUE(engine().draw());
    EXPECT_EQ(onSurface(299, 499), red);
    EXPECT_EQ(onSurface(262, 452), red);
    EXPECT_EQ(onSurface(259, 452), black);
    // Window points count from the top: 125 down is 375 up, and 375 * 1024 / 500 is 768.
    EXPECT_EQ(engine().view.toCanvas({150, 125}), (Point{384, 768}));

    pass(1);
    // Time has passed but nothing looks different, so there is nothing to draw.
    EXPECT_FALSE(engine().draw());
    sprite->setPosition({50, 50});
    EXPECT_TRUE(engine().draw());
    EXPECT_EQ(onSurface(299, 499), black);
    EXPECT_EQ(onSurface(0, 0), red);
    engine().setSurfaceSize({300, 500}); // as when the window is exposed
    EXPECT_TRUE(engine().draw());
}

TEST_F(DrawingTest, ABackdropIsExactAtItsOwnSizeFilteredAtOthersAndLeavesBlackWhenSqueezed) {
    // At one surface pixel to a canvas pixel, the dot in row 49 from the top is in row 50 from the
    // bottom.
    engine().view = {{100, 100}, {100, 100}};
    auto* backdrop = add<Sprite>(make<Texture>([] {
        Image image(100, 100, white);
        image.at(50, 49) = black;
        return image;
    }));
    backdrop->setPosition({50, 50});
    engine().draw();
    EXPECT_EQ(onSurface(50, 50), black);
    EXPECT_EQ(onSurface(51, 50), white);
    engine().setSurfaceSize({200, 100});
    engine().draw();
    // The centre of column 102 lies at 51.25 on the canvas, between the dot's centre at 50.5 and
    // its white neighbour's at 51.5. A quarter of black and three quarters of white give 191.
    EXPECT_THAT(onSurface(102, 50), looksLike({191, 191, 191}));
    stage()->setScale({1, 0.9f});
    engine().draw();
    // The squeezed backdrop no longer reaches the bottom row, which must not keep the white of the
    // frame before.
    EXPECT_EQ(onSurface(10, 0), black);
}

TEST_F(DrawingTest, ParticlesFlyFadeAndEndAsTheirFileSays) {
    savePng(Image(4, 4, white), scratch.path() / "dot.png");
    replaceFile(scratch.path() / "shot.plist", R"(<plist><array><dict>
        <key>picture</key><string>dot.png</string> <key>colours</key><array><string>#00ff00</string></array>
        <key>rate</key><real>1</real> <key>duration</key><real>2</real> <key>life</key><real>2</real>
        <key>speed</key><array><real>100</real><real>100</real></array> <key>gravityY</key><integer>-80</integer>
        <key>size</key><real>10</real> <key>fadeOut</key><real>0.5</real>
    </dict></array></plist>)");
    restart(scratch.path());
    add<ParticleSystem>("shot.plist")->setPosition({100, 500});
    EXPECT_EQ(engine().director.quietFor(), 0) << "it changes by itself, with no action or timer";
    pass(1.5);
    // This particle is 1.5 s old: 150 to the right, and 80 * 1.5 * 1.5 / 2 = 90 down. It fades
    // through the second half of its life and is halfway through that.
    EXPECT_THAT(at(look(), {250, 410}), looksLike({0, 128, 0}));
    // The second one started at 1 s. At an age of 0.5 s it has gone 50 to the right and 10 down,
    // and has not begun to fade.
    EXPECT_THAT(at(look(), {150, 490}), looksLike(green));
    // It is now 3.1 s. The second particle ended at 3 s, and one started at 2 s would still be
    // seen.
    pass(1.6);
    EXPECT_TRUE(look().pixels == Image(768, 1024, black).pixels);
    pass(1);
    EXPECT_EQ(engine().director.quietFor(), std::numeric_limits<double>::infinity()) << "its last particle is gone";
}

} // namespace
