#include "engine/host/Presenter.h"

#include "engine/host/XErrors.h"

#include <algorithm>
#include <array>
#include <vector>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <dlfcn.h>

namespace engine {
namespace {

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

PixelRect wholeOf(Size drawable) {
    return {0, 0, static_cast<int>(drawable.width), static_cast<int>(drawable.height)};
}

// Every picture whole, by a swap after which the buffer holds nothing known.
class WholeSwaps final : public Presenter {
public:
    WholeSwaps(SDL_Window* window, bool software) : Presenter(PartsShown::never, window), software_(software) {}

    // A software rasteriser's buffer may have been drawn in since the last swap, by a frame in which the driver built
    // ahead, and so have the old size. It still holds the picture on show, and this swap shows it once more.
    void restart(bool resized) override {
        if (resized && software_)
            swap();
    }
    SurfaceHolds holds() override { return {}; }
    bool show(Drawn /*drawn*/, Size /*drawable*/) override {
        swap();
        return true;
    }
    void forget() override {}

private:
    bool software_;
};

// The parts that changed, copied from the buffer to the window without a swap: so the buffer keeps the picture.
class CopiedParts final : public Presenter {
public:
    using Copy = void (*)(Display*, unsigned long, int, int, int, int);

    CopiedParts(SDL_Window* window, Copy copy) : Presenter(PartsShown::copied, window), copy_(copy) {
        if (const auto system = xWindowOf(window)) {
            display_ = system->info.x11.display;
            drawable_ = system->info.x11.window;
        }
    }

    // The buffer has the size of the picture on show, as parts copied since the last swap have drawn in it. It holds
    // that picture, and this swap shows it once more, so that the next is drawn in a buffer of the new size.
    void restart(bool resized) override {
        if (resized)
            swap();
        swapNext_ = true;
        holds_ = false;
    }
    SurfaceHolds holds() override { return {holds_, {}}; }
    bool show(Drawn drawn, Size drawable) override {
        // A part of a picture of the size before could lie outside the buffer, which the display refuses.
        if (std::exchange(swapNext_, false) || resizedSince(drawable)) {
            swap();
            holds_ = false; // a swap leaves behind whatever it likes
            return true;
        }
        const PixelRect whole = wholeOf(drawable);
        if (drawn.drawnIn.empty())
            copyPart(whole);
        for (const PixelRect& rect : drawn.drawnIn)
            copyPart(rect.within(whole));
        holds_ = true;
        return true;
    }
    void forget() override { holds_ = false; }

private:
    void copyPart(const PixelRect& rect) const {
        if (!rect.empty())
            copy_(display_, drawable_, rect.left, rect.bottom, rect.right - rect.left, rect.top - rect.bottom);
    }

    Copy copy_;
    Display* display_ = nullptr;
    unsigned long drawable_ = 0;
    bool swapNext_ = true;
    bool holds_ = false;
};

// Every picture whole, by a swap after which the buffer still holds it; drawn only where it changed.
class PreservedSwaps final : public Presenter {
public:
    explicit PreservedSwaps(SDL_Window* window) : Presenter(PartsShown::preservedSwaps, window) {}

    // As for parts copied: the buffer may have been drawn in since the last swap, by a frame in which the driver built
    // ahead, or by parts that were not shown.
    void restart(bool resized) override {
        if (resized)
            swap();
        holds_ = false;
    }
    SurfaceHolds holds() override { return {holds_, {}}; }
    // Parts drawn over the picture before, in a buffer that may have taken the window's new size as they were drawn,
    // and so hold nothing else, are not shown. A change before the first of them is queued by then.
    bool show(Drawn drawn, Size drawable) override {
        if (!drawn.drawnIn.empty() && resizedSince(drawable)) {
            holds_ = false;
            return false;
        }
        swap();
        holds_ = true;
        return true;
    }
    void forget() override { holds_ = false; }

private:
    bool holds_ = false;
};

// Swaps told the damage, of buffers whose age says which picture each holds.
class DamagedSwaps final : public Presenter {
public:
    DamagedSwaps(SDL_Window* window, std::unique_ptr<AgedBuffers> buffers)
        : Presenter(PartsShown::damagedSwaps, window), buffers_(std::move(buffers)) {
        for (auto& frame : changed_)
            frame.reserve(32);
        older_.reserve(32 * mostAge);
    }

