#pragma once

#include "engine/host/Presenter.h"
#include "engine/render/Image.h"

#include <GLES2/gl2.h>

#include <optional>
#include <vector>

// Stands in for the buffers of a GPU's window, which this display can't give: `count` of them, taken in turn, so that
// the one drawn in next was shown `count` swaps ago and holds that picture, as such a buffer does. One that was never
// shown, as after a change of size, holds nothing known, here magenta. They are textures of the current context: the
// window's own buffer is copied into one at each swap, and the next is drawn back into it before a frame that asks its
// age. The window itself is swapped too, so that its buffer follows the window's size.
class StandInBuffers final : public engine::AgedBuffers {
public:
    StandInBuffers(SDL_Window* window, int count);
    StandInBuffers(const StandInBuffers&) = delete;
    StandInBuffers& operator=(const StandInBuffers&) = delete;
    ~StandInBuffers() override;

    int age() override;
    void swap(std::span<const engine::PixelRect> damage) override;
    void resize() override;

    // What the stand-in window shows: the buffer swapped last, from the bottom row up as GL reads.
    const engine::Image& shown() const { return shown_; }

private:
    void dropBuffers();
    void drawIntoWindow(GLuint texture) const;

    SDL_Window* window_;
    engine::Size size_;
    std::vector<GLuint> textures_;
    std::vector<std::optional<long>> shownAt_; // the swap that last showed each
    std::size_t next_ = 0;
    long swaps_ = 0;
    GLuint program_ = 0;
    engine::Image shown_;
};
