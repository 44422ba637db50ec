/*
 * Plays all twenty levels through every placement that taps lead to, and compares the running game
 * with Puzzle after each tap. EveryLevel opens a level, finds the road sprite under each move rule
 * and then explores depth first, starting the level anew after a win. Over the same table it
 * checks that drives stay on the roads' pictures and that cars face along them. WholeGame goes
 * from the splash to the last level by the buttons alone, and static assertions check at compile
 * time which plans deriveLevel takes.
 */
#include "Classes/level/LevelPlan.h"
#include "Classes/screens/levelcomplated.h"
#include "Classes/shell/SoundState.h"
#include "tests/support/GameTest.h"

#include <set>

namespace {

using board::Car;
using engine::Point;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using enum board::Node;

// shortestWin counts moves from the start placement, placements includes the start and the won
// ones, and praise lacks the .m4a that the test appends.
struct Facts {
    int level;
    int shortestWin;
    std::size_t placements;
    std::string praise;
};

void PrintTo(const Facts& facts, std::ostream* out) {
    *out << "level" << facts.level;
}

// Five different cars on six nodes can stand in 6 * 5 * 4 * 3 * 2 = 720 ways, the largest count
// here; level 2 gets to just 36.
const std::vector<Facts> allLevels{
    {1, 6, 360, "Outstanding performance"}, {2, 7, 36, "Thats Incredible"},
    {3, 6, 360, "What a genius"},           {4, 6, 720, "What a genius"},
    {5, 6, 720, "You are a Champ"},         {6, 7, 720, "You are a good sport"},
    {7, 6, 720, "You are a shinning star"}, {8, 8, 720, "you are a winner"},
    {9, 6, 360, "you are amazing"},         {10, 9, 720, "you are amazing"},
    {11, 8, 360, "you are no.1"},           {12, 9, 720, "you are sharp"},
    {13, 9, 720, "You are super"},          {14, 10, 720, "Outstanding performance"},
    {15, 10, 720, "Thats Incredible"},      {16, 8, 360, "You are a good sport"},
    {17, 11, 720, "You are a Champ"},       {18, 9, 720, "you are sharp"},
    {19, 9, 720, "You are super"},          {20, 10, 360, "you are a winner"},
};

class EveryLevel : public GameTest, public testing::WithParamInterface<Facts> {
protected:
    // Whether a car that keeps to the straight line has this picture, or a forecourt, under its middle and both sides.
    bool carries(const engine::Sprite& road, const engine::Image& picture, const MoveRule& rule) const {
        constexpr float halfTrack = 16;
        constexpr float forecourtRadius = 92;
        const Point line = board::carSpot(rule.to) - board::carSpot(rule.from);
        // At right angles to the drive and 16 points long: for a line of (244, -150), which is
        // 286.4 long, about (8.4, 13.6).
        const Point side = Point{-line.y, line.x} * (halfTrack / length(line));
        // Within 92 points of either marker the picture is not asked. Canvas y grows upwards but
        // picture rows count downwards, hence the flip; the rectangle begins at y 1, because y 0
        // would give row height, one past the last.
        const auto isAsphalt = [&](Point point) {
            const Point pixel = road.fromCanvas(point).value_or(engine::nowhere);
            return length(point - board::markerSpot(rule.from)) <= forecourtRadius ||
                   length(point - board::markerSpot(rule.to)) <= forecourtRadius ||
                   (engine::Rect{0, 1, road.size().width - 1, road.size().height - 1}.contains(pixel) &&
                    picture.at(static_cast<int>(pixel.x), static_cast<int>(road.size().height - pixel.y)).alpha >= 250);
        };
        for (int step = 0; step <= 200; ++step)
            for (const float across : {-1.f, 0.f, 1.f})
                if (!isAsphalt(board::carSpot(rule.from) + line * (static_cast<float>(step) / 200) + side * across))
                    return false;
        return true;
    }