    void restart(bool resized) override {
        if (resized)
            buffers_->resize();
        forget();
    }
    // A buffer `age` frames old needs what changed in each of the age - 1 frames before this one.
    SurfaceHolds holds() override {
        const auto age = static_cast<std::size_t>(std::max(holds_ ? buffers_->age() : 0, 0));
        if (age < 1 || age > mostAge || age > frames_)
            return {};
        older_.clear();
        for (std::size_t back = 1; back < age; ++back) {
            const std::vector<PixelRect>& frame = changed_.at((next_ + mostAge - back) % mostAge);
            if (frame.empty())
                return {}; // drawn whole
            older_.insert(older_.end(), frame.begin(), frame.end());
        }
        return {true, older_};
    }
    // The changes are kept however the picture was drawn, so that a buffer of that age after it can be drawn in parts.
    bool show(Drawn drawn, Size drawable) override {
        std::vector<PixelRect>& frame = changed_.at(next_);
        frame.clear();
        const PixelRect whole = wholeOf(drawable);
        for (const PixelRect& rect : drawn.differences)
            if (const PixelRect part = rect.within(whole); !part.empty())
                frame.push_back(part);
        if (!drawn.differences.empty() && frame.empty())
            frame.push_back({}); // changed nothing on the buffer, which is not drawn whole
        next_ = (next_ + 1) % mostAge;
        frames_ = std::min(frames_ + 1, mostAge);
        buffers_->swap(frame);
        holds_ = true;
        return true;
    }
    void forget() override {
        holds_ = false;
        frames_ = 0;
    }

private:
    std::unique_ptr<AgedBuffers> buffers_;
    std::array<std::vector<PixelRect>, mostAge> changed_; // in each frame shown; none where that is not known
    std::size_t next_ = 0;
    std::size_t frames_ = 0; // shown since the first picture after a change, up to mostAge
    std::vector<PixelRect> older_;
    bool holds_ = false;
};

// The buffers of an EGL surface with a buffer age and a swap with damage.
class EglBuffers final : public AgedBuffers {
public:
    using Query = EGLBoolean (*)(EGLDisplay, EGLSurface, EGLint, EGLint*);
    using SwapWithDamage = EGLBoolean (*)(EGLDisplay, EGLSurface, const EGLint*, EGLint);

    EglBuffers(SDL_Window* window, EGLDisplay display, EGLSurface surface, Query query, SwapWithDamage swap)
        : window_(window), display_(display), surface_(surface), query_(query), swapWithDamage_(swap) {
        damage_.reserve(std::size_t{4} * 32);
    }

