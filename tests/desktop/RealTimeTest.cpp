#include "Classes/levels/velmora.h"
#include "engine/Engine.h"
#include "engine/audio/Mp3.h"
#include "engine/audio/SoundDecoder.h"
#include "engine/core/Files.h"
#include "tests/support/Player.h"
#include "tests/support/Puzzle.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>

#include <unistd.h>

// The game's timed rules, played in real time on the real program, through real clicks: each comes no sooner than
// it should, and no later than a loaded machine makes it.
namespace {

using namespace std::chrono_literals;
using Clock = Player::Clock;
using Seconds = Player::Seconds;
using engine::Point;
using engine::Samples;

// How late a loaded machine may make a rule: its frames, a click through the X server, a line through a pipe. At a
// load of six times the cores, a tap has now and then been taken 4.6 s after its lock opened.
constexpr double lateness = 5;

constexpr Point splashPlay{398, 236};
constexpr Point titlePlay{384, 350};
constexpr Point shareIcon{100, 300};

double secondsBetween(Clock::time_point from, std::optional<Clock::time_point> to) {
    return to ? Seconds(*to - from).count() : std::numeric_limits<double>::infinity();
}

// A timer that a tap starts counts the whole of the frame that handles the tap, which a slow frame, under the
// sanitizers and a load, makes as long as the engine's longest step; and under a load the line of one tap can reach
// the test later than the next one's does.
constexpr double slowFrame = engine::Engine::longestStep + 0.05;

void expectAfter(double measured, double rule, const std::string& what) {
    EXPECT_GE(measured, rule - slowFrame) << what;
    EXPECT_LE(measured, rule + lateness) << what;
}

// Every line of a tap on a car holds this, and only those lines.
constexpr const char* tapLine = " Car";

// Each of the turn pass's two lines begins so; a touch's have "location" before it.
bool isTurnPassLine(const std::string& line) {
    return line.starts_with("X== ");
}

// The angle at which a tap found its car, from the tap's line.
double angleIn(const std::string& line) {
    std::size_t at = line.find(tapLine);
    if (at == std::string::npos)
        return std::numeric_limits<double>::quiet_NaN();
    for (at += std::strlen(tapLine); at < line.size() && (line[at] == '=' || line[at] == ' ');)
        ++at;
    return std::strtod(line.c_str() + at, nullptr);
}

// The game is stopped, as a suspend or a starved machine stops it, in the still moment of a drive: after its car
// has stood still (1.5 s after the tap) and before the turn pass (1.7 s). Then the turn pass, the turn that it starts
// and the opening of the lock come in that order, each in its frame, and the first tap after the lock drives its car.
constexpr auto stillMoment = 1.6s;
constexpr auto stop = 0.5s;

void stopInTheStillMoment(Player& player, Clock::time_point drive) {
    std::this_thread::sleep_until(drive + stillMoment);
    player.stopFor(stop);
}

// A drive is known by its turn pass, which only a drive sets going.
bool drove(Player& player, Clock::time_point tap) {
    return bool(player.awaitLine(isTurnPassLine, tap, 2.5s + stop));
}

// Where level 1's cars stand, and which of them to tap for a shortest win.
struct Board {
    Board() : puzzle(velmora::data), placement(Puzzle::placementOf(velmora::data.startNode)) {}

    Point spotOf(board::Car car) const { return board::carSpot(placement[Puzzle::indexOf(car)]); }

    // A car that faces no road to the empty node, which a tap moves nowhere.
    board::Car stuck() const {
        for (const board::Car car : board::cars)
            if (!puzzle.wayOut(placement, car))
                return car;
        throw std::logic_error("every car can move");
    }

