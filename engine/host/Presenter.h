#pragma once

#include "engine/render/Renderer.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <SDL.h>

namespace engine {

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

// Whether the renderer so named is a software rasteriser, whose buffer takes the window's size as it is first drawn in
// after a swap, and keeps it until the next.
bool isSoftwareRasteriser(std::string_view renderer);

// Shows the pictures drawn in a window's buffer, in one of the ways. A picture after a change of size, or one that was
// lost, is drawn whole, and goes by a swap, which gives the buffer the window's size; after that, the way decides.
class Presenter {
public:
    Presenter(PartsShown way, SDL_Window* window);
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;
    virtual ~Presenter() = default;

    PartsShown way() const { return way_; }

    // The next picture is the first since a change: drawn whole and swapped. `resized` if the window's buffer is to
    // take another size than the picture on show has.
    virtual void restart(bool resized) = 0;

    // What the buffer holds as a picture after the first is drawn in it.
    virtual SurfaceHolds holds() = 0;

    // A picture drawn whole, or in the rectangles `drawnIn`; and where it differs from the one shown last, if known.
    struct Drawn {
        std::span<const PixelRect> drawnIn, differences;
    };

    // Shows the picture drawn at `drawable` pixels. False if nothing is shown: then the next is to be drawn whole.
    virtual bool show(Drawn drawn, Size drawable) = 0;

    // The picture on show was spoilt, as by another window over it: the next is drawn whole.
    virtual void forget() = 0;

protected:
    void swap() const;
    // Whether the window has another size than `drawable`, or has a change of size waiting in the display's events.
    bool resizedSince(Size drawable) const;

    SDL_Window* window() const { return window_; }

private:
    PartsShown way_;
    SDL_Window* window_;
};

// The buffers of a window whose swaps are told the damage, which the way of damaged swaps uses, or a test's stand-in.
class AgedBuffers {
public:
    virtual ~AgedBuffers() = default;

    // How many swaps ago the buffer to be drawn in next was shown; 0 if it holds nothing known.
    virtual int age() = 0;

    // Shows the buffer drawn in, and tells that it differs from the picture shown last only in these rectangles, or
    // anywhere if there are none.
    virtual void swap(std::span<const PixelRect> damage) = 0;

    // The window is to take another size, before the next picture is drawn.
    virtual void resize() {}
};

// Damaged swaps through these buffers. The changed rectangles of the last frames are kept, so that a buffer some
// frames old is drawn where any of them changed; one older than `mostAge` frames, or older than the first picture
// since a change, is drawn whole.
std::unique_ptr<Presenter> presenterOfDamagedSwaps(SDL_Window* window, std::unique_ptr<AgedBuffers> buffers);
constexpr std::size_t mostAge = 4;

// The presenter that the current context offers, or whole swaps. Says why, either way. With `whole`, every picture goes
// whole by a swap, whatever the context offers.
std::unique_ptr<Presenter> findPresenter(SDL_Window* window, bool whole, std::string* why);

} // namespace engine
