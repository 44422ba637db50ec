#include "engine/host/Window.h"

#include "engine/core/Log.h"
#include "engine/host/XErrors.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Room is kept for the usual frame of a window manager, which is not known before the window is up; resizing the
// window then could leave a drawing context of the old size. A window manager puts the frame where the window is
// placed, and the window inside it, below the title bar.
constexpr Size roomForFrame{4, 40};

// Where the display has room for a window with its frame; empty if unknown.
Rect roomOnDisplay() {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return {};
    return {static_cast<float>(usable.x), static_cast<float>(usable.y),
            static_cast<float>(usable.w) - roomForFrame.width, static_cast<float>(usable.h) - roomForFrame.height};
}

// Where a window of this size goes in the middle of the room.
int placed(float roomStart, float roomSize, float size) {
    return roomSize > 0 ? static_cast<int>(roomStart + (roomSize - size) / 2)
                        : static_cast<int>(SDL_WINDOWPOS_CENTERED);
}

Size measure(void (*get)(SDL_Window*, int*, int*), SDL_Window* window) {
    int width = 0;
    int height = 0;
    get(window, &width, &height);
    return {static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))};
}

} // namespace

Size fittedInto(Size wanted, Size room) {
    if (room.width <= 0 || room.height <= 0 || (wanted.width <= room.width && wanted.height <= room.height))
        return wanted;
    const float factor = std::min(room.width / wanted.width, room.height / wanted.height);
    return {std::max(std::floor(wanted.width * factor), 1.f), std::max(std::floor(wanted.height * factor), 1.f)};
}

Window::Video::Video() {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0"); // a finger is reported once
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // the device has its own, for more signals
    // Left to choose, SDL falls back on drivers that show nothing, and its probe for Wayland talks on stderr.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, SDL_getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
    hasDisplay = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (hasDisplay)
        watchXErrors(); // after SDL's own, which would pass an error on to Xlib's, which ends the process
}

// SDL would wait forever to see a lost window withdrawn: it is left, with the display, to the end of the process.
Window::Video::~Video() {
    if (!windowLost())
        SDL_Quit();
}

Window::~Window() {
    if (windowLost()) {
        static_cast<void>(context_.release());
        static_cast<void>(window_.release());
    }
}

Window::Window(const Product& product, std::optional<Size> size) {
    if (!video_.hasDisplay) {
        failure_ = std::string("there is no display to open a window on (") + SDL_GetError() + ")";
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
        SDL_GL_SetAttribute(channel, 8);

    const Rect room = roomOnDisplay();
    const Size chosen = fittedInto(size.value_or(product.windowSize), room.size());
    bool opened = false;
    withXErrorsIgnored([&] {
        window_.reset(SDL_CreateWindow(product.title, placed(room.x, room.width, chosen.width),
                                       placed(room.y, room.height, chosen.height), static_cast<int>(chosen.width),
                                       static_cast<int>(chosen.height),
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
        opened = window_ && renewContext();
    });
    if (!opened)
        failure_ = std::string("OpenGL ES 2 is not available (") + SDL_GetError() + ")";
    else if (const auto system = xWindowOf(window_.get()))
        noteLossOf(system->info.x11.display, system->info.x11.window);
}

Size Window::pixelSize() const {
    return measure(SDL_GL_GetDrawableSize, window_.get());
}

Size Window::size() const {
    return measure(SDL_GetWindowSize, window_.get());
}

void Window::setIcon(const Image& icon) {
    const Owned<SDL_Surface, SDL_FreeSurface> surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Color*>(icon.pixels.data()), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32));
    if (surface && !icon.empty())
        SDL_SetWindowIcon(window_.get(), surface.get());
}

bool Window::renewContext() {
    presenter_.reset();
    shown_.reset();
    restarted_.reset();
    context_.reset();
    context_.reset(SDL_GL_CreateContext(window_.get()));
    if (!context_)
        return false;
    SDL_GL_SetSwapInterval(1); // may be refused; frames are paced by the clock anyway
    std::string why;
    const char* frames = SDL_getenv("VELMORA_FRAMES");
    presenter_ = findPresenter(window_.get(), frames && std::string_view(frames) == "whole", &why);
    if (const PartsShown way = partsShown(); way != said_) {
        said_ = way;
        logDebug("Frames reach the window %s, as %s",
                 way == PartsShown::copied           ? "in the parts that changed, copied"
                 : way == PartsShown::damagedSwaps   ? "by swaps that are told the parts that changed"
                 : way == PartsShown::preservedSwaps ? "whole, by swaps, drawn only in the parts that changed"
                                                     : "whole, by swaps",
                 why.c_str());
    }
    return true;
}

PartsShown Window::partsShown() const {
    return presenter_ ? presenter_->way() : PartsShown::never;
}

void Window::forgetPicture() {
    if (presenter_)
        presenter_->forget();
}

void Window::presentBy(std::unique_ptr<Presenter> presenter) {
    presenter_ = std::move(presenter);
    shown_.reset();
    restarted_.reset();
}

SurfaceHolds Window::prepare(Size picture) {
    preparing_ = {pixelSize(), picture};
    if (shown_ == preparing_)
        return presenter_->holds();
    if (restarted_ != preparing_) {
        presenter_->restart(shown_ && shown_->drawable != preparing_.drawable);
        restarted_ = preparing_;
    }
    return {};
}

bool Window::present(std::span<const PixelRect> drawnIn, std::span<const PixelRect> differences) {
    if (!presenter_->show({drawnIn, differences}, preparing_.drawable)) {
        restarted_.reset(); // and the sizes on show stay those before, so that the presenter hears of any change
        return false;
    }
    shown_ = preparing_;
    return true;
}

} // namespace engine