    int age() override {
        EGLint age = 0;
        return query_(display_, surface_, EGL_BUFFER_AGE_EXT, &age) ? age : 0;
    }
    void swap(std::span<const PixelRect> damage) override {
        if (damage.empty()) {
            SDL_GL_SwapWindow(window_);
            return;
        }
        damage_.clear();
        for (const PixelRect& rect : damage)
            damage_.insert(damage_.end(), {rect.left, rect.bottom, rect.right - rect.left, rect.top - rect.bottom});
        swapWithDamage_(display_, surface_, damage_.data(), static_cast<EGLint>(damage_.size() / 4));
    }

private:
    SDL_Window* window_;
    EGLDisplay display_;
    EGLSurface surface_;
    Query query_;
    SwapWithDamage swapWithDamage_;
    std::vector<EGLint> damage_; // x, y, width and height of each rectangle
};

// Where GLX for a software rasteriser copies parts of the buffer to the window.
std::unique_ptr<Presenter> findGlx(SDL_Window* window, Display* display, unsigned long drawable, const char* renderer) {
    void* (*context)() = nullptr;
    unsigned long (*current)() = nullptr;
    const char* (*extensions)(Display*, int) = nullptr;
    void* (*address)(const unsigned char*) = nullptr;
    if (!lookUp("libGL.so.1", std::pair("glXGetCurrentContext", &context), std::pair("glXGetCurrentDrawable", &current),
                std::pair("glXQueryExtensionsString", &extensions), std::pair("glXGetProcAddressARB", &address)) ||
        !context() || current() != drawable)
        return nullptr;
    const char* names = extensions(display, DefaultScreen(display));
    if (!names || partsShownBy(renderer, names) != PartsShown::copied)
        return nullptr;
    const auto copy =
        reinterpret_cast<CopiedParts::Copy>(address(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
    return copy ? std::make_unique<CopiedParts>(window, copy) : nullptr;
}

// Where EGL has a buffer age and a swap with damage, or keeps the buffer through a swap. Tells whether it is EGL.
std::unique_ptr<Presenter> findEgl(SDL_Window* window, const char* renderer, bool* isEgl) {
    EGLDisplay (*currentDisplay)() = nullptr;
    EGLSurface (*currentSurface)(EGLint) = nullptr;
    const char* (*extensions)(EGLDisplay, EGLint) = nullptr;
    void (*(*address)(const char*))() = nullptr;
    EglBuffers::Query query = nullptr;
    EGLBoolean (*set)(EGLDisplay, EGLSurface, EGLint, EGLint) = nullptr;
    if (!lookUp("libEGL.so.1", std::pair("eglGetCurrentDisplay", &currentDisplay),
                std::pair("eglGetCurrentSurface", &currentSurface), std::pair("eglQueryString", &extensions),
                std::pair("eglGetProcAddress", &address), std::pair("eglQuerySurface", &query),
                std::pair("eglSurfaceAttrib", &set)))
        return nullptr;
    EGLDisplay display = currentDisplay();
    EGLSurface surface = currentSurface(EGL_DRAW);
    const char* names = display != EGL_NO_DISPLAY ? extensions(display, EGL_EXTENSIONS) : nullptr;
    *isEgl = display != EGL_NO_DISPLAY;
    if (!names || surface == EGL_NO_SURFACE)
        return nullptr;
    if (partsShownBy(renderer, names) == PartsShown::damagedSwaps) {
        const auto swap = reinterpret_cast<EglBuffers::SwapWithDamage>(
            address(listed(names, "EGL_KHR_swap_buffers_with_damage") ? "eglSwapBuffersWithDamageKHR"
                                                                      : "eglSwapBuffersWithDamageEXT"));
        return swap ? presenterOfDamagedSwaps(window,
                                              std::make_unique<EglBuffers>(window, display, surface, query, swap))
                    : nullptr;
    }
    // Asks that the buffer still hold its picture after a swap, which the surface may refuse.
    EGLint behaviour = 0;
    if (!set(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) ||
        !query(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) || behaviour != EGL_BUFFER_PRESERVED)
        return nullptr;
    return std::make_unique<PreservedSwaps>(window);
}

// Whether an event that SDL has yet to see gives the window another size than `size`. A software rasteriser's buffer
// takes the size that the window has on the display as it is first drawn in after a swap; the events of every change
// before that are queued by then, as its question to the display came after them.
bool resizeQueued(SDL_Window* window, Size size) {
    const auto system = xWindowOf(window);
    if (!system)
        return false;
    struct Wanted {
        unsigned long window;
        Size size;
        bool found = false;
    } wanted{system->info.x11.window, size};
    XEvent event;
    XCheckIfEvent(
        system->info.x11.display, &event,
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

} // namespace

bool isSoftwareRasteriser(std::string_view renderer) {
    return std::ranges::any_of(std::array{"llvmpipe", "softpipe", "swrast"},
                               [&](const char* name) { return renderer.find(name) != std::string_view::npos; });
}

PartsShown partsShownBy(std::string_view renderer, std::string_view extensions) {
    if (isSoftwareRasteriser(renderer) && listed(extensions, "GLX_MESA_copy_sub_buffer"))
        return PartsShown::copied;
    if (listed(extensions, "EGL_EXT_buffer_age") && (listed(extensions, "EGL_KHR_swap_buffers_with_damage") ||
                                                     listed(extensions, "EGL_EXT_swap_buffers_with_damage")))
        return PartsShown::damagedSwaps;
    return PartsShown::never;
}

Presenter::Presenter(PartsShown way, SDL_Window* window) : way_(way), window_(window) {}

void Presenter::swap() const {
    SDL_GL_SwapWindow(window_);
}

bool Presenter::resizedSince(Size drawable) const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
    return Size{static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1))} != drawable ||
           resizeQueued(window_, drawable);
}

std::unique_ptr<Presenter> presenterOfDamagedSwaps(SDL_Window* window, std::unique_ptr<AgedBuffers> buffers) {
    return std::make_unique<DamagedSwaps>(window, std::move(buffers));
}

std::unique_ptr<Presenter> findPresenter(SDL_Window* window, bool whole, std::string* why) {
    const auto system = xWindowOf(window);
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!system || !renderer) {
        *why = !system ? "the window is not an X11 one" : "the driver names no renderer";
        return std::make_unique<WholeSwaps>(window, false);
    }
    const std::string name = renderer;
    const bool software = isSoftwareRasteriser(name);
    if (whole) {
        *why = "VELMORA_FRAMES=whole asks, for " + name;
        return std::make_unique<WholeSwaps>(window, software);
    }
    if (auto found = findGlx(window, system->info.x11.display, system->info.x11.window, renderer)) {
        *why = name + " is a software rasteriser, whose GLX copies parts (GLX_MESA_copy_sub_buffer)";
        return found;
    }
    bool isEgl = false;
    if (auto found = findEgl(window, renderer, &isEgl)) {
        *why = "EGL for " + name +
               (found->way() == PartsShown::damagedSwaps
                    ? " has a buffer age and a swap with damage"
                    : " lacks a buffer age or a swap with damage, but keeps the buffer through a swap "
                      "(EGL_BUFFER_PRESERVED)");
        return found;
    }
    *why = isEgl ? "EGL for " + name +
                       " lacks a buffer age or a swap with damage (EGL_EXT_buffer_age, "
                       "EGL_KHR_swap_buffers_with_damage), and can't keep the buffer through a swap "
                       "(EGL_BUFFER_PRESERVED)"
                 : name + " is no software rasteriser whose GLX copies parts (GLX_MESA_copy_sub_buffer)";
    return std::make_unique<WholeSwaps>(window, software);
}

} // namespace engine