    void start() {
        level = openLevel(GetParam().level);
        std::vector<engine::Sprite*> sprites = all<engine::Sprite>();
        // The sprites belong to the level opened before, and start runs again after each win.
        roadOf.clear();
        for (const TrackPiece& piece : level->levelData().trackPieces) {
            const engine::Image picture = engine::loadPng(assetsFolder / piece.image);
            // The texture only narrows the choice: where several sprites show one image, carries
            // decides which of them lies under the rule. A rule without such a sprite gets no
            // entry.
            for (const engine::Sprite* sprite : sprites)
                if (sprite->texture() == engine::textures().get(piece.image))
                    for (const MoveRule& rule : level->levelData().moveRules)
                        if (carries(*sprite, picture, rule))
                            roadOf[&rule] = sprite;
        }
    }

    // Taps a car, checks that it does not drive beneath its road, and waits for the lock to open.
    void play(Car car, const MoveRule* rule) {
        tapCar(car);
        if (rule) {
            // A later place among the children means drawn later, so on top. Without a rule, as
            // when taps are merely repeated, there is no road to compare with.
            const auto place = [&](const engine::Node* node) {
                return std::find_if(level->children().begin(), level->children().end(),
                                    [node](const auto& child) { return child.get() == node; });
            };
            ASSERT_TRUE(place(&level->picture(car)) > place(roadOf.at(rule)))
                << "car " << static_cast<int>(car) << " is beneath the road from node " << static_cast<int>(rule->from);
        }
        pass(board::tapLockTime, coarse);
        log.takeDebug();
        takeHeard();
    }

    // Taps every car of the placement that the level is in, going on from wherever that leads for the first time.
    // Returns with the level in the same placement.
    void explore(const Puzzle& puzzle, const Puzzle::Placement& here) {
        for (const Car car : board::cars) {
            const Puzzle::Placement next = puzzle.after(here, car).value_or(here);
            ASSERT_NO_FATAL_FAILURE(play(car, puzzle.wayOut(here, car)));
            ASSERT_EQ(Puzzle::placementOf(*level), next);
            ASSERT_TRUE(puzzle.isAtRest(*level)) << "also: the win is within reach";

            const bool won = puzzle.movesToWin(next) == 0;
            // The exchange clears the number for the next tap. A win leaves that of the following
            // level, 10 after level 9, and any other tap must leave 0.
            ASSERT_EQ(std::exchange(checkscreen, 0), won ? GetParam().level + 1 : 0);
            const bool isNew = reached.insert(next).second;
            if (won) {
                // Touch stays off after a win, so the way back is a fresh level and the trail's
                // taps once more.
                start();
                for (const Car earlier : trail)
                    play(earlier, nullptr);
            } else if (next != here) {
                // Pushed before going deeper, as a win down there replays the trail to get back.
                // Afterwards a second tap on the same car has to undo the first.
                trail.push_back(car);
                if (isNew) {
                    ASSERT_NO_FATAL_FAILURE(explore(puzzle, next));
                }
                trail.pop_back();
                play(car, nullptr);
            }
        }
    }

