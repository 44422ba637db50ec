// Apart from the game's code, as the X headers take names that it uses.

#include "WindowManager.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <string>

bool askWindowManager(SDL_Window* window, const char* command) {
    SDL_SysWMinfo info{};
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    const std::string line = std::string("xdotool ") + command + ' ' + std::to_string(info.info.x11.window);
    return std::system(line.c_str()) == 0;
}
