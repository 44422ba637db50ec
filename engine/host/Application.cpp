/*
 * Has the host call a Java method that takes and returns nothing.
 */
#include "engine/host/Application.h"

#include "engine/Engine.h"

namespace engine {

void Application::showInterstitialAd() {
    host().call({"velmora/engine/EngineActivity", "showInterstitialAd", "()V"}, nullptr);
}

} // namespace engine
