/*
 * Plays the game at random, 30000 events unless told otherwise, and in a second test changes
 * screens a thousand times. Monkey draws one action per event from a seeded noise, and whenever a
 * level has come to rest it compares the board with that level's Puzzle. Every draw comes from
 * that one noise, so adding, dropping or reordering a draw changes the whole run of a seed.
 * SceneChanges compares the live engine and GL objects after its first round with those at the
 * end.
 */
#include "Classes/screens/HelloWorld.h"
#include "Classes/screens/help.h"
#include "Classes/screens/levelcomplated.h"
#include "Classes/shell/AndroidJNI.h"
#include "Classes/toolkit/QelNavigation.h"
#include "engine/core/Noise.h"
#include "tests/support/GameTest.h"

namespace {

using engine::Point;

// Only an unset variable gives the standard; one whose text does not start with a number makes
// stoull throw.
std::uint64_t setting(const char* variable, std::uint64_t standard) {
    const char* value = std::getenv(variable);
    return value ? std::stoull(value) : standard;
}

// MONKEY_SEED and MONKEY_EVENTS choose another or a longer run.
class Monkey : public GlGameTest {
protected:
    void doSomething() {
        // The bounds add up in ten-thousandths: playWell has 6900 to 9749, so 28.5 percent of the
        // events, while renewing the context has just 9998 and 9999, about six times in 30000
        // events.
        const std::uint64_t roll = noise.below(10000);
        const int finger = static_cast<int>(noise.below(3));
        if (roll < 4000)
            runFrame(roll < 200 ? noise.between(0, 9) : noise.between(0, 0.12f));
        else if (roll < 5000)
            press(somewhere(), finger);
        else if (roll < 5700)
            drag(somewhere(), finger);
        else if (roll < 6700)
            lift(somewhere(), finger);
        else if (roll < 6900)
            cancel(finger);
        else if (roll < 9750)
            playWell();
        else if (roll < 9900)
            engine().setInBackground(noise.below(8) == 0);
        else if (roll < 9950)
            engine().setSurfaceSize({noise.between(1, 384), noise.between(1, 512)});
        else if (roll < 9980)
            AndroidJNI::ScaleMyView(std::to_string(static_cast<int>(noise.between(-10, 130))).c_str());
        else if (roll < 9985)
            AndroidJNI::isAdColonyAdAvailable();
        else if (roll < 9992)
            engine().input.backKey();
        else if (roll < 9998)
            QelNavigation::presentView(sceneOfLevel(1 + static_cast<int>(noise.below(20))), MoveInFromBottom, 0.2f);
        else if (window.renewContext())
            surfaceCreated(engine().view.surface);
    }

    // Every frame is painted, but only some are worth the time of really drawing them.
    void runFrame(double elapsed) {
        engine().advance(elapsed);
        painter.begin(engine::windowSize());
        engine::director().draw(painter);
        if (noise.below(100) == 0)
            engine().draw();
    }

    // Half of the touches aim at something.
    Point somewhere() {
        const std::vector<engine::Sprite*> targets = all<engine::Sprite>();
        if (noise.below(2) == 0 && !targets.empty()) {
            const Point centre = centreOf(targets[noise.below(targets.size())]);
            if (centre.y < 900 || noise.below(20) == 0) // or the home button would end most levels early
                return centre;
        }
        // The canvas is 768 by 1024, so touches fall up to 50 points outside it; y stops at 880
        // except once in twenty. Braces evaluate from left to right, which fixes the order of the
        // draws.
        return {noise.between(-50, 818), noise.between(-50, noise.below(20) == 0 ? 1074 : 880)};
    }

    // Chance alone would hardly ever win a level.
    void playWell() {
        // Taps just the first car of a solution worked out afresh, as random touches may have
        // moved cars since the last one. While touch is off, a coarse frame passes instead.
        const auto* level = first<LevelScene>();
        if (level && level->touchEnabled()) {
            if (const auto placement = Puzzle::placementOf(*level))
                if (const auto taps = puzzleOf(*level).solution(*placement); !taps.empty())
                    tapCar(taps.front());
        } else {
            runFrame(coarse);
        }
    }

    const Puzzle& puzzleOf(const LevelScene& level) {
        // A Puzzle is built when its level number first turns up; map nodes do not move, so
        // references handed out stay valid.
        return puzzles.try_emplace(level.levelData().levelNumber, level.levelData()).first->second;
    }

    const LevelScene* levelAtRest() {
        const auto* level = first<LevelScene>();
        const auto isStill = [&](board::Car car) { return level->picture(car).fetchRunAction() == 0; };
        return level && level->touchEnabled() && std::all_of(board::cars.begin(), board::cars.end(), isStill) ? level
                                                                                                              : nullptr;
    }

    // Must stay above noise, which is initialised from it.
    const std::uint64_t seed = setting("MONKEY_SEED", 1);
    engine::Noise noise{seed, 0};
    std::map<int, Puzzle> puzzles;
    engine::Painter painter;
};

TEST_F(Monkey, BreaksNothingAndStrandsNoCar) {
    std::printf("MONKEY_SEED=%lu\n", seed); // first, as a sanitizer ends the run without further words
    std::fflush(stdout);
    launch();
    engine().setSurfaceSize({384, 512});
    int rests = 0;
    std::ptrdiff_t wins = 0;
    for (std::uint64_t event = 0, end = setting("MONKEY_EVENTS", 30000); event < end; ++event) {
        doSomething();
        if (const LevelScene* level = levelAtRest()) {
            ASSERT_TRUE(puzzleOf(*level).isAtRest(*level)) << "seed " << seed << ", event " << event;
            ++rests;
        }
        const Lines heard = takeHeard();
        wins += std::count(heard.begin(), heard.end(), "Level Complete.mp3");
        takeCalls();
        log.takeDebug();
    }
    std::printf("%d boards at rest, %td wins\n", rests, wins);
    EXPECT_GT(wins, 0) << "the run was too tame to show anything";
}

using SceneChanges = GlGameTest;

TEST_F(SceneChanges, AThousandLeaveAsManyObjectsAsTheFirstRound) {
    engine().setSurfaceSize({48, 64});
    std::vector<std::function<engine::Scene*()>> round{help::scene, levelcomplated::scene, help::scene};
    for (int number = 1; number <= lastLevel; ++number)
        round.emplace_back([number] { return sceneOfLevel(number); });
    round.insert(round.end(), 2, HelloWorld::scene);

    std::pair<std::size_t, std::size_t> afterFirstRound;
    // The round has 3 + 20 + 2 = 25 screens, so change 1000 ends the fortieth round on the same
    // screen as the first. A count that is no multiple of 25 would compare different screens.
    for (std::size_t change = 1; change <= 1000; ++change) {
        QelNavigation::presentView(round[(change - 1) % round.size()](), MoveInFromBottom, 0.2f);
        // Change 3 of each round gets half of its 0.2 s transition, so the next screen comes while
        // it still runs.
        pass(change % round.size() == 3 ? 0.1 : 0.2, coarse); // some are broken off
        engine().draw();
        if (change == round.size())
            afterFirstRound = {engine::liveObjects(), engine::liveGlObjects()};
    }
    EXPECT_EQ(std::pair(engine::liveObjects(), engine::liveGlObjects()), afterFirstRound);
}

} // namespace
