/*
 * Covers the toolkit's arrays, strings, frame animations, particles and picture cache, with the
 * weight on ownership and on missing input. Several tests let a frame pass between making an
 * object and checking it, because objects that nobody holds are let go then. Failures are expected
 * as lines in the log, and taking those lines also clears them for the next check.
 */
#include "Classes/toolkit/QelArray.h"
#include "Classes/toolkit/QelFrameAnimation.h"
#include "Classes/toolkit/QelImage.h"
#include "Classes/toolkit/QelMemoryManagement.h"
#include "Classes/toolkit/QelParticle.h"
#include "tests/support/GlTest.h"

namespace {

using namespace engine;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

// The content goes in as an argument and not as the format, so a percent sign in it stays as it
// is.
QelString* text(const char* content) {
    return QelString::stringWithFormat("%s", content);
}

using OtherFacadesTest = EngineTest;

TEST_F(OtherFacadesTest, AnArrayEndsAtTheFirstNullAndGivesNullPastItsEnd) {
    Object* a = text("a");
    Object* b = text("b");
    EXPECT_EQ(QelArray::setObjects(nullptr, a, nullptr), nullptr);

    // The second a comes after a null and is dropped, so b becomes the second of two. The Ref
    // keeps the array alive over the frame.
    const Ref<QelArray> array = QelArray::setObjects(a, nullptr, a, nullptr);
    array->setObject(b);
    pass(frameTime);
    EXPECT_EQ(array->fetchObjectCount(), 2u);
    EXPECT_EQ(array->fetchObject(0), a);
    EXPECT_EQ(array->fetchObject(1), b);
    // After the frame the only reference left to b is the array's.
    EXPECT_EQ(b->references(), 1);
    EXPECT_EQ(array->fetchObject(2), nullptr);
}

TEST_F(OtherFacadesTest, AStringTakesTextOfAnyLengthAndAPlainOneIsTheCallers) {
    const std::string endless(300'000, 'x');
    EXPECT_EQ(QelString::stringWithFormat("%s%d", endless.c_str(), 7)->fetchstring(), endless + "7");

    // Unlike stringWithFormat, this neither reads the text as a format nor lets the object go
    // after a frame: the caller owns it and must release it, as at the end.
    QelString* owned = QelString::string("100%s");
    pass(frameTime);
    EXPECT_STREQ(owned->fetchstring(), "100%s");
    // The new text lies inside the old one, so it has to be copied before the old text is given
    // up.
    owned->applystring(owned->fetchstring() + 3);
    EXPECT_STREQ(owned->fetchstring(), "%s");
    owned->release();
}

TEST_F(OtherFacadesTest, AnAnimationShowsEachFrameForItsTimeAndHoldsOverAMissingOne) {
    QelImage* image = QelImage::imageAdd(stage(), "loc.png");
    // The missing picture keeps its 0.1 seconds, so the duration stays at 0.3.
    Action* animation = QelFrameAnimation::applyFrame(
        0.1f, QelArray::setObjects(text("mainRed.png"), text("absent.png"), text("Share.png"), nullptr));
    EXPECT_THAT(log.takeErrors(), ElementsAre(HasSubstr("absent.png")));
    EXPECT_NEAR(animation->duration(), 0.3, 1e-6);
    image->applyAction(animation);
    // An animation made from an empty array must neither fail nor disturb the one that is running.
    image->applyAction(QelFrameAnimation::applyFrame(0.1f, make<QelArray>()));

    // The looks come at 0.09, 0.18, 0.27 and 0.36 seconds. The second falls in the missing frame,
    // where the first picture stays, and the last comes after the end, where the last picture
    // stays.
    for (const char* file : {"mainRed.png", "mainRed.png", "Share.png", "Share.png"}) {
        pass(0.09);
        EXPECT_EQ(showing(file), image) << file;
        EXPECT_EQ(image->size(), textures().get(file)->size());
    }
    EXPECT_EQ(image->fetchRunAction(), 0);
}

TEST_F(OtherFacadesTest, ParticlesAreAddedInPlaceAndReportAChangeOfFile) {
    QelParticle* particles = QelParticle::particleAdd(stage(), "Galaxy.plist", 30, 40);
    EXPECT_EQ(particles->parent(), stage());
    EXPECT_EQ(particles->fetchPosition(), (Point{30, 40}));
    particles->particleChange("LeftSideTree.plist");
    EXPECT_THAT(log.takeErrors(),
                ElementsAre("Assert failed: QelParticle: particle change not implemented.",
                            EndsWith("jni/../../Classes/QelParticle function:particleChange line:19")));
}

TEST_F(OtherFacadesTest, TheCacheReleasesWhatIsUnusedOrNamed) {
    // Returns one line for each cached picture, read from the debug log. Older lines are cleared
    // first, and the total at the end is dropped, so it must have been printed.
    const auto cached = [this] {
        log.takeDebug();
        QelMemoryManagement::fetchImageCatchMemory();
        Lines lines = log.takeDebug();
        lines.pop_back(); // the total
        return lines;
    };
    QelImage::imageAdd(stage(), "loc.png");
    QelImage::imageAdd(stage(), "mainRed.png");
    // This image is not put on the stage, so after the next frame nothing uses its picture and the
    // cache may release it.
    QelImage::imageAdd("Share.png");
    pass(frameTime);
    QelMemoryManagement::releaseUnusedImageCatch();
    EXPECT_THAT(cached(), ElementsAre(HasSubstr("loc.png"), HasSubstr("mainRed.png")));
    QelMemoryManagement::releaseImageCatchForName("loc.png");
    // A name that is not in the cache must be passed over without harm to the rest.
    QelMemoryManagement::releaseImageCatchForName("absent.png");
    EXPECT_THAT(cached(), ElementsAre(HasSubstr("mainRed.png")));
    QelMemoryManagement::releaseAllImageCatch();
    EXPECT_THAT(cached(), ElementsAre());
}

using MemoryManagementTest = GlTest;

TEST_F(MemoryManagementTest, EmptyingTheCacheLeavesThePicturesOnScreenIntact) {
    QelImage::imageAdd(stage(), "loc.png", 100, 100);
    const Image before = look();
    // Without this check, two empty pictures would also compare equal below.
    ASSERT_THAT(at(before, {100, 80}), testing::Not(looksLike({0, 0, 0})));
    // The cache gives up its textures here, yet the image on the stage still needs its own for the
    // next frame.
    QelMemoryManagement::releaseAllImageCatch();
    pass(frameTime);
    EXPECT_TRUE(look().pixels == before.pixels);
}

} // namespace
