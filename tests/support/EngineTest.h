#pragma once

#include "engine/core/ObjectProbe.h"
#include "engine/render/RenderProbe.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Recorders.h"
#include "tests/support/Scratch.h"

#include <gmock/gmock.h>

namespace engine {
void PrintTo(Point point, std::ostream* out);
void PrintTo(Size size, std::ostream* out);
void PrintTo(Color color, std::ostream* out);
} // namespace engine

// An engine with a 768 by 1024 canvas on a virtual clock, without window or sound card. A test fails if it leaves an
// object alive, or an error in the log that it did not take.
class EngineTest : public testing::Test {
protected:
    static constexpr double frameTime = 1.0 / 60;

    explicit EngineTest(std::unique_ptr<engine::Renderer> renderer = std::make_unique<BlindRenderer>());
    ~EngineTest() override;

    // Replaces the engine by a new one, without scenes.
    void restart(const engine::Path& assets = assetsFolder);
    engine::Engine& engine() { return *engine_; }

    // Lets this much time pass, in frames of at most `step` seconds.
    void pass(double seconds, double step = frameTime);

    // Makes the scene the running one; no time passes.
    engine::Scene* present(engine::Scene* scene);

    // The running scene; an empty one is started if there is none.
    engine::Scene* stage();

    // A new node in the running scene.
    template <class T, class... Arguments>
    T* add(Arguments&&... arguments) {
        T* node = engine::make<T>(std::forward<Arguments>(arguments)...);
        stage()->add(node);
        return node;
    }

    // The nodes of a kind in the running scene, in drawing order; the first of them, or null.
    template <class T>
    std::vector<T*> all() {
        std::vector<T*> found;
        stage()->visit([&](engine::Node& node) {
            if (auto* match = dynamic_cast<T*>(&node))
                found.push_back(match);
        });
        return found;
    }
    template <class T>
    T* first() {
        const std::vector<T*> found = all<T>();
        return found.empty() ? nullptr : found.front();
    }

    // The first sprite or button in the running scene that shows this picture, or null.
    engine::Sprite* showing(const std::string& file);

    void press(engine::Point at, int finger = 0) { touch(engine::TouchPhase::began, at, finger); }
    void drag(engine::Point to, int finger = 0) { touch(engine::TouchPhase::moved, to, finger); }
    void lift(engine::Point at, int finger = 0) { touch(engine::TouchPhase::ended, at, finger); }
    void cancel(int finger = 0) { touch(engine::TouchPhase::cancelled, {}, finger); }
    void tap(engine::Point at);

    // Where the middle of a node is drawn.
    static engine::Point centreOf(const engine::Node* node) { return node->toCanvas()(node->size().centre()); }

    static engine::Texture* plainTexture(int width, int height, engine::Color color = {});

    // From then on the engine's background work is done on a thread of its own, as in the game.
    void startLoader() { loader_.start(); }

    LogRecorder log;
    Scratch scratch;
    RecordingHost host;
    RecordingAudio audio;
    const std::unique_ptr<engine::Renderer> renderer;

private:
    void touch(engine::TouchPhase phase, engine::Point at, int finger) { engine_->input.touch(phase, {finger, at}); }

    engine::Loader loader_; // unless started, everything is loaded when it is needed
    std::optional<engine::Engine> engine_;
};
