#pragma once

namespace engine {

// The game, as the engine sees it.
class Application {
public:
    virtual ~Application() = default;

    // Sets the view up and starts the first scene. False ends the program.
    virtual bool launch() = 0;
    virtual void enterBackground() = 0;
    virtual void enterForeground() = 0;
};

} // namespace engine
