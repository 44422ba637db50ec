#include "Classes/shell/AndroidJNI.h"

#include "Classes/shell/demoClass.h"
#include "engine/Engine.h"
#include "engine/core/Mailbox.h"
#include "engine/scene/MessageBox.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

// The video-ad reports that wait for the game thread, in the order of the calls. One that repeats the report before
// it would only repeat its message box, so it is not kept; so those that are kept alternate, and the latest and their
// number tell them all. Two more are kept than the message boxes keep, so that whenever the oldest goes here, the
// boxes have too many to keep as well, and say so.
struct VideoAdReports {
    static constexpr int most = static_cast<int>(engine::mostMessagesWaiting) + 2;
    int count = 0;
    bool latest = false; // whether an ad is available
};
std::mutex videoAdMutex;
VideoAdReports waitingVideoAdReports;

void showVideoAdReports() {
    VideoAdReports reports;
    {
        const std::scoped_lock lock(videoAdMutex);
        reports = std::exchange(waitingVideoAdReports, {});
    }
    engine::Settings& settings = engine::host().settings();
    for (int later = reports.count - 1; later >= 0; --later) {
        const bool available = reports.latest != (later % 2 == 1);
        const char* message = available ? "AdColony ad Available" : "AdColony Video Compelte";
        engine::showMessageBox(message, message);
        settings.setBool(videoAdAvailableKey, available);
        settings.flush();
    }
}

void reportVideoAd(bool available) {
    {
        const std::scoped_lock lock(videoAdMutex);
        VideoAdReports& reports = waitingVideoAdReports;
        if (reports.count == 0 || reports.latest != available)
            reports = {std::min(reports.count + 1, VideoAdReports::most), available};
    }
    engine::postToGameThread("video ad", showVideoAdReports);
}

} // namespace

void AndroidJNI::ScaleMyView(const char* percentText) {
    const auto percent =
        static_cast<int>(std::clamp<long long>(std::strtoll(percentText ? percentText : "", nullptr, 10), 0, 100));
    engine::postToGameThread("ScaleMyView", [percent] {
        ScalePixels = static_cast<float>(percent + 1);
        demoClass::ScaleMyView_Global();
        engine::logDebug("%d View Scale", percent);
    });
}

void AndroidJNI::isAdColonyAdAvailable() {
    reportVideoAd(true);
}

void AndroidJNI::AdColonyVideoShown() {
    reportVideoAd(false);
}

void AndroidJNI::saveShareCallback() {
    engine::postToGameThread("saveShareCallback", [] { engine::logDebug("Sharing Done"); });
}
