#pragma once

#include "engine/Engine.h"
#include "engine/host/LoopTime.h"
#include "engine/host/QuitSignals.h"
#include "engine/host/Window.h"
#include "engine/render/GlRenderer.h"

#include <chrono>

namespace engine {

// Stands in for the phone: a window, a sound device and an engine that is fed their events and the time.
// The left mouse button is a finger, Escape is the back key, and minimising is going to the background. Closing the
// window and the signals of QuitSignals end the game, also while a frame waits for the loader.
class Device {
public:
    // `arguments` are the command line after the program's name. Gives an Exit instead if they ask for no game, or if
    // there can be none. The loop keeps `time`, which must outlive the device.
    static std::variant<std::unique_ptr<Device>, Exit>
    open(const Product& product, std::span<const std::string> arguments, Host& host, LoopTime& time = LoopTime::real());

    ~Device();

    Window& window() { return *window_; }

    // Waits until the next frame is due, and runs it. False when the program is to end.
    bool runFrame();

    // The wait alone. Gives the seconds that the game's clock is to advance: those since the last wait ended, but for
    // a wait in which nothing was due, whose time passes quietly. Such a wait ends at the first event, or when
    // something falls due, and within a quarter of a second of a quit signal. Of a wait or a frame that ended late, the
    // game is given only what was due and one longest step.
    double awaitFrame();

    // The frame alone, for those who keep their own time. Tells whether it drew.
    bool runFrame(double elapsed);

    // Whether frames are still due for what the device brings in by itself: the pictures that the loader decodes,
    // and the code that the graphics driver builds ahead, in frames that draw nothing.
    bool bringing() const;

private:
    using Clock = LoopTime::Clock;

    struct Parts {
        std::unique_ptr<QuitSignals> quitSignals;
        std::unique_ptr<Loader> loader;
        Loader::Result<Image> icon;
        std::unique_ptr<Audio> audio;
        std::unique_ptr<Window> window;
        std::vector<std::pair<std::string, std::unique_ptr<TextureCache::Decoded>>> firstPictures;
    };

    Device(Parts parts, Host& host, const Path& assets, LoopTime& time);

    static bool quitRequested();
    void handle(const SDL_Event& event);
    void handle(const SDL_WindowEvent& event);
    void mouse(TouchPhase phase, int x, int y);
    void finger(TouchPhase phase, const SDL_TouchFingerEvent& event);
    void touch(TouchPhase phase, std::int64_t finger, Point fractionOfWindow);
    void setIconOnceDecoded();
    void awaitEvent(Clock::time_point deadline);

    LoopTime& time_;
    std::unique_ptr<QuitSignals> quitSignals_;
    std::unique_ptr<Window> window_;
    GlRenderer renderer_;
    std::unique_ptr<Loader> loader_;
    Loader::Result<Image> icon_; // the loader's first job, as the first picture doesn't need it
    std::unique_ptr<Audio> audio_;
    Engine engine_;
    Clock::time_point lastFrame_ = time_.now(), nextFrame_ = lastFrame_;
    bool builtAhead_ = false; // the graphics driver built ahead in the last frame
};

} // namespace engine
