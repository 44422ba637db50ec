#include "desktop/DesktopHost.h"

#include "Classes/shell/AndroidJNI.h"
#include "Classes/shell/Language.h"
#include "Classes/shell/demoClass.h"
#include "engine/Engine.h"
#include "engine/host/Desktop.h"
#include "engine/scene/MessageBox.h"

#include <cstdlib>

namespace {

constexpr Localised<const char*> saved{"Picture saved", "Imagen guardada", "Картинка сохранена", "画像を保存しました"};
constexpr Localised<const char*> notSaved{"The picture could not be saved", "No se pudo guardar la imagen",
                                          "Не удалось сохранить картинку", "画像を保存できませんでした"};

// As the player knows the file: below the home folder, with a '~' for it.
std::string shown(const engine::Path& file) {
    const char* home = std::getenv("HOME");
    const engine::Path below = home && *home ? file.lexically_relative(home) : engine::Path();
    return below.empty() || *below.begin() == ".." ? file.string() : (engine::Path("~") / below).string();
}

} // namespace

bool DesktopHost::call(const engine::JavaMethod& method, const char* argument) {
    if (std::string_view(method.name) == AndroidJNI::SaveImageAndroidJNI.name) {
        tellOfPicture(argument, saved);
        return true;
    }
    // The analytics have no service here, as they have none behind the Java part; the call is answered, not missed.
    if (std::string_view(method.name) == "setTrackerWithTrackingId") {
        engine::logDebug("The desktop has no analytics service, so the tracking identifier %s goes nowhere", argument);
        return true;
    }
    return false;
}

void DesktopHost::observe(engine::Notifications& notifications) {
    notifications.observe(screenshotNotSavedEvent, [this] { tellOfPicture(screenshotFile, notSaved); });
}

// As a Java part would, it answers in its own time: the frame of the call has the picture to save.
void DesktopHost::tellOfPicture(const char* name, const Localised<const char*>& heading) {
    engine::Engine::current().inNextFrame(
        [text = shown(directory_.value_or("") / name), title = heading.inDisplayLanguage()] {
            engine::showMessageBox(text, title);
        });
}

std::string DesktopHost::language() {
    return engine::desktop::language();
}
