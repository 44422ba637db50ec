#pragma once

#include "engine/core/Owned.h"
#include "engine/host/Options.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <span>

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

    // Shows what was drawn: all of it, or only these rectangles of it.
    void present(std::span<const PixelRect> only = {});

    // Whether the surface still holds the picture shown last, so that the next need only be drawn where it differs.
    // It does where the drawing context can show a part of its picture without a swap, which leaves the picture in
    // place; a swap leaves behind whatever it likes. A caller that saw the surface resized or exposed forgets it.
    bool keepsPicture() const { return keepsPicture_; }
    void forgetPicture() { keepsPicture_ = false; }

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
    struct PartShown;
    std::unique_ptr<PartShown> partShown_; // null where parts can't be shown alone
    bool shownOnce_ = false;
    bool keepsPicture_ = false;
};

} // namespace engine
