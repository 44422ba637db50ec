#pragma once

#include "engine/core/Owned.h"
#include "engine/host/Options.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include <SDL.h>

namespace engine {

// The size of `wanted` within `room`, or smaller in the same shape if it does not fit. Any size fits an empty room.
Size fittedInto(Size wanted, Size room);

// How a drawing context shows a picture drawn only in parts, over the one before.
enum class PartsShown {
    never,          // every picture goes whole, by a swap
    copied,         // the parts are copied to the window without a swap, which a software rasteriser does at once
    damagedSwaps,   // a swap that is told the parts, of a buffer whose age says what it holds
    preservedSwaps, // every picture goes whole, by a swap after which the buffer still holds it
};

// The way for a context whose renderer is named so, and whose window system (GLX or EGL) offers these extensions.
// Parts are copied only from a software rasteriser: elsewhere a copy is not paced by the swap interval, and tears.
PartsShown partsShownBy(std::string_view renderer, std::string_view extensions);

// A resizable desktop window whose OpenGL ES 2 context is current on the thread that opened it.
class Window {
public:
    // Without a size it gets the product's own. Either is made smaller if it does not fit, with a title bar, into
    // what the display has room for.
    Window(const Product& product, std::optional<Size> size);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // Why there is no window; empty if there is one.
    const std::string& failure() const { return failure_; }

    Size pixelSize() const;
    Size size() const; // in the units of mouse events

    void setIcon(const Image& icon);

    // Readies the drawable for the next picture, drawn at `picture` pixels, and tells whether it still holds the
    // picture shown last, so that the next need only be drawn where it differs. It can where the context shows parts;
    // after a change of the drawable's size, of the picture's or of the context, the next picture is drawn whole.
    bool prepare(Size picture);

    // Shows what was drawn since prepare(): all of it, or only these rectangles of it. The first picture after a
    // change goes by a swap, which gives the drawable its new size; parts are shown only after that. False if the
    // parts were drawn in a buffer that may have taken a new size, and lost the picture under them, as they were
    // drawn: then nothing is shown, and the next picture is to be drawn whole.
    bool present(std::span<const PixelRect> only = {});

    // For a caller that saw the picture exposed: the next is drawn whole.
    void forgetPicture() { keepsPicture_ = false; }

    PartsShown partsShown() const;

    // Throws the context away with all that it holds, as a device does, and makes a new one.
    bool renewContext();

private:
    // Whether the window has another size than the picture being drawn, or has a change of size waiting.
    bool resizedSincePrepared() const;

    struct Video {
        Video();
        Video(const Video&) = delete;
        Video& operator=(const Video&) = delete;
        ~Video();

        bool hasDisplay = false;
    };

    Video video_;
    Owned<SDL_Window, SDL_DestroyWindow> window_;
    Owned<void, SDL_GL_DeleteContext> context_;
    std::string failure_;
    struct Presenter;
    std::unique_ptr<Presenter> presenter_; // null where every picture goes whole by a swap
    struct Sizes {
        Size drawable, picture;
        friend bool operator==(const Sizes&, const Sizes&) = default;
    };
    std::optional<Sizes> shown_; // at the last picture; none after a change of context
    Sizes preparing_;
    bool swapNext_ = true;
    bool keepsPicture_ = false;
    std::optional<PartsShown> said_; // the way that the log has been told
};

} // namespace engine
