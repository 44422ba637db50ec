#pragma once

#include "engine/host/Host.h"

// The native half of the Java part's bridge class. Any thread may make these call-backs, at any time; each takes
// effect on the game thread before its next frame. Of the squeezes that come faster than frames only the latest takes
// effect. Every video-ad report shows its message box, in the order of the calls, but for one that repeats the report
// before it, and for the oldest of a flood (MessageBox.h).
class AndroidJNI {
public:
    AndroidJNI() = delete;

    // The one method of the Java half: it shares the named file of the writable directory.
    static constexpr engine::JavaMethod SaveImageAndroidJNI{"velmora/app/AndroidJNI", "SaveImageAndroidJNI",
                                                            "(Ljava/lang/String;)V"};

    // The text starts with the share of the screen's height that the banner leaves free, in percent. A null text, or
    // one without a number, counts as 0, and a number beyond 0 or 100 as that end.
    static void ScaleMyView(const char* percentText);

    static void isAdColonyAdAvailable();
    static void AdColonyVideoShown();
    static void saveShareCallback();
};
