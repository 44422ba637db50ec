#include "engine/host/Window.h"

#include "engine/host/XErrors.h"

#include <algorithm>
#include <cmath>

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <cstring>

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

std::optional<unsigned long> xWindowOf(SDL_Window* window) {
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return system.info.x11.window;
}

// Whether a list of names, each followed by a space or the end, has this one.
bool listed(const char* names, std::string_view name) {
    for (const char* at = names; (at = std::strstr(at, name.data())) != nullptr; at += name.size())
        if ((at == names || at[-1] == ' ') && (at[name.size()] == ' ' || at[name.size()] == '\0'))
            return true;
    return false;
}

} // namespace

// Shows a rectangle of what was drawn without a swap, where the context is GLX's and offers that. The library is the
// one that SDL opened for the context: it is looked for, never loaded, and it stays while the context does.
struct Window::PartShown {
    using Copy = void (*)(Display*, unsigned long, int, int, int, int);

    static std::unique_ptr<PartShown> find(SDL_Window* window) {
        SDL_SysWMinfo system{};
        SDL_VERSION(&system.version);
        if (!SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11)
            return nullptr;
        void* library = dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD);
        if (!library)
            return nullptr;
        const auto look = [library](const char* name) { return dlsym(library, name); };
        const auto context = reinterpret_cast<void* (*)()>(look("glXGetCurrentContext"));
        const auto drawable = reinterpret_cast<unsigned long (*)()>(look("glXGetCurrentDrawable"));
        const auto extensions = reinterpret_cast<const char* (*)(Display*, int)>(look("glXQueryExtensionsString"));
        const auto address = reinterpret_cast<void* (*)(const unsigned char*)>(look("glXGetProcAddressARB"));
        dlclose(library);
        Display* display = system.info.x11.display;
        if (!context || !drawable || !extensions || !address || !context() || drawable() != system.info.x11.window)
            return nullptr;
        const char* names = extensions(display, DefaultScreen(display));
        if (!names || !listed(names, "GLX_MESA_copy_sub_buffer"))
            return nullptr;
        const auto copy =
            reinterpret_cast<Copy>(address(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
        return copy ? std::make_unique<PartShown>(PartShown{display, system.info.x11.window, copy}) : nullptr;
    }

    void show(const PixelRect& rect) const {
        if (!rect.empty())
            copy(display, drawable, rect.left, rect.bottom, rect.right - rect.left, rect.top - rect.bottom);
    }

    Display* display;
    unsigned long drawable;
    Copy copy;
};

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
    else if (const auto xWindow = xWindowOf(window_.get()))
        noteLossOf(*xWindow);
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
    partShown_.reset();
    keepsPicture_ = false;
    context_.reset();
    context_.reset(SDL_GL_CreateContext(window_.get()));
    if (!context_)
        return false;
    SDL_GL_SetSwapInterval(1); // may be refused; frames are paced by the clock anyway
    partShown_ = PartShown::find(window_.get());
    return true;
}

// The first picture goes by a swap, as it always has, and then the surface holds nothing known; after that, where
// parts can be shown, every picture is shown as parts, or as one part the size of the surface.
void Window::present(std::span<const PixelRect> only) {
    if (!partShown_ || !shownOnce_) {
        SDL_GL_SwapWindow(window_.get());
        shownOnce_ = true;
        keepsPicture_ = false;
        return;
    }
    const Size size = pixelSize();
    const PixelRect whole{0, 0, static_cast<int>(size.width), static_cast<int>(size.height)};
    if (only.empty())
        partShown_->show(whole);
    for (const PixelRect& rect : only)
        partShown_->show(rect.within(whole));
    keepsPicture_ = true;
}

} // namespace engine
