#include "desktop/DesktopHost.h"

#include "Classes/shell/AndroidJNI.h"
#include "Classes/shell/Language.h"
#include "engine/Engine.h"
#include "engine/host/Desktop.h"
#include "engine/scene/MessageBox.h"

#include <cstdlib>

namespace {

constexpr Localised<const char*> saved{"Picture saved", "Imagen guardada", "Картинка сохранена", "画像を保存しました"};
constexpr Localised<const char*> notSaved{"The picture could not be saved", "No se pudo guardar la imagen",
                                          "Не удалось сохранить картинку", "画像を保存できませんでした"};

// The game asks for the share whether or not it could save, and a failed save leaves an older picture in place.
bool wasJustWritten(const engine::Path& file) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    return !error && std::filesystem::is_regular_file(file, error) &&
           written > std::chrono::file_clock::now() - std::chrono::seconds(5);
}

// As the player knows the file: below the home folder, with a '~' for it.
std::string shown(const engine::Path& file) {
    const char* home = std::getenv("HOME");
    const engine::Path below = home && *home ? file.lexically_relative(home) : engine::Path();
    return below.empty() || *below.begin() == ".." ? file.string() : (engine::Path("~") / below).string();
}

} // namespace

bool DesktopHost::call(const engine::JavaMethod& method, const char* argument) {
    if (std::string_view(method.name) != AndroidJNI::SaveImageAndroidJNI.name)
        return false;
    // As a Java part would, it answers in its own time: the frame of the call has the picture to save.
    const engine::Path file = directory_.value_or("") / argument;
    engine::Engine::current().inNextFrame(
        [text = shown(file), title = (directory_ && wasJustWritten(file) ? saved : notSaved).inDisplayLanguage()] {
            engine::showMessageBox(text, title);
        });
    return true;
}

std::string DesktopHost::language() {
    return engine::desktop::language();
}
