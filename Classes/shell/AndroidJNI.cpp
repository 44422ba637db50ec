#include "Classes/shell/AndroidJNI.h"

#include "Classes/shell/demoClass.h"
#include "engine/Engine.h"
#include "engine/core/Mailbox.h"
#include "engine/scene/MessageBox.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// The message and the store's flag wait apart: a flood of reports then leaves one of each message, and the latest flag.
void reportVideoAd(const char* message, bool available) {
    engine::postToGameThread(message, [message] { engine::showMessageBox(message, message); });
    engine::postToGameThread(videoAdAvailableKey, [available] {
        engine::host().settings().setBool(videoAdAvailableKey, available);
        engine::host().settings().flush();
    });
}

} // namespace

void AndroidJNI::ScaleMyView(const char* percentText) {
    const long long percent =
        std::clamp<long long>(std::strtoll(percentText ? percentText : "", nullptr, 10), INT_MIN, INT_MAX);
    engine::postToGameThread("ScaleMyView", [percent] {
        ScalePixels = static_cast<float>(percent + 1);
        demoClass::ScaleMyView_Global();
        engine::logDebug("%d View Scale", static_cast<int>(percent));
    });
}

void AndroidJNI::isAdColonyAdAvailable() {
    reportVideoAd("AdColony ad Available", true);
}

void AndroidJNI::AdColonyVideoShown() {
    reportVideoAd("AdColony Video Compelte", false);
}

void AndroidJNI::saveShareCallback() {
    engine::postToGameThread("saveShareCallback", [] { engine::logDebug("Sharing Done"); });
}