    LevelScene* level = nullptr;
    // Keyed by address, so a lookup needs the very rules inside levelData, not copies of them.
    std::map<const MoveRule*, const engine::Sprite*> roadOf;
    std::set<Puzzle::Placement> reached;
    std::vector<Car> trail;
};

TEST_P(EveryLevel, PlaysExactlyInEveryPlacementAndStaysWinnable) {
    start();
    const Puzzle puzzle(level->levelData());
    const Puzzle::Placement placement = Puzzle::placementOf(level->levelData().startNode);
    ASSERT_TRUE(puzzle.isAtRest(*level));
    EXPECT_EQ(puzzle.movesToWin(placement), GetParam().shortestWin);
    // explore records only where taps lead, so the start goes in first; otherwise coming back to
    // it would explore it a second time.
    reached.insert(placement);
    explore(puzzle, placement);
    EXPECT_EQ(reached.size(), GetParam().placements);
}

TEST_P(EveryLevel, KeepsEveryDriveOnTheAsphaltAndFacingAlongIt) {
    start();
    EXPECT_EQ(level->levelData().moveRules.size(), 2 * level->levelData().trackPieces.size());
    for (const MoveRule& rule : level->levelData().moveRules) {
        const Point line = board::carSpot(rule.to) - board::carSpot(rule.from);
        // At facing 0 the nose points straight down. A line of (244, -150) lies 58.4 degrees off
        // that, so a facing turned 50 degrees towards it is 8.4 degrees out and within the 15
        // allowed.
        const Point nose = engine::Transform::place({}, {}, {1, 1}, rule.facing)({0, -1});
        const float cosine = dot(nose, line) / length(line);
        SCOPED_TRACE(testing::Message() << static_cast<int>(rule.from) << " to " << static_cast<int>(rule.to));
        EXPECT_TRUE(roadOf.contains(&rule));
        EXPECT_GT(cosine, std::cos(engine::radians(15)));
    }
}

// With no prefix and no name generator the tests are numbered from 0, so level 1 runs as /0 and
// level 20 as /19.
INSTANTIATE_TEST_SUITE_P(, EveryLevel, testing::ValuesIn(allLevels));

using WholeGame = GameTest;

// The sounds held decoded but the music and the button click, which every screen plays: those of the screens that run.
Lines soundsHeld(const std::set<std::string>& decoded) {
    Lines sounds;
    std::ranges::copy_if(decoded, std::back_inserter(sounds),
                         [](const std::string& name) { return name != backgroundMusic && name != buttonClick; });
    return sounds;
}

TEST_F(WholeGame, LeadsFromTheSplashThroughAllTwentyLevels) {
    launch();
    EXPECT_THAT(soundsHeld(audio.decoded), IsEmpty());
    tapPicture("play_portrait.png");
    pass(1);
    EXPECT_THAT(soundsHeld(audio.decoded), UnorderedElementsAre("touch-sound.m4a", "velmora.mp3")) << "the title's";
    tapPicture("mainplay.png");
    for (const Facts& facts : allLevels) {
        pass(0.5);
        ASSERT_TRUE(isOn<LevelScene>());
        EXPECT_EQ(reply, facts.level);
        EXPECT_EQ(first<engine::Label>()->text(), std::to_string(facts.level));
        EXPECT_THAT(soundsHeld(audio.decoded),
                    UnorderedElementsAre("Button.mp3", "car.mp3", "Level Complete.mp3", facts.praise + ".m4a"))
            << "its own, from the start";
        solve();
        pass(4);
        EXPECT_THAT(takeHeard(), ElementsAre("Button.mp3", "car.mp3", "Level Complete.mp3", facts.praise + ".m4a"));
        ASSERT_TRUE(isOn<levelcomplated>());
        EXPECT_THAT(soundsHeld(audio.decoded), IsEmpty()) << "let go with its level";
        if (facts.level < 20)
            tapPicture("Setting_next.png");
    }
    EXPECT_EQ(showing("Setting_next.png"), nullptr);
    EXPECT_EQ(centreOf(showing("Setting_home.png")), (Point{384, 412}));
}

// A plan compiles exactly if deriving it is a constant expression.
template <auto plan>
concept Compiles = requires {
    typename std::integral_constant<int, deriveLevel(plan()).levelNumber>;
};

template <board::Node greenStart, board::Node from, board::Node to, int turn>
constexpr LevelPlan planWith() {
    LevelPlan plan;
    plan.startNode = {A, B, C, D, greenStart};
    plan.roads = {{A, H, Way(-50, 2), Way(125, 2)}, {from, to, Way(turn, 2), Way(60, 2)}};
    return plan;
}

// The plan that compiles comes first, and each of the others departs from it in one road or one
// car. H to A is the first road backwards; a turn of -50 from A equals the first road's facing
// there.
static_assert(Compiles<planWith<E, A, D, -120>>);
static_assert(!Compiles<planWith<E, H, A, -120>>, "a road twice");
static_assert(!Compiles<planWith<D, A, D, -120>>, "two cars on a node");
static_assert(!Compiles<planWith<H, A, D, -120>>, "a car on the hub");
static_assert(!Compiles<planWith<E, A, D, -50>>, "two equal facings from one node");

} // namespace
