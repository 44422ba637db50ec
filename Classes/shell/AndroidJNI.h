#pragma once

#include "engine/host/Host.h"

// The native half of the Java part's bridge class. Any thread may make these call-backs, at any time; each takes
// effect on the game thread before its next frame. Of those that come faster than frames, only the latest squeeze and
// the latest video-ad report to the store take effect, and each message once.
class AndroidJNI {
public:
    AndroidJNI() = delete;

    // The one method of the Java half: it shares the named file of the writable directory.
    static constexpr engine::JavaMethod SaveImageAndroidJNI{"velmora/app/AndroidJNI", "SaveImageAndroidJNI",
                                                            "(Ljava/lang/String;)V"};

    // The text starts with the share of the screen's height that the banner leaves free, in percent. A null text, or
    // one without a number, counts as 0.
    static void ScaleMyView(const char* percentText);

    static void isAdColonyAdAvailable();
    static void AdColonyVideoShown();
    static void saveShareCallback();
};
