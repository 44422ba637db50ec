#include "engine/host/Window.h"

#include "engine/core/Log.h"
#include "engine/host/XErrors.h"

#include <algorithm>
#include <cmath>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <array>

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

// The window's X display and window; none if it is not an X window.
std::optional<SDL_SysWMinfo> xWindowOf(SDL_Window* window) {
    SDL_SysWMinfo system{};
    SDL_VERSION(&system.version);
    if (!SDL_GetWindowWMInfo(window, &system) || system.subsystem != SDL_SYSWM_X11)
        return std::nullopt;
    return system;
}

// Whether a list of names, each followed by a space or the end, has this one.
bool listed(std::string_view names, std::string_view name) {
    for (std::size_t at = 0; (at = names.find(name, at)) != std::string_view::npos; at += name.size())
        if ((at == 0 || names[at - 1] == ' ') && (at + name.size() == names.size() || names[at + name.size()] == ' '))
            return true;
    return false;
}

// A library that SDL opened for the context: it is looked for, never loaded, and it stays while the context does.
template <class... Function>
bool lookUp(const char* library, std::pair<const char*, Function*>... wanted) {
    void* opened = dlopen(library, RTLD_LAZY | RTLD_NOLOAD);
    if (!opened)
        return false;
    ((*wanted.second = reinterpret_cast<Function>(dlsym(opened, wanted.first))), ...);
    dlclose(opened);
    return ((*wanted.second != nullptr) && ...);
}

} // namespace

PartsShown partsShownBy(std::string_view renderer, std::string_view extensions) {
    const bool software = std::ranges::any_of(std::array{"llvmpipe", "softpipe", "swrast"}, [&](const char* name) {
        return renderer.find(name) != std::string_view::npos;
    });
    if (software && listed(extensions, "GLX_MESA_copy_sub_buffer"))
        return PartsShown::copied;
    if (listed(extensions, "EGL_EXT_buffer_age") && (listed(extensions, "EGL_KHR_swap_buffers_with_damage") ||
                                                     listed(extensions, "EGL_EXT_swap_buffers_with_damage")))
        return PartsShown::damagedSwaps;
    return PartsShown::never;
}

// Shows parts of what was drawn, in the way that the current context offers.
struct Window::Presenter {
    using Copy = void (*)(Display*, unsigned long, int, int, int, int);

