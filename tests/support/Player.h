#pragma once

#include "engine/render/Image.h"
#include "tests/support/OwnDisplay.h"
#include "tests/support/Recorders.h"
#include "tests/support/Scratch.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The program as a player runs it, on an X server of its own: clicked through the server, its debug log read line by
// line as it comes, its window's picture read back, and its sound written to a file by SDL's disk driver. Its window
// is 384 by 512; points are those of the 768 by 1024 canvas, whose origin is at the bottom left.
class Player {
public:
    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    using Match = std::function<bool(const std::string&)>;

    static constexpr engine::Size window{384, 512};

    // `environment` adds to the test's own; the program gets a home and XDG folders of its own.
    Player(const Lines& command, const Lines& environment);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    ~Player();

    engine::Path recording() const { return scratch_.path() / "sound.raw"; }

    static Match holding(std::string text);

    // When the first line that matches came after `since`; nothing if none has, or has within `longest`.
    std::optional<Clock::time_point> lineAfter(const Match& match, Clock::time_point since);
    std::optional<Clock::time_point> awaitLine(const Match& match, Clock::time_point since, Seconds longest);
    // The line that matches and came at `when`, as lineAfter() or clickUntil() gave it; empty if there is none.
    std::string lineAt(const Match& match, Clock::time_point when);
    Lines linesSoFar();
    // Each line so far after the seconds from the start at which it came.
    std::string transcript();

    // A press and a release at once.
    void click(engine::Point at);

    // Clicks there every 30 ms until a line that holds `text` comes; when it came.
    std::optional<Clock::time_point> clickUntil(engine::Point at, const std::string& text, Seconds longest);

    // The window's picture, from the top row down, and the colour of one point of it.
    engine::Image picture();
    engine::Color colourAt(engine::Point at);

    // When the window first showed what `shows` looks for, looking every 10 ms from now.
    std::optional<Clock::time_point> awaitPicture(const std::function<bool()>& shows, Seconds longest);

    // Stops the program for `length`, as a suspend or a starved machine does, and lets it go on.
    void stopFor(Seconds length);

    // Ends the program with SIGTERM; its exit status, or -1 if it was killed.
    int end();

private:
    void start(const Lines& command, const Lines& settings);
    unsigned long shownWindow();

    OwnDisplay display_{false};
    Scratch scratch_;
    pid_t process_ = 0;
    void* x_ = nullptr; // the display connection
    unsigned long window_ = 0;
    Clock::time_point started_ = Clock::now();
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::pair<Clock::time_point, std::string>> lines_;
};