    Puzzle puzzle;
    Puzzle::Placement placement;
};

// From the splash to the title, once its buttons have come in.
void toTheTitle(Player& player) {
    if (!player.clickUntil(splashPlay, "method called", 20s))
        throw std::runtime_error("the splash took no tap");
    std::this_thread::sleep_for(1.5s);
}

// From the title into level 1, a tap on a car that moves nothing, and then taps every 30 ms on one that moves: the
// second is taken once the lock is open. The two taps' times.
std::pair<Clock::time_point, Clock::time_point> lockedByATapThatMovesNothing(Player& player, Board& board) {
    if (!player.clickUntil(titlePlay, "location X== ", 10s))
        throw std::runtime_error("the title's play button took no tap");
    std::this_thread::sleep_for(1s); // the first turn pass is over
    const auto stuck = player.clickUntil(board.spotOf(board.stuck()), tapLine, 10s);
    if (!stuck)
        throw std::runtime_error("no tap on a car that can't move was taken");
    const board::Car mover = board.puzzle.solution(board.placement).front();
    const auto moved = player.clickUntil(board.spotOf(mover), tapLine, 10s);
    if (!moved)
        throw std::runtime_error("the lock never opened");
    board.placement = *board.puzzle.after(board.placement, mover);
    return {*stuck, *moved};
}

// Its plays last under a minute, some 10 MiB of samples.
Samples readRecording(const engine::Path& file) {
    const std::string bytes = engine::readFile(file, std::uintmax_t{256} << 20).value_or("");
    Samples samples(bytes.size() / sizeof(std::int16_t));
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

// Both channels as one, at an eighth of the rate, which is plenty to find a sound by.
constexpr std::size_t coarseness = 8;

std::vector<float> coarseMono(std::span<const std::int16_t> samples) {
    std::vector<float> mono;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2 * coarseness)
        mono.push_back((static_cast<float>(samples[i]) + static_cast<float>(samples[i + 1])) / 2);
    return mono;
}

// The second of the recording at which the first 0.3 s of the sound fits it best, within its last 15 s, by their
// normalised correlation; and how well, from -1 to 1.
std::pair<double, double> beginningIn(const Samples& recording, const Samples& sound) {
    const std::size_t searched = std::min<std::size_t>(recording.size(), std::size_t{15} * 2 * engine::sampleRate);
    const std::size_t skipped = recording.size() - searched;
    const std::vector<float> heard = coarseMono(std::span(recording).subspan(skipped));
    const std::vector<float> wanted = coarseMono(
        std::span(sound).first(std::min<std::size_t>(sound.size(), std::size_t{2} * engine::sampleRate * 3 / 10)));
    double wantedEnergy = 0;
    for (const float each : wanted)
        wantedEnergy += double{each} * each;
    std::pair<std::size_t, double> best{0, -1};
    for (std::size_t at = 0; wantedEnergy > 0 && at + wanted.size() <= heard.size(); ++at) {
        double product = 0;
        double energy = 0;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            product += double{heard[at + i]} * wanted[i];
            energy += double{heard[at + i]} * heard[at + i];
        }
        if (const double fit = energy > 0 ? product / std::sqrt(energy * wantedEnergy) : 0; fit > best.second)
            best = {at, fit};
    }
    const double coarseRate = double{engine::sampleRate} / static_cast<double>(coarseness);
    return {static_cast<double>(skipped) / 2 / engine::sampleRate + static_cast<double>(best.first) / coarseRate,
            best.second};
}

// On a failure, what the program said and when.
// On a failure, what the program said and when, shown and kept with its sound so far in a folder of the build's,
// which outlasts the test's temporary files.
struct TranscriptOnFailure {
    Player& player;
    ~TranscriptOnFailure() {
        if (!testing::Test::HasFailure())
            return;
        const std::string said = player.transcript();
        std::printf("What the program said, in seconds from its start:\n%s", said.c_str());
        const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
        const engine::Path kept =
            engine::Path(VELMORA_FAILURES) / (std::string(test.test_suite_name()) + "." + test.name() + "." +
                                              std::to_string(std::time(nullptr)) + "." + std::to_string(getpid()));
        std::error_code error;
        std::filesystem::create_directories(kept, error);
        std::filesystem::copy_file(player.recording(), kept / "sound.raw", error);
        std::ofstream(kept / "said.txt") << said;
        std::printf("That, and its sound as 16-bit stereo at %d Hz, are kept in %s\n", engine::sampleRate,
                    kept.c_str());
    }
};

