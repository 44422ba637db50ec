#pragma once

// The share of the screen's height that the banner leaves free, in percent as last reported, plus 1.
inline float ScalePixels = 100;

// Keys of the settings store, which the Java part reads as well.
inline constexpr const char* scaleRatioKey = "Scale_Ratio";
inline constexpr const char* bannerAtBottomKey = "Ad_Gravity_Bottom";
inline constexpr const char* videoAdAvailableKey = "isAdColonyAdAvailable";

// In the writable directory.
inline constexpr const char* screenshotFile = "Image_Save.png";

// Posted when the title's share could not save its picture, which is then not offered.
inline constexpr const char* screenshotNotSavedEvent = "event_screenshot_not_saved";

// The game's calls into the app's Java part. One that the Java part lacks is skipped.
class demoClass {
public:
    demoClass() = delete;

    // Hands the back key to the main activity.
    static void getInstance();

    static void QelPromotion_ShowMoreButton();
    static void QelPromotion_HideMoreButton();
    static void QelPromotion_ShowHomeScreenPopup(bool show);
    static void ShowFullScreenAd();

    // Offers the screenshot file for sharing.
    static void Open_Share_Sheet();

    // Squeezes the running scene, if there is one, into what the banner leaves free.
    static void ScaleMyView_Global();
};
