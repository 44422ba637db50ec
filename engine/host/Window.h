#pragma once

#include "engine/core/Owned.h"
#include "engine/host/Options.h"
#include "engine/host/Presenter.h"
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

    // Readies the drawable for the next picture, drawn at `picture` pixels, and tells what it holds: the picture shown
    // last, so that the next need only be drawn where it differs, where the way of showing allows; after a change of
    // the drawable's size, of the picture's or of the context, nothing, so that the next picture is drawn whole.
    SurfaceHolds prepare(Size picture);

    // Shows what was drawn since prepare(): whole, or in the rectangles `drawnIn`; `differences`, if any, are where it
    // differs from the picture shown last. The first picture after a change goes by a swap, which gives the drawable
    // its new size; the way decides after that. False if nothing was shown, as parts drawn in a buffer that may have
    // taken a new size, and lost the picture under them, as they were drawn: then the next is to be drawn whole.
    bool present(std::span<const PixelRect> drawnIn = {}, std::span<const PixelRect> differences = {});

    // For a caller that saw the picture exposed: the next is drawn whole.
    void forgetPicture();

    PartsShown partsShown() const;

    // Has this presenter show the pictures until the next context: for a way that the display can't give.
    void presentBy(std::unique_ptr<Presenter> presenter);

    // Throws the context away with all that it holds, as a device does, and makes a new one.
    bool renewContext();

private:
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
    std::unique_ptr<Presenter> presenter_;
    struct Sizes {
        Size drawable, picture;
        friend bool operator==(const Sizes&, const Sizes&) = default;
    };
    std::optional<Sizes> shown_; // at the last picture shown; none after a change of context
    Sizes preparing_;
    std::optional<Sizes> restarted_; // the sizes for which the presenter was told of the change
    std::optional<PartsShown> said_; // the way that the log has been told
};

} // namespace engine
