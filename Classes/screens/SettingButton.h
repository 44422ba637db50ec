#pragma once

#include "Classes/screens/Screen.h"

// What every level lays over its board: the home button. It takes its own touches, so it works through the tap lock
// and after a win.
class SettingButton final : public Screen<SettingButton> {
public:
    bool buildscreen();

    static void addPictures(Pictures& pictures);

    void backKeyPressed() override { returnToTitle(); }

private:
    void Create_Setting_Button();
    void EnabledSettingButton();                    // puts the button in its corner
    void ActionSettingButton(engine::Object* item); // a tap on it
    void Navigation(float elapsed);                 // leaves for the title

    QelButtonImage* homeItem = nullptr;
    QelButton* homeMenu = nullptr;
};
