#include "Classes/screens/HelloWorld.h"
#include "Classes/screens/LevelScene.h"
#include "Classes/screens/SplashActivity.h"
#include "Classes/screens/help.h"
#include "Classes/screens/levelcomplated.h"
#include "Classes/screens/sceneOfLevel.h"
#include "tests/support/GameTest.h"

#include <set>
#include <thread>

namespace {

using testing::IsEmpty;
using AddPictures = std::function<void(Pictures&)>;

class PicturesTest : public GameTest {
protected:
    // What these screens can show.
    static std::set<std::string> shownBy(const std::vector<AddPictures>& screens) {
        Pictures pictures;
        for (const AddPictures& screen : screens)
            screen(pictures);
        return {pictures.begin(), pictures.end()};
    }

    static Lines difference(const std::set<std::string>& from, const std::set<std::string>& taken) {
        Lines rest;
        std::ranges::set_difference(from, taken, std::back_inserter(rest));
        return rest;
    }

    // As it opens: what the screens before it preload.
    static AddPictures level(int number) {
        return [number](Pictures& pictures) { addPicturesOfLevel(number, pictures); };
    }

    // What both levels show as they open.
    static AddPictures shared(int number, int other) {
        return [number, other](Pictures& pictures) {
            const std::set<std::string> others = shownBy({level(other)});
            for (const std::string& picture : shownBy({level(number)}))
                if (others.contains(picture))
                    pictures.push_back(picture);
        };
    }

    // As the game's frames do, until every preload is on the renderer.
    void awaitPreloads() {
        while (engine().textures.preloading()) {
            engine().textures.uploadPreloaded();
            std::this_thread::yield();
        }
    }
};

// The quickest player through every way between the screens, who leaves each only once its preloads are done. The
// splash leads to the title, but waits long enough for what the title leads to as well: level 1 and help. Every other
// screen leads back to the title, a level also to the level-complete screen, whose pictures wait for the win that
// makes it sure to follow, and that to the next level. A level is preloaded as it opens, and preloads what it shows
// at its win itself. While the win is celebrated the title is kept, as the back key leads there, and of the next level
// only what the won one shows too: the level-complete screen has the rest preloaded once it runs, when the won level's
// pictures are gone.
TEST_F(PicturesTest, EachScreenKeepsWhatItAndTheScreensOneStepFromItShowAndPreloadsThatInTime) {
    const AddPictures splash = SplashActivity::addPictures;
    const AddPictures title = HelloWorld::addPictures;
    const AddPictures helpScreen = help::addPictures;
    const AddPictures complete = levelcomplated::addPictures;
    const AddPictures winning = LevelScene::addWinPictures;
    const auto tapping = [this](const char* picture, double wait) {
        return [this, picture, wait] {
            pass(wait);
            tapPicture(picture);
            pass(0);
        };
    };
    const auto win = [this] {
        pass(0.3);
        solve();
        pass(2);
    };
    const auto celebrating = [this] {
        pass(0.3);
        solve();
        pass(1.2);
    };
    const auto completing = [this] { pass(2, coarse); };
    const auto backKey = [this] {
        pass(0.6);
        engine().input.backKey();
        pass(0);
    };
    const auto tapNext = [this] {
        pass(0.3);
        tap({480, 412});
        pass(0);
    };
    struct Step {
        const char* done;
        std::function<void()> act;
        std::vector<AddPictures> kept;
        bool jumps = false; // where no player goes, so that what it awaits does not count
    };
    const std::vector<Step> steps{
        {"launched", [this] { launch(); }, {splash, title, level(1), helpScreen}},
        {"on the title", tapping("play_portrait.png", 0), {title, level(1), helpScreen}},
        {"on help", tapping("mainHelp.png", 1.1), {helpScreen, title}},
        {"back on the title", tapping("shareback.png", 0.6), {title, level(1), helpScreen}},
        {"sound switched off", tapping("mainsoundon.png", 1.1), {title, level(1), helpScreen}},
        {"in level 1", tapping("mainplay.png", 0), {level(1), winning, title}},
        {"level 1 won", win, {complete, shared(2, 1), title}},
        {"level 1 complete", completing, {complete, level(2), title}},
        {"in level 2", tapNext, {level(2), winning, title}},
        {"in level 19", [this] { present(sceneOfLevel(lastLevel - 1)); }, {level(lastLevel - 1), winning, title}, true},
        {"level 19 won", win, {complete, shared(lastLevel, lastLevel - 1), title}},
        {"level 19 complete", completing, {complete, level(lastLevel), title}},
        {"in the last level", tapNext, {level(lastLevel), winning, title}},
        {"the last level won", win, {complete, title}},
        {"the last level complete", completing, {complete, title}},
        {"home", tapping("Setting_home.png", 0.3), {title, level(1), helpScreen}},
        {"in level 1 again", tapping("mainplay.png", 1.1), {level(1), winning, title}},
        {"on the title by the back key", backKey, {title, level(1), helpScreen}},
        {"in level 1 once more", tapping("mainplay.png", 1.1), {level(1), winning, title}},
        {"level 1 won once more", celebrating, {complete, shared(2, 1), title}},
        {"on the title by the back key during the win", backKey, {title, level(1), helpScreen}},
    };

    startLoader();
    std::size_t decoded = 0;
    for (const Step& step : steps) {
        step.act();
        const std::set<std::string> held = engine().textures.names();
        const std::set<std::string> wanted = shownBy(step.kept);
        EXPECT_THAT(difference(wanted, held), IsEmpty()) << step.done << ": missing";
        EXPECT_THAT(difference(held, wanted), IsEmpty()) << step.done << ": kept for nothing";
        awaitPreloads();
        const std::size_t expected = &step == &steps.front() ? 2 : 0; // the splash's own, before its first picture
        const std::size_t awaited = engine::decodesAwaited(engine().textures) -
                                    std::exchange(decoded, engine::decodesAwaited(engine().textures));
        if (!step.jumps) {
            EXPECT_EQ(awaited, expected) << step.done << ": decoded as asked for";
        }
    }
}

} // namespace