Lines desktop() {
    return {VELMORA_PROGRAM, "--verbose", "--size", "384x512"};
}

TEST(RealTimeTest, AMessageBoxStaysForItsReadingTime) {
    Player player(desktop(), {});
    const TranscriptOnFailure transcript{player};

    // The card that says where the title's shared picture went, looked at where no text of it comes.
    toTheTitle(player);
    const auto cardShows = [&] {
        const engine::Color colour = player.colourAt({40, 1024 - 100});
        return colour.red < 70 && colour.green < 80 && colour.blue > 70 && colour.blue < 130;
    };
    ASSERT_FALSE(cardShows()) << "the title has the card's colour there";
    player.click(shareIcon);
    const auto shown = player.awaitPicture(cardShows, 5s);
    ASSERT_TRUE(shown) << "no card said where the picture went";
    // It slides in, stays its reading time, and slides out; it covers this point for a little more than its reading
    // time, as it is there early in its slide in and until late in its slide out.
    expectAfter(secondsBetween(*shown, player.awaitPicture([&] { return !cardShows(); }, 15s)), 6,
                "the card's reading time");

    EXPECT_EQ(player.end(), 0);
}

TEST(RealTimeTest, TheTimedRulesOfALevelHoldAsThePlayerPlays) {
    Player player(desktop(), {});
    const TranscriptOnFailure transcript{player};
    toTheTitle(player);
    Board board;
    const auto [stuck, firstMove] = lockedByATapThatMovesNothing(player, board);
    expectAfter(secondsBetween(stuck, firstMove), 2.1, "the lock of a tap that moves nothing");

    // Every move of a shortest win, each tapped for as soon as the lock opens, and the game stopped in the still moment
    // of every drive but the last. A tap that finds its car still turning is taken and locks the board, and its car
    // does not drive: that is a failure, as the player's tap was swallowed.
    std::vector<Clock::time_point> taps{firstMove};
    std::optional<double> angleAfterStop;
    std::optional<double> lockAfterStop;
    double winAfterTap = 0;
    for (const board::Car car : board.puzzle.solution(board.placement)) {
        stopInTheStillMoment(player, taps.back());
        const auto tap = player.clickUntil(board.spotOf(car), tapLine, 10s);
        ASSERT_TRUE(tap) << "move " << taps.size() + 1;
        expectAfter(secondsBetween(taps.back(), tap), 2.1, "the lock of a tap");
        if (!angleAfterStop) {
            lockAfterStop = secondsBetween(taps.back(), tap);
            angleAfterStop = angleIn(player.lineAt(Player::holding(tapLine), *tap));
        }
        ASSERT_TRUE(drove(player, *tap)) << "move " << taps.size() + 1 << ": the first tap after the lock, at "
                                         << angleIn(player.lineAt(Player::holding(tapLine), *tap))
                                         << " degrees, did not drive its car";
        taps.push_back(*tap);
        const Point from = board.spotOf(car);
        board.placement = *board.puzzle.after(board.placement, car);
        // The win comes as the last car is within reach of its place, a little before its drive ends.
        const Point to = board.spotOf(car);
        winAfterTap = board::moveTime * (1 - board::nodeTolerance / std::hypot(to.x - from.x, to.y - from.y));
    }
    const auto complete = player.awaitPicture(
        [&] {
            return std::ranges::all_of(std::array{Point{40, 724}, Point{728, 724}, Point{384, 524}}, [&](Point at) {
                const engine::Color colour = player.colourAt(at);
                return colour.blue > 110 && colour.green < 80 && colour.red < 100; // its purple sky
            });
        },
        10s);
    for (const Clock::time_point tap : taps)
        expectAfter(secondsBetween(tap, player.awaitLine(isTurnPassLine, tap, 5s)), 1.7, "the turn pass");
    expectAfter(secondsBetween(taps.back(), complete), winAfterTap + 2.5, "the level-complete screen");
    std::this_thread::sleep_for(0.5s);
    EXPECT_EQ(player.end(), 0);

    // The praise, heard a second after the win's own sound. Each is found in the recording, over the music, where
    // its beginning fits best.
    const Samples heard = readRecording(player.recording());
    const Samples praise = engine::SoundDecoder().decode(engine::Path(VELMORA_ASSETS) / velmora::data.praiseClip);
    const Samples win = engine::decodeMp3(engine::Path(VELMORA_ASSETS) / "Level Complete.mp3");
    ASSERT_FALSE(praise.empty());
    ASSERT_FALSE(win.empty());
    const auto [praiseAt, praiseFit] = beginningIn(heard, praise);
    const auto [winAt, winFit] = beginningIn(heard, win);
    EXPECT_GT(praiseFit, 0.5) << "the praise is not heard";
    EXPECT_GT(winFit, 0.5) << "the win's sound is not heard";
    // The recording keeps the device's time, not the wall's: each sound is in it within the 0.3 s that the game
    // allows a sound to be late by, and the device's buffer, of its moment.
    const double late = 0.3 + 2048.0 / engine::sampleRate;
    EXPECT_GE(praiseAt - winAt, 1 - late) << "the praise after the win";
    EXPECT_LE(praiseAt - winAt, 1 + late) << "the praise after the win";
    std::printf("Measured: lock %.3f s, level-complete screen %.3f s after the winning tap, praise %.3f s after the "
                "win; after a stop of %.1f s %.1f s into a drive: turn pass %.3f s, lock %.3f s, the next car found at "
                "%.1f degrees\n",
                secondsBetween(stuck, firstMove), secondsBetween(taps.back(), complete), praiseAt - winAt,
                Seconds(stop).count(), Seconds(stillMoment).count(),
                secondsBetween(taps.front(), player.lineAfter(isTurnPassLine, taps.front())), lockAfterStop.value_or(0),
                angleAfterStop.value_or(0));
}