    // Null where every picture goes whole by a swap. Says why, either way.
    static std::unique_ptr<Presenter> find(SDL_Window* window, std::string* why) {
        const auto system = xWindowOf(window);
        const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!system || !renderer) {
            *why = !system ? "the window is not an X11 one" : "the driver names no renderer";
            return nullptr;
        }
        Presenter found{};
        found.display = system->info.x11.display;
        found.drawable = system->info.x11.window;
        const std::string name = renderer;
        if (found.findGlx(renderer)) {
            *why = name + " is a software rasteriser, whose GLX copies parts (GLX_MESA_copy_sub_buffer)";
            return std::make_unique<Presenter>(found);
        }
        if (found.findEgl(renderer)) {
            *why = "EGL for " + name +
                   (found.way == PartsShown::damagedSwaps
                        ? " has a buffer age and a swap with damage"
                        : " lacks a buffer age or a swap with damage, but keeps the buffer through a swap "
                          "(EGL_BUFFER_PRESERVED)");
            return std::make_unique<Presenter>(found);
        }
        *why = found.eglDisplay != EGL_NO_DISPLAY
                   ? "EGL for " + name +
                         " lacks a buffer age or a swap with damage (EGL_EXT_buffer_age, "
                         "EGL_KHR_swap_buffers_with_damage), and can't keep the buffer through a swap "
                         "(EGL_BUFFER_PRESERVED)"
                   : name + " is no software rasteriser whose GLX copies parts (GLX_MESA_copy_sub_buffer)";
        return nullptr;
    }

    bool findGlx(const char* renderer) {
        void* (*context)() = nullptr;
        unsigned long (*current)() = nullptr;
        const char* (*extensions)(Display*, int) = nullptr;
        void* (*address)(const unsigned char*) = nullptr;
        if (!lookUp("libGL.so.1", std::pair("glXGetCurrentContext", &context),
                    std::pair("glXGetCurrentDrawable", &current), std::pair("glXQueryExtensionsString", &extensions),
                    std::pair("glXGetProcAddressARB", &address)) ||
            !context() || current() != drawable)
            return false;
        const char* names = extensions(display, DefaultScreen(display));
        if (!names || partsShownBy(renderer, names) != PartsShown::copied)
            return false;
        way = PartsShown::copied;
        copy = reinterpret_cast<Copy>(address(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
        return copy != nullptr;
    }

    bool findEgl(const char* renderer) {
        EGLDisplay (*currentDisplay)() = nullptr;
        EGLSurface (*currentSurface)(EGLint) = nullptr;
        const char* (*extensions)(EGLDisplay, EGLint) = nullptr;
        void (*(*address)(const char*))() = nullptr;
        if (!lookUp("libEGL.so.1", std::pair("eglGetCurrentDisplay", &currentDisplay),
                    std::pair("eglGetCurrentSurface", &currentSurface), std::pair("eglQueryString", &extensions),
                    std::pair("eglGetProcAddress", &address), std::pair("eglQuerySurface", &query)))
            return false;
        eglDisplay = currentDisplay();
        eglSurface = currentSurface(EGL_DRAW);
        const char* names = eglDisplay != EGL_NO_DISPLAY ? extensions(eglDisplay, EGL_EXTENSIONS) : nullptr;
        if (!names || eglSurface == EGL_NO_SURFACE)
            return false;
        if (partsShownBy(renderer, names) != PartsShown::damagedSwaps)
            return preservesBuffer();
        way = PartsShown::damagedSwaps;
        swapWithDamage = reinterpret_cast<SwapWithDamage>(address(listed(names, "EGL_KHR_swap_buffers_with_damage")
                                                                      ? "eglSwapBuffersWithDamageKHR"
                                                                      : "eglSwapBuffersWithDamageEXT"));
        return swapWithDamage != nullptr;
    }

    // Asks that the buffer still hold its picture after a swap, which the surface may refuse.
    bool preservesBuffer() {
        EGLBoolean (*set)(EGLDisplay, EGLSurface, EGLint, EGLint) = nullptr;
        EGLint behaviour = 0;
        if (!lookUp("libEGL.so.1", std::pair("eglSurfaceAttrib", &set)) ||
            !set(eglDisplay, eglSurface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) ||
            !query(eglDisplay, eglSurface, EGL_SWAP_BEHAVIOR, &behaviour) || behaviour != EGL_BUFFER_PRESERVED)
            return false;
        way = PartsShown::preservedSwaps;
        return true;
    }

    // Whether an event that SDL has yet to see gives the window another size than `size`. A software rasteriser's
    // buffer takes the size that the window has on the display as it is first drawn in after a swap; the events of
    // every change before that are queued by then, as its question to the display came after them.
    bool resizeQueued(Size size) const {
        struct Wanted {
            unsigned long window;
            Size size;
            bool found = false;
        } wanted{drawable, size};
        XEvent event;
        XCheckIfEvent(
            display, &event,
            [](Display*, XEvent* queued, XPointer data) -> Bool { // NOLINT(readability-non-const-parameter): Xlib's
                auto& wanted = *reinterpret_cast<Wanted*>(data);
                const XConfigureEvent& configured = queued->xconfigure;
                wanted.found |=
                    queued->type == ConfigureNotify && configured.window == wanted.window &&
                    Size{static_cast<float>(configured.width), static_cast<float>(configured.height)} != wanted.size;
                return False; // so that it stays in the queue
            },
            reinterpret_cast<XPointer>(&wanted));
        return wanted.found;
    }

    void copyPart(const PixelRect& rect) const {
        if (!rect.empty())
            copy(display, drawable, rect.left, rect.bottom, rect.right - rect.left, rect.top - rect.bottom);
    }

    // 1 where the back buffer holds the picture shown last; 0 where it holds nothing known.
    EGLint bufferAge() const {
        EGLint age = 0;
        return query(eglDisplay, eglSurface, EGL_BUFFER_AGE_EXT, &age) ? age : 0;
    }

    void swap(std::span<const PixelRect> rects, const PixelRect& whole) {
        damage.clear();
        for (const PixelRect& rect : rects)
            if (const PixelRect part = rect.within(whole); !part.empty())
                damage.insert(damage.end(), {part.left, part.bottom, part.right - part.left, part.top - part.bottom});
        swapWithDamage(eglDisplay, eglSurface, damage.data(), static_cast<EGLint>(damage.size() / 4));
    }

    using SwapWithDamage = EGLBoolean (*)(EGLDisplay, EGLSurface, const EGLint*, EGLint);

    PartsShown way = PartsShown::never;
    Display* display = nullptr;
    unsigned long drawable = 0;
    Copy copy = nullptr;
    EGLDisplay eglDisplay = EGL_NO_DISPLAY;
    EGLSurface eglSurface = EGL_NO_SURFACE;
    EGLBoolean (*query)(EGLDisplay, EGLSurface, EGLint, EGLint*) = nullptr;
    SwapWithDamage swapWithDamage = nullptr;
    std::vector<EGLint> damage; // x, y, width and height of each rectangle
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
    keepsPicture_ = false;
    context_.reset();
    context_.reset(SDL_GL_CreateContext(window_.get()));
    if (!context_)
        return false;
    SDL_GL_SetSwapInterval(1); // may be refused; frames are paced by the clock anyway
    std::string why;
    presenter_ = Presenter::find(window_.get(), &why);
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
    return presenter_ ? presenter_->way : PartsShown::never;
}

bool Window::prepare(Size picture) {
    preparing_ = {pixelSize(), picture};
    if (shown_ != preparing_) {
        // A software rasteriser's buffer takes the window's size as it is first drawn in after a swap, and keeps it
        // until the next swap. That may have come before this change: parts copied to the window since, or a frame
        // that had the driver build ahead, which draws in the buffer though it changes none of its pixels. A picture
        // of the new size drawn in it would be cut to the old one, and shown so until the next picture. The buffer
        // still holds the picture on show, and this swap shows it once more, so that the next is drawn at the new size.
        if ((partsShown() == PartsShown::copied || partsShown() == PartsShown::preservedSwaps) && shown_ &&
            shown_->drawable != preparing_.drawable)
            SDL_GL_SwapWindow(window_.get());
        swapNext_ = true;
        keepsPicture_ = false;
    } else if (partsShown() == PartsShown::damagedSwaps && !swapNext_) {
        keepsPicture_ = presenter_->bufferAge() == 1;
    }
    return keepsPicture_;
}

bool Window::resizedSincePrepared() const {
    return pixelSize() != preparing_.drawable || presenter_->resizeQueued(preparing_.drawable);
}

bool Window::present(std::span<const PixelRect> only) {
    const bool preserved = partsShown() == PartsShown::preservedSwaps;
    // Parts drawn over the picture before, in a buffer that may have taken the window's new size as they were drawn,
    // and so hold nothing else; a change before the first of them is queued by then, as above.
    if (preserved && !only.empty() && resizedSincePrepared()) {
        keepsPicture_ = false; // and the sizes shown stay those before, so that the next picture swaps first
        return false;
    }
    shown_ = preparing_;
    const bool whole = std::exchange(swapNext_, false) || partsShown() == PartsShown::never || preserved;
    if (whole) {
        SDL_GL_SwapWindow(window_.get());
        keepsPicture_ = preserved; // else a swap leaves behind whatever it likes
        return true;
    }
    const PixelRect surface{0, 0, static_cast<int>(preparing_.drawable.width),
                            static_cast<int>(preparing_.drawable.height)};
    if (partsShown() == PartsShown::damagedSwaps) {
        presenter_->swap(only, surface);
        return true;
    }
    // A part of a picture of the size before could lie outside the buffer, which the display refuses.
    if (resizedSincePrepared()) {
        SDL_GL_SwapWindow(window_.get());
        keepsPicture_ = false;
        return true;
    }
    if (only.empty())
        presenter_->copyPart(surface);
    for (const PixelRect& rect : only)
        presenter_->copyPart(rect.within(surface));
    keepsPicture_ = true;
    return true;
}

} // namespace engine
