#include "engine/Engine.h"

#include "engine/core/Mailbox.h"
#include "engine/render/PngWriter.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Engine* currentEngine = nullptr;

} // namespace

Engine::Engine(Host& host, Renderer& renderer, Audio& audio, Loader& loader, const Path& assets)
    : host(host), audio(audio), assets(assets), textures(assets, loader, renderer), emitters(assets), fonts(loader),
      renderer_(renderer) {
    differences_.reserve(32); // as many as the changed area gives, so that no frame has to grow it
    currentEngine = this;
}

Engine::~Engine() {
    finishFrame();
    host.settings().finishWriting();
    Object::releaseFrameReferences();
    currentEngine = nullptr;
}

Engine& Engine::current() {
    return *currentEngine;
}

void Engine::launch(std::unique_ptr<Application> application) {
    application_ = std::move(application);
    if (!application_->launch())
        director.end();
}

void Engine::setInBackground(bool inBackground) {
    if (!application_ || std::exchange(inBackground_, inBackground) == inBackground)
        return;
    if (inBackground) {
        input.cancelClaims();
        application_->enterBackground();
    } else {
        setSurfaceSize(view.surface);
        application_->enterForeground();
    }
}

void Engine::setSurfaceSize(Size pixels) {
    view.surface = pixels;
    shown_.canvas = {}; // equal to no frame
}

void Engine::restoreSurface() {
    renderer_.restore();
    frameCache_.forget();
    setSurfaceSize(view.surface);
    notifications.post(surfaceRestoredEvent);
}

void Engine::advance(double elapsed) {
    runPostedCalls();
    // Those asked for before the last advance() ended, which come first; they may ask for more.
    const auto waiting = std::ranges::find(nextFrame_, advances_, &Deferred::first);
    const std::vector<Deferred> due(std::make_move_iterator(nextFrame_.begin()), std::make_move_iterator(waiting));
    nextFrame_.erase(nextFrame_.begin(), waiting);
    for (const auto& [asked, call] : due)
        call();
    if (director.animating()) {
        // No input comes between a scene's start and its first step.
        if (director.applySceneChange())
            input.cancelClaims();
        director.advance(elapsed > 0 ? std::min(elapsed, longestStep) : 0); // also for a NaN
    }
    Object::releaseFrameReferences();
    ++advances_;
}

void Engine::inNextFrame(std::function<void()> call) {
    nextFrame_.emplace_back(advances_, std::move(call));
}

double Engine::quietFor() {
    return drewLast_ || !nextFrame_.empty() || postedCallsWait() ? 0 : director.quietFor();
}

bool Engine::draw(SurfaceHolds holds) {
    changed_ = {};
    differences_.clear();
    drewLast_ = false;
    if (!director.animating())
        return false;
    painter_.begin(view.canvas);
    director.draw(painter_);
    const Frame& frame = painter_.frame();
    if (frame == shown_)
        return false;
    drewLast_ = true;
    const Kept& kept = frameCache_.split(shown_, frame, view.surface, holds.lastFrame);
    const std::vector<PixelRect>& rects = changedArea_.between(shown_, frame, view.surface);
    // A kept picture drawn anew is drawn and shown whole: at a scale that differs in x and y, its pixels are not all
    // those that the same batches drew on the surface before, and a picture of both would show the seam.
    if (!kept.renewed)
        differences_.assign(rects.begin(), rects.end());
    if (holds.lastFrame && kept.used && !differences_.empty())
        changed_ = holds.olderIn.empty()
                       ? std::span<const PixelRect>(differences_)
                       : std::span<const PixelRect>(changedArea_.widened(holds.olderIn, view.surface));
    shown_ = frame;
    renderer_.draw(shown_, view.surface, kept, changed_);
    return true;
}

void Engine::finishFrame() {
    host.settings().carryOutFlush();
}

Image Engine::snapshot(const Node& node) {
    Painter painter;
    painter.begin(view.canvas);
    node.draw(painter);
    return renderer_.drawToImage(painter.frame());
}

bool Engine::saveSnapshot(const Node& node, const Path& file) {
    Painter painter;
    painter.begin(view.canvas);
    node.draw(painter);
    PngFile png(static_cast<int>(std::lround(view.canvas.width)), static_cast<int>(std::lround(view.canvas.height)));
    constexpr int rowsAtATime = 32;
    renderer_.drawToRows(painter.frame(), rowsAtATime, [&png](std::span<const Color> rows) { png.add(rows); });
    return png.save(file);
}

} // namespace engine