// The same lock, with the game as the JNI library of the Java part, whose thread runs the loop.
TEST(RealTimeTest, TheTapLockHoldsInTheJvm) {
#ifdef VELMORA_JVM
    Player player({VELMORA_JVM, "-Xcheck:jni", std::string("-Djava.library.path=") + VELMORA_JNI_FOLDER, "-jar",
                   VELMORA_JAR, "--verbose", "--size", "384x512"},
                  {std::string("LD_PRELOAD=") + VELMORA_JVM_PRELOAD, "ASAN_OPTIONS=handle_segv=0:detect_leaks=0"});
    const TranscriptOnFailure transcript{player};
    toTheTitle(player);
    Board board;
    const auto [stuck, firstMove] = lockedByATapThatMovesNothing(player, board);
    expectAfter(secondsBetween(stuck, firstMove), 2.1, "the lock of a tap that moves nothing");
    stopInTheStillMoment(player, firstMove);
    const auto second = player.clickUntil(board.spotOf(board.puzzle.solution(board.placement).front()), tapLine, 10s);
    ASSERT_TRUE(second);
    expectAfter(secondsBetween(firstMove, second), 2.1, "the lock of a drive");
    const double angle = angleIn(player.lineAt(Player::holding(tapLine), *second));
    EXPECT_TRUE(drove(player, *second)) << "the first tap after the lock, at " << angle << " degrees, did not drive";
    std::printf("Measured: after a stop of %.1f s %.1f s into a drive: turn pass %.3f s, lock %.3f s, the next car "
                "found at %.1f degrees\n",
                Seconds(stop).count(), Seconds(stillMoment).count(),
                secondsBetween(firstMove, player.lineAfter(isTurnPassLine, firstMove)),
                secondsBetween(firstMove, second), angle);
    EXPECT_EQ(player.end(), 0);
#else
    GTEST_SKIP() << "built without the Java part";
#endif
}

} // namespace
