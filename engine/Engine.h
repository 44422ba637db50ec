#pragma once

#include "engine/audio/Audio.h"
#include "engine/core/Notifications.h"
#include "engine/host/Application.h"
#include "engine/host/Host.h"
#include "engine/host/View.h"
#include "engine/input/InputRouter.h"
#include "engine/render/ChangedArea.h"
#include "engine/render/Fonts.h"
#include "engine/render/FrameCache.h"
#include "engine/render/Painter.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"

#include <chrono>

namespace engine {

// All that a running game is made of. The outside world comes in through the three interfaces given to the
// constructor and through the time given to advance(), so the game also runs without a window, on any clock.
// There is one engine at a time, and it belongs to the game thread.
class Engine {
public:
    // The longest step of the game's clock, so that a stall skips nothing.
    static constexpr double longestStep = 0.1;

    Engine(Host& host, Renderer& renderer, Audio& audio, Loader& loader, const Path& assets);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine& current();

    void launch(std::unique_ptr<Application> application);
    bool launched() const { return application_ != nullptr; }
    void setInBackground(bool inBackground);

    // Also to be called when the surface has kept its size but lost its picture.
    void setSurfaceSize(Size pixels);

    // The drawing context is a new one.
    void restoreSurface();

    // A frame: advance(), then draw(), which does nothing and says so if the surface already shows this picture, then
    // finishFrame(). A surface that still holds the frame drawn last is drawn only where the new one differs, and
    // where it holds an older frame: changed() gives where it was drawn, and is empty when it was drawn whole.
    // differences() gives where the frame differs from the one drawn before, however it was drawn; empty if that is
    // not known, or most of it.
    void advance(double elapsed);
    bool draw(SurfaceHolds holds = {});
    std::span<const PixelRect> changed() const { return changed_; }
    std::span<const PixelRect> differences() const { return differences_; }

    // Once the frame's picture is on screen: writes the settings, if the frame asked for that, in the background. The
    // engine's end does the same, and waits for the write, so that nothing asked for is lost.
    void finishFrame();

    // How long the next frame can wait if nothing comes in from outside: not at all after a frame that drew, as the
    // next may differ too, nor while anything moves, nor before a call asked for in the next frame. After such a wait,
    // passQuietly() lets all of it but a frame's worth pass, so that the frame takes an ordinary step; never more than
    // this much, so that nothing falls due unseen, nor more than was due of a wait that ended late. It takes any
    // duration, in the seconds that the timers count, so that a host can't hand it another unit.
    double quietFor();
    void passQuietly(std::chrono::duration<double> time) { director.passQuietly(time.count()); }

    // Has `call` run on the game thread in the advance() of the frame after the one under way, or about to be: for
    // what that frame need not wait for.
    void inNextFrame(std::function<void()> call);

    // The node and its descendants on a black canvas, whatever the transforms of its ancestors.
    Image snapshot(const Node& node);

    // The same, saved as a PNG file a few rows at a time, so that the picture is never held whole besides its drawing.
    // A failure logs its one line.
    bool saveSnapshot(const Node& node, const Path& file);

    Host& host;
    Audio& audio;
    const Path assets;
    View view;
    TextureCache textures;
    std::map<std::string, Ref<SpriteFrame>> spriteFrames;
    EmitterCache emitters;
    Fonts fonts;
    Notifications notifications;
    Director director;
    InputRouter input{director};

    // Where a script engine takes a failed assertion's message; it answers whether it did.
    std::function<bool(const char* message)> scriptHook;

private:
    Renderer& renderer_;
    Painter painter_;
    Frame shown_;
    FrameCache frameCache_;
    ChangedArea changedArea_;
    std::span<const PixelRect> changed_; // of differences_, or of the changed area's own list
    std::vector<PixelRect> differences_;
    std::unique_ptr<Application> application_;
    bool inBackground_ = false;
    bool drewLast_ = true;
    using Deferred = std::pair<unsigned long, std::function<void()>>; // with advances_ when it was asked for
    unsigned long advances_ = 0;                                      // that have ended
    std::vector<Deferred> nextFrame_;
};

inline Director& director() {
    return Engine::current().director;
}

inline TextureCache& textures() {
    return Engine::current().textures;
}

inline Audio& audio() {
    return Engine::current().audio;
}

inline Host& host() {
    return Engine::current().host;
}

// In points: the canvas.
inline Size windowSize() {
    return Engine::current().view.canvas;
}

} // namespace engine
