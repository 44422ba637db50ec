/*
 * Lays a home button over a level and tells the Java part to hide its promotions. A tap plays the
 * click at once, and a timer presents the title half a second later. The layer has no
 * addPicturesAhead, which scene() needs, so it is made with create() and added to another scene.
 */
#include "Classes/screens/SettingButton.h"

#include "Classes/screens/HelloWorld.h"
#include "Classes/shell/SoundState.h"
#include "Classes/shell/demoClass.h"
#include "Classes/toolkit/QelNavigation.h"
#include "Classes/toolkit/QelSound.h"
#include "Classes/toolkit/QelTimer.h"

namespace {

constexpr const char* homePicture = "Setting_home.png";

} // namespace

void SettingButton::addPictures(Pictures& pictures) {
    pictures.emplace_back(homePicture);
}

bool SettingButton::buildscreen() {
    demoClass::QelPromotion_HideMoreButton();
    demoClass::QelPromotion_ShowHomeScreenPopup(false);
    setBackKeyEnabled(true);
    Create_Setting_Button();
    return true;
}

void SettingButton::Create_Setting_Button() {
    // The empty position is only a placeholder: EnabledSettingButton moves the menu, which must
    // exist by then.
    std::tie(homeItem, homeMenu) = addButton(this, homePicture, {}, this, &SettingButton::ActionSettingButton);
    homeMenu->setZ(100000);
    EnabledSettingButton();
}

void SettingButton::EnabledSettingButton() {
    homeMenu->setPosition(stretched({130, 950}));
}

void SettingButton::ActionSettingButton(engine::Object* /*item*/) {
    QelSound::playEffect(buttonClick);
    QelTimer::QelScheduleOnce(this, &SettingButton::Navigation, 0.5f);
}

void SettingButton::Navigation(float /*elapsed*/) {
    QelNavigation::presentView(HelloWorld::scene(), MoveInFromBottom, 0.2f);
}
