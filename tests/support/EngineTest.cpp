/*
 * Builds the engine on the fixture's recording host and audio, drives it frame by frame, and
 * prints points, sizes and colours readably in failed expectations. The scene helpers go through
 * the engine's director, with an empty scene supplied when none runs. The destructor tears the
 * engine down first, so that objects it still owns don't count as leaks.
 */
#include "tests/support/EngineTest.h"

void engine::PrintTo(Point point, std::ostream* out) {
    *out << '(' << point.x << ", " << point.y << ')';
}

void engine::PrintTo(Size size, std::ostream* out) {
    *out << size.width << " by " << size.height;
}

// The unary plus turns the 8-bit channels into ints, so opaque red prints as rgba(255, 0, 0, 255)
// and not as raw characters.
void engine::PrintTo(Color color, std::ostream* out) {
    *out << "rgba(" << +color.red << ", " << +color.green << ", " << +color.blue << ", " << +color.alpha << ')';
}

EngineTest::EngineTest(std::unique_ptr<engine::Renderer> renderer) : renderer(std::move(renderer)) {
    host.directory = scratch.path();
    restart();
}

EngineTest::~EngineTest() {
    engine_.reset();
    EXPECT_EQ(engine::liveObjects(), 0u);
    EXPECT_THAT(log.takeErrors(), testing::IsEmpty());
}

void EngineTest::restart(const engine::Path& assets) {
    engine_.emplace(host, *renderer, audio, loader_, assets);
    engine_->view = {{768, 1024}, {768, 1024}};
}

void EngineTest::pass(double seconds, double step) {
    // Runs one frame even for 0 seconds; 0.25 in steps of 0.1 gives frames of 0.1, 0.1 and about
    // 0.05. The 1e-9 keeps a rounding remainder from adding another.
    do {
        engine_->advance(std::min(seconds, step));
        engine_->finishFrame();
        seconds -= step;
    } while (seconds > 1e-9);
}

engine::Scene* EngineTest::present(engine::Scene* scene) {
    engine_->director.replace(scene);
    engine_->director.applySceneChange();
    return scene;
}

engine::Scene* EngineTest::stage() {
    engine::Scene* running = engine_->director.runningScene();
    return running ? running : present(engine::make<engine::Scene>());
}

engine::Sprite* EngineTest::showing(const std::string& file) {
    for (engine::Sprite* sprite : all<engine::Sprite>())
        if (sprite->texture() == engine_->textures.get(file))
            return sprite;
    return nullptr;
}

void EngineTest::tap(engine::Point at) {
    press(at);
    lift(at);
}

engine::Texture* EngineTest::plainTexture(int width, int height, engine::Color color) {
    // Captured by value, so the lambda stays valid after this function returns.
    return engine::make<engine::Texture>([=] { return engine::Image(width, height, color); });
}
