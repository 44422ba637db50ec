#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// Draws through OpenGL ES 2. The context must be current for as long as the renderer and its textures live.
class GlRenderer final : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;

    void upload(Texture& texture) override;
    void draw(const Frame& frame, Size surface, const Kept& kept, std::span<const PixelRect> only) override;
    Image drawToImage(const Frame& frame) override;
    void drawToRows(const Frame& frame, int rows, const TakeRows& take) override;
    void restore() override;

    // Builds what the pictures drawn so far have not needed. After the first picture is shown, so that it comes sooner.
    void completePrograms();

    // Has the graphics driver build, ahead of any frame that needs it, the code of each way in which frames draw, for
    // about as long as given, and at least one way. For a frame in which nothing moves: a software driver builds each
    // way as it is first drawn, in some milliseconds, which would be a stall in the first frame of a screen. Nothing
    // before the programs are complete.
    void prepareAhead(double seconds);
    bool hasWaysToPrepare() const;

private:
    struct Pipeline;

    // Into a target of its own, which it gives; its pixels are read from the top row.
    Ref<Texture> drawOffScreen(const Frame& frame);

    std::unique_ptr<Pipeline> pipeline_;
};

} // namespace engine
