/*
 * Runs a program on an X display of its own and plays it from outside. The constructor starts the
 * process and waits for its window; from then on a reader thread stamps each finished line of
 * standard error with its arrival time and adds it to lines_ under mutex_, where the waiting
 * methods poll for it. Clicks and pictures go through the X connection and don't touch that lock.
 * end() stops the process before it joins the reader, as the reader stops only when the pipe
 * closes.
 */
#include "tests/support/Player.h"

#include "tests/support/Program.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

Display* connection(void* x) {
    return static_cast<Display*>(x);
}

// Halves the scale and turns y over, as X counts rows from the top: canvas (200, 824) becomes
// pixel (100, 100). A y of 0 gives 512, one past the last row, so points need a y above 0.
engine::Point toWindow(engine::Point at) {
    return {at.x * Player::window.width / 768, (1024 - at.y) * Player::window.height / 1024};
}

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; the casts drop what lies
// above. 0x102030 gives 16, 32, 48, with alpha set to 255.
engine::Color colourOf(XImage* image, int x, int y) {
    const unsigned long value = XGetPixel(image, x, y);
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value), 255};
}

} // namespace

Player::Player(const Lines& command, const Lines& environment) {
    if (!display_.failure().empty())
        throw std::runtime_error(display_.failure());
    Lines settings = environment;
    // These follow the caller's settings, so a HOME that the caller gives comes first in the list.
    for (const char* folder : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        settings.push_back(std::string(folder) + "=" + (scratch_.path() / folder).string());
    settings.push_back("SDL_AUDIODRIVER=disk");
    settings.push_back("SDL_DISKAUDIOFILE=" + recording().string());
    start(command, settings);
    x_ = XOpenDisplay(nullptr);
    // A null connection skips the loop and leaves window_ at 0, so both failures end in the throw
    // below.
    for (auto end = Clock::now() + 30s; x_ && window_ == 0 && Clock::now() < end; std::this_thread::sleep_for(20ms))
        window_ = shownWindow();
    if (window_ != 0)
        return;
    // No destructor runs for an object whose constructor throws, and destroying a joinable reader_
    // would terminate the test.
    end();
    throw std::runtime_error(x_ ? "the program showed no window" : "no connection to the test's display");
}

Player::~Player() {
    // The reader must be joined here: mutex_ and lines_ are declared after reader_, so they are
    // destroyed before it.
    end();
    if (x_)
        XCloseDisplay(connection(x_));
}

// A second call finds process_ at 0, leaves status at -1 and returns -1, so the destructor may
// follow an explicit end().
int Player::end() {
    int status = -1;
    if (process_ > 0) {
        kill(process_, SIGTERM);
        waitpid(std::exchange(process_, 0), &status, 0);
    }
    if (reader_.joinable())
        reader_.join();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Needs a running program: with process_ at 0, kill() would stop the test's own process group.
void Player::stopFor(Seconds length) {
    kill(process_, SIGSTOP);
    std::this_thread::sleep_for(length);
    kill(process_, SIGCONT);
}

// The matcher owns its text, so it may outlive the caller's string. An empty text matches every
// line.
Player::Match Player::holding(std::string text) {
    return [text = std::move(text)](const std::string& line) { return line.find(text) != std::string::npos; };
}

// Strictly after `since`. Lines from one read share a time, so passing a returned time back in
// skips the rest of that batch. `match` runs under the lock and must not call back into methods
// that take it.
std::optional<Player::Clock::time_point> Player::lineAfter(const Match& match, Clock::time_point since) {
    const std::scoped_lock lock(mutex_);
    for (const auto& [when, line] : lines_)
        if (when > since && match(line))
            return when;
    return std::nullopt;
}

std::string Player::lineAt(const Match& match, Clock::time_point when) {
    const std::scoped_lock lock(mutex_);
    for (const auto& [at, line] : lines_)
        if (at == when && match(line))
            return line;
    return {};
}

std::optional<Player::Clock::time_point> Player::awaitLine(const Match& match, Clock::time_point since,
                                                           Seconds longest) {
    // The lock is held only within each look, which lets the reader add lines during the sleeps.
    for (const auto end = Clock::now() + longest; Clock::now() < end; std::this_thread::sleep_for(5ms))
        if (const auto when = lineAfter(match, since))
            return when;
    return std::nullopt;
}

Lines Player::linesSoFar() {
    const std::scoped_lock lock(mutex_);
    Lines lines;
    for (const auto& each : lines_)
        lines.push_back(each.second);
    return lines;
}

std::string Player::transcript() {
    const std::scoped_lock lock(mutex_);
    std::string text;
    for (const auto& [when, line] : lines_) {
        std::array<char, 32> seconds{};
        // Counted from started_, which is set before the program starts; 1.5 seconds prints as "
        // 1.500 ".
        std::snprintf(seconds.data(), seconds.size(), "%8.3f ", Seconds(when - started_).count());
        text += seconds.data() + line + "\n";
    }
    return text;
}

void Player::click(engine::Point at) {
    Display* x = connection(x_);
    const engine::Point pixel = toWindow(at);
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // XTest moves the pointer in root window coordinates, so the pixel within the window is
    // translated first.
    XTranslateCoordinates(x, window_, DefaultRootWindow(x), static_cast<int>(pixel.x), static_cast<int>(pixel.y),
                          &rootX, &rootY, &child);
    XTestFakeMotionEvent(x, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
}

std::optional<Player::Clock::time_point> Player::clickUntil(engine::Point at, const std::string& text,
                                                            Seconds longest) {
    // Taken before the first click, so an older line with the same text can't count as the answer.
    const Clock::time_point since = Clock::now();
    for (const auto end = since + longest; Clock::now() < end; std::this_thread::sleep_for(30ms)) {
        click(at);
        if (const auto when = lineAfter(holding(text), since))
            return when;
    }
    return std::nullopt;
}

engine::Image Player::picture() {
    engine::Image picture(static_cast<int>(window.width), static_cast<int>(window.height));
    XImage* image = XGetImage(connection(x_), window_, 0, 0, static_cast<unsigned>(picture.width),
                              static_cast<unsigned>(picture.height), AllPlanes, ZPixmap);
    // On failure the picture comes back at full size but unfilled.
    if (!image)
        return picture;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.at(x, y) = colourOf(image, x, y);
    XDestroyImage(image);
    return picture;
}

engine::Color Player::colourAt(engine::Point at) {
    const engine::Point pixel = toWindow(at);
    XImage* image = XGetImage(connection(x_), window_, static_cast<int>(pixel.x), static_cast<int>(pixel.y), 1, 1,
                              AllPlanes, ZPixmap);
    if (!image)
        return {};
    const engine::Color colour = colourOf(image, 0, 0);
    XDestroyImage(image);
    return colour;
}

std::optional<Player::Clock::time_point> Player::awaitPicture(const std::function<bool()>& shows, Seconds longest) {
    for (const auto end = Clock::now() + longest; Clock::now() < end; std::this_thread::sleep_for(10ms)) {
        // Taken before the look, as shows() may itself take a while to read the window.
        const Clock::time_point before = Clock::now();
        if (shows())
            return before;
    }
    return std::nullopt;
}

void Player::start(const Lines& command, const Lines& settings) {
    std::array<int, 2> pipe{};
    if (::pipe2(pipe.data(), O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe");
    ProgramOptions options;
    options.environment = settings;
    options.errors = pipe[1];
    process_ = startProgram(command, options);
    // The test's own write end must go, or the reader would never see the end of the pipe.
    close(pipe[1]);
    if (process_ == 0) {
        close(pipe[0]);
        throw std::runtime_error("can't start " + command.front());
    }
    // The thread takes the descriptor by value, since `pipe` is gone once start() returns, and
    // closes it itself.
    reader_ = std::thread([this, fd = pipe[0]] {
        std::string partial;
        std::array<char, 4096> buffer{};
        for (ssize_t got = 0; (got = read(fd, buffer.data(), buffer.size())) > 0;) {
            const Clock::time_point now = Clock::now();
            partial.append(buffer.data(), static_cast<std::size_t>(got));
            // "ab\ncd" stores "ab" and keeps "cd" for the next read; a last line without a newline
            // is never stored.
            for (std::size_t end = 0; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1)) {
                const std::scoped_lock lock(mutex_);
                lines_.emplace_back(now, partial.substr(0, end));
            }
        }
        close(fd);
    });
}

unsigned long Player::shownWindow() {
    Display* x = connection(x_);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0)
        return 0;
    // A window may be gone by the time that it is asked about, as a graphics driver's probe is.
    XSync(x, False);
    // Xlib's default handler exits the process on an error, and the handler is shared by all
    // connections. The sync before leaves earlier errors to the old handler; the one after the
    // loop collects the loop's own before it is put back.
    const XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes{};
        // The exact size and the viewable state tell the program's window from others on the
        // display.
        if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable &&
            attributes.width == static_cast<int>(window.width) && attributes.height == static_cast<int>(window.height))
            found = children[i];
    }
    XSync(x, False);
    XSetErrorHandler(before);
    XFree(children);
    return found;
}
