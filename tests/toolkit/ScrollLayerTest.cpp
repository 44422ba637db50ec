/*
 * Drags a pager with the touch helpers of the engine test and reads where it comes to rest. The
 * pager hangs in a plain parent node, so that a test can scale the parent and see in whose space
 * touches are measured.
 */
#include "Classes/toolkit/ScrollLayer.h"
#include "Classes/toolkit/QelArray.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace engine;

// Three pages of 700 points, to be dragged in the lower half of their parent.
class ScrollLayerTest : public EngineTest {
protected:
    ScrollLayerTest() { parent->add(pager); }

    float xAfterSwipe(float distance, float y = 100) {
        press({384, y});
        drag({384 + distance, y});
        lift({384 + distance, y});
        pass(0.3);
        return pager->position().x;
    }

    Node* parent = add<Node>();
    ScrollLayer* pager = ScrollLayer::create(QelArray::setObjects(make<Layer>(), make<Layer>(), make<Layer>(), nullptr),
                                             68, {0, 0, 768, 512});
};

TEST_F(ScrollLayerTest, TurnsForMoreThanAThirdOfAPageAndNeverPastItsEnds) {
    // Each swipe starts where the one before ended. A third of 700 is 233.3, so 233 springs back
    // and 234 turns the page.
    const std::vector<std::pair<float, float>> swipes{{300, 0},      {-233, 0},    {-234, -700}, {-300, -1400},
                                                      {-300, -1400}, {233, -1400}, {234, -700}};
    for (const auto& [distance, x] : swipes)
        EXPECT_EQ(xAfterSwipe(distance), x) << distance;

    pager->moveToPage(3);
    pass(0.3);
    EXPECT_EQ(pager->children().back()->toCanvas()({0, 0}), Point());
    EXPECT_EQ(xAfterSwipe(300), -700);
}

TEST_F(ScrollLayerTest, FollowsOnlyTouchesThatBeginInItsRectangleOfTheParentsSpace) {
    EXPECT_EQ(xAfterSwipe(-300, 600), 0);
    parent->setScale({2, 2});
    // At twice the size, (384, 600) is (192, 300) to the parent and thus inside, and 100 points of
    // drag move the pager by 50.
    press({384, 600});
    drag({284, 700});
    EXPECT_EQ(pager->position(), (Point{-50, 0}));

    parent->setScale({0, 0});
    lift({0, 700});
    pass(0.3);
    EXPECT_EQ(xAfterSwipe(-300), 0);
}

} // namespace
