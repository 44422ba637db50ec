#include "engine/host/Device.h"

#include "engine/audio/MixerAudio.h"
#include "engine/core/Mailbox.h"
#include "engine/host/Desktop.h"
#include "engine/host/XErrors.h"

#include <algorithm>

#include <malloc.h>

namespace engine {
namespace {

using namespace std::chrono_literals;

// What the engine is given of time, and only that, is in seconds.
using Seconds = std::chrono::duration<double>;

constexpr auto framePeriod = std::chrono::nanoseconds(1s) / 60;
constexpr auto backgroundPeriod = 100ms;
constexpr auto quitCheckPeriod = 250ms;
// Of a frame in which nothing moved, for the graphics driver to build ahead what later frames draw with.
constexpr auto preparingPerFrame = Seconds(8ms);
constexpr auto longestWait = Seconds(std::chrono::hours(1)); // not forever, to be a time
constexpr std::int64_t mouseFinger = -1;

} // namespace

std::variant<std::unique_ptr<Device>, Exit> Device::open(const Product& product, std::span<const std::string> arguments,
                                                         Host& host, LoopTime& time) {
    const auto parsed = parseOptions(product, arguments);
    if (const Exit* exit = std::get_if<Exit>(&parsed))
        return *exit;
    const Options& options = *std::get_if<Options>(&parsed);
    setVerbose(options.verbose);
    const std::string name = product.name;
    auto quitSignals = std::make_unique<QuitSignals>(name.c_str()); // before SDL starts
    const std::optional<Path> assets = desktop::findOwn("assets", Path("share") / name);
    if (!assets)
        return Exit{1, name + ": the assets folder is missing; it belongs beside the program or in ../share/" + name};
    Parts parts;
    // The first screen's pictures decode while the window opens, which is most of the time to the first picture.
    Loader early;
    std::vector<Loader::Result<std::unique_ptr<TextureCache::Decoded>>> decoding;
    for (const char* name : product.firstPictures)
        decoding.push_back(early.ahead([file = *assets / name] { return TextureCache::decode(file); }));
    early.start();
    parts.quitSignals = std::move(quitSignals);
    parts.loader = std::make_unique<Loader>();
    parts.icon = parts.loader->ahead([file = *assets / "icon.png"] { return loadPng(file); });
    // Before the window: the audio begins at once to decode what its sound program must, which is then over before the
    // graphics driver has taken its memory.
    parts.audio = openAudio(*assets, *parts.loader, desktop::temporaryFolder());
    parts.window = std::make_unique<Window>(product, options.windowSize);
    if (!parts.window->failure().empty())
        return Exit{1, name + ": " + parts.window->failure()};
    for (std::size_t i = 0; i < decoding.size(); ++i)
        if (std::unique_ptr<TextureCache::Decoded>* decoded = decoding[i].get())
            parts.firstPictures.emplace_back(product.firstPictures[i], std::move(*decoded));
    // Left to adapt this, the allocator would keep the memory of every picture that has gone to the renderer. Not
    // before the window, whose graphics driver makes many large allocations, each of which would be a system call.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    return std::unique_ptr<Device>(new Device(std::move(parts), host, *assets, time));
}

Device::Device(Parts parts, Host& host, const Path& assets, LoopTime& time)
    : time_(time), quitSignals_(std::move(parts.quitSignals)), window_(std::move(parts.window)),
      loader_(std::move(parts.loader)), icon_(std::move(parts.icon)), audio_(std::move(parts.audio)),
      engine_(host, renderer_, *audio_, *loader_, assets) {
    nextFrame_ -= framePeriod; // the first frame is due at once, not a period after the start
    for (auto& [name, decoded] : parts.firstPictures)
        engine_.textures.adopt(name, std::move(decoded));
    loader_->setQuitCheck(&Device::quitRequested);
    // A call that another thread posts, a Java call-back say, ends a wait in which nothing was due.
    setGameThreadWaker([] {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
    });
}

Device::~Device() {
    setGameThreadWaker(nullptr);
}

// For a wait within a frame, which is to end early if the next frame would end the game.
bool Device::quitRequested() {
    SDL_PumpEvents();
    return QuitSignals::received() || windowLost() || SDL_HasEvent(SDL_QUIT);
}

bool Device::runFrame() {
    runFrame(awaitFrame());
    return !engine_.director.ended();
}

double Device::awaitFrame() {
    const bool animating = engine_.director.animating();
    // How long nothing is due if nothing comes in; none after a frame that drew or while anything moves.
    const Seconds quiet(animating ? engine_.quietFor() : 0);
    // No frame is made while nothing is due, once what the loader brings is in.
    const bool still = quiet > framePeriod && !bringing();
    Seconds due = animating ? framePeriod : backgroundPeriod;
    if (still) {
        due = std::min(quiet, longestWait);
        awaitEvent(lastFrame_ + std::chrono::ceil<Clock::duration>(due));
        // The frame after such a wait is due at once, however soon an event ended it, and the next a period later.
        nextFrame_ = time_.now();
    } else {
        // A late frame is not made up for.
        nextFrame_ = std::max(nextFrame_ + std::chrono::ceil<Clock::duration>(due), time_.now());
        if (animating) {
            time_.sleepUntil(nextFrame_);
        } else {
            // A window that comes back shows its picture at once, and the frames after it follow from that one: the
            // rest of a wait that an event cut short is not waited out in the next.
            awaitEvent(nextFrame_);
            nextFrame_ = std::min(nextFrame_, time_.now());
        }
    }
    const Clock::time_point now = time_.now();
    const Seconds elapsed = now - std::exchange(lastFrame_, now);
    // Of a wait that ended late, as a frame that did, the game is given at most what was due and one longest step:
    // the time that the process stood still, or the machine held it up, is skipped. So what fell due meanwhile comes
    // in its order, each in a frame of its own, and what the first starts has its time before the next.
    const Seconds given = std::min(elapsed, due + Seconds(Engine::longestStep));
    const bool builtAhead = std::exchange(builtAhead_, false);
    if (!(still || builtAhead) || given <= framePeriod)
        return std::min(given.count(), Engine::longestStep);
    // After a wait in which nothing was due, or a frame in which nothing moved while the graphics driver built ahead,
    // all that is given but a frame's worth passes quietly, before the events that came meanwhile, so that what they
    // set going starts from their frame; and the frame takes an ordinary step. Nothing falls due in the quiet part:
    // what is given beyond the first that is due goes to the frame.
    const Seconds passed = std::min<Seconds>(given - framePeriod, quiet);
    engine_.passQuietly(passed);
    return std::min((given - passed).count(), Engine::longestStep);
}

bool Device::bringing() const {
    return engine_.textures.preloading() || icon_.valid() || renderer_.hasWaysToPrepare();
}

// The wait goes on through a signal, so it is cut into pieces.
void Device::awaitEvent(Clock::time_point deadline) {
    for (auto now = time_.now(); now < deadline && !QuitSignals::received(); now = time_.now()) {
        const auto piece =
            std::chrono::ceil<std::chrono::milliseconds>(std::min<Clock::duration>(deadline - now, quitCheckPeriod));
        if (time_.awaitEvent(piece))
            return;
    }
}

bool Device::runFrame(double elapsed) {
    for (SDL_Event event; SDL_PollEvent(&event);)
        handle(event);
    const bool quitting = QuitSignals::received();
    if (quitting || windowLost()) // a window destroyed by another client is closed for good
        engine_.director.end();
    engine_.advance(elapsed);
    const bool drew = !windowLost() && engine_.draw(window_->prepare(engine_.view.surface));
    if (drew) {
        // A picture that the window could not show is drawn whole in the next frame.
        if (!window_->present(engine_.changed(), engine_.differences()))
            engine_.setSurfaceSize(window_->pixelSize());
        loader_->start(); // not before, so that nothing competes with the first picture
        renderer_.completePrograms();
    } else if (engine_.director.animating() && renderer_.hasWaysToPrepare() && !windowLost() &&
               engine_.quietFor() > 0) {
        // Only where the scene would be drawn, as the time of such a frame passes quietly: a minimised window's
        // timers stand.
        renderer_.prepareAhead(preparingPerFrame.count());
        builtAhead_ = true;
    }
    engine_.textures.uploadPreloaded();
    setIconOnceDecoded();
    engine_.finishFrame();
    if (quitting)
        QuitSignals::honoured();
    return drew;
}

void Device::setIconOnceDecoded() {
    if (!icon_.valid() || !icon_.ready())
        return;
    if (const Image* icon = icon_.get())
        window_->setIcon(*icon);
    icon_ = {};
}

void Device::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: // the window was closed
        engine_.director.end();
        break;
    case SDL_WINDOWEVENT:
        handle(event.window);
        break;
    case SDL_SYSWMEVENT:
        noteLossIfDestroyed(*event.syswm.msg);
        break;
    case SDL_KEYDOWN:
        if ((event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) && !event.key.repeat)
            engine_.input.backKey();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            mouse(event.button.state == SDL_PRESSED ? TouchPhase::began : TouchPhase::ended, event.button.x,
                  event.button.y);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.state & SDL_BUTTON_LMASK)
            mouse(TouchPhase::moved, event.motion.x, event.motion.y);
        break;
    case SDL_FINGERDOWN:
        finger(TouchPhase::began, event.tfinger);
        break;
    case SDL_FINGERMOTION:
        finger(TouchPhase::moved, event.tfinger);
        break;
    case SDL_FINGERUP:
        finger(TouchPhase::ended, event.tfinger);
        break;
    default:
        break;
    }
}

void Device::handle(const SDL_WindowEvent& event) {
    switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        engine_.setInBackground(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
        engine_.setInBackground(false);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
        window_->forgetPicture();
        engine_.setSurfaceSize(window_->pixelSize());
        break;
    default:
        break;
    }
}

void Device::mouse(TouchPhase phase, int x, int y) {
    const Size size = window_->size();
    touch(phase, mouseFinger, {static_cast<float>(x) / size.width, static_cast<float>(y) / size.height});
}

// A touchpad reports fingers as well, but they are not on the picture.
void Device::finger(TouchPhase phase, const SDL_TouchFingerEvent& event) {
    if (SDL_GetTouchDeviceType(event.touchId) <= SDL_TOUCH_DEVICE_DIRECT)
        touch(phase, event.fingerId, {event.x, event.y});
}

void Device::touch(TouchPhase phase, std::int64_t finger, Point fractionOfWindow) {
    const Size pixels = engine_.view.surface;
    const Point pixel{fractionOfWindow.x * pixels.width, fractionOfWindow.y * pixels.height};
    engine_.input.touch(phase, {finger, engine_.view.toCanvas(pixel)});
}

} // namespace engine
